# SIGTERM, SIGHUP and Ctrl-C end the program with status 128 + the signal's
# number and give the terminal back.
. "$(dirname "$0")/lib.sh"

write_parms ';ZQWPAG_DIR = WP\'
# signal name, its number, how it is sent
for case in 'TERM 15 kill' 'HUP 1 kill' 'INT 2 ctrl-c'; do
  read -r name number how <<<"$case"
  start_plovan 80 25
  wait_for_text 'Make from <R>eject'
  wait_for_pid
  if [ "$how" = kill ]; then
    kill -s "$name" "$(cat "$WORK/pid")"
  else
    send_keys C-c
  fi
  expect_exit_status $((128 + number))
  expect_terminal_restored
done
