#!/usr/bin/env bash
# SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, Ctrl-C and Ctrl-\ end the program with
# status 128 + the signal's number and give the terminal back; Ctrl-Z
# suspends it with the terminal given back and it takes the terminal again
# when continued; Ctrl-S is a key like any other.
. "$(dirname "$0")/lib.sh"

write_parms ';ZQWPAG_DIR = WP\'
# Sends signal |name| to the program, by kill or as the key |how| typed in
# the pane.
send_stop() {
  if [ "$2" = kill ]; then
    kill -s "$1" "$(cat "$WORK/pid")"
  else
    send_keys "$2"
  fi
}

# signal name, its number, how it is sent
for case in 'TERM 15 kill' 'HUP 1 kill' 'QUIT 3 kill' 'PIPE 13 kill' 'INT 2 C-c' 'QUIT 3 C-\'; do
  read -r name number how <<<"$case"
  start_plovan 80 25
  wait_for_text 'Make from <R>eject'
  wait_for_pid
  send_stop "$name" "$how"
  expect_exit_status $((128 + number))
  expect_terminal_restored
done

# The same signals in the middle of a user file import: the program ends
# between two file operations, so the entry in hand is filed whole or not at
# all, no temporary file is left, and the terminal is given back.
for case in 'TERM 15 kill' 'HUP 1 kill' 'INT 2 C-c'; do
  read -r name number how <<<"$case"
  rm -rf "$STATION"
  mkdir -p "$STATION"
  python3 "$E2E_DIR/wp_check.py" make "$STATION" 20000
  python3 "$E2E_DIR/wp_check.py" snapshot "$STATION/WP" "$WORK/before.json"
  start_plovan 80 25
  wait_for_text 'Make from <R>eject'
  send_keys u
  wait_for_text 'Checking'
  sleep 0.5
  wait_for_pid
  send_stop "$name" "$how"
  expect_exit_status $((128 + number))
  expect_terminal_restored
  leftovers=$(find "$STATION/WP" -mindepth 1 -maxdepth 1 ! -name '*.WP' -printf '%f ')
  [ -z "$leftovers" ] || fail "SIG$name left $leftovers"
  python3 "$E2E_DIR/wp_check.py" check "$STATION/WP" "$WORK/before.json" ||
    fail "SIG$name during the import damaged the WP database"
  grep -q 'O~920315' "$STATION"/WP/*.WP || fail "SIG$name came before anything was filed"
done

# Ctrl-S during the import is a key: it brings the pause prompt (no flow
# control freezes the screen); Q there brings the menu back. Typed with the
# U, it waits for the end of the first entry (the import is over too soon
# to be caught later).
rm -rf "$STATION"
mkdir -p "$STATION"
python3 "$E2E_DIR/wp_check.py" make "$STATION" 20000
start_plovan 80 25
wait_for_text 'Make from <R>eject'
send_keys u C-s
wait_for_text 'Hit any key to continue or <Q>uit'
send_keys q
wait_for_text 'Make from <R>eject'

send_keys q
expect_exit_status 0
expect_terminal_restored

# Ctrl-Z at the menu, run from an interactive shell as an operator would:
# the program stops with the terminal given back to the shell; fg brings the
# menu back, and it takes keys.
start_command 80 25 "env PS1='$ ' bash --norc --noprofile -i"
wait_for_text '$'
send_keys "'$PLOVAN'" Enter
wait_for_text 'Make from <R>eject'
send_keys C-z
wait_for_text 'Stopped'
[ "$(tm display-message -p -t e2e '#{alternate_on}')" = 0 ] || fail "Ctrl-Z left the full screen on"
send_keys fg Enter
wait_for_text 'Make from <R>eject'
send_keys q
wait_until '[ "$(tm display-message -p -t e2e "#{alternate_on}")" = 0 ]' "the shell's screen again"
send_keys 'echo "ended with $?"' Enter
wait_for_text 'ended with 0'
