#!/usr/bin/env bash
# SIGTERM, SIGHUP and Ctrl-C end the program with status 128 + the signal's
# number and give the terminal back.
. "$(dirname "$0")/lib.sh"

write_parms ';ZQWPAG_DIR = WP\'
# Sends signal |name| to the program, by kill or as Ctrl-C typed in the pane.
send_stop() {
  if [ "$2" = kill ]; then
    kill -s "$1" "$(cat "$WORK/pid")"
  else
    send_keys C-c
  fi
}

# signal name, its number, how it is sent
for case in 'TERM 15 kill' 'HUP 1 kill' 'INT 2 ctrl-c'; do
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
for case in 'TERM 15 kill' 'HUP 1 kill' 'INT 2 ctrl-c'; do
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
