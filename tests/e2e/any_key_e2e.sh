#!/usr/bin/env bash
# Keys that type no character are keys: Up, F1, PgDn or a keypad key waiting
# at the keyboard poll of an import pauses it, the same key at the pause
# prompt lets the run go on to its end; Up during the error screen's wait
# ends the wait at once and the menu takes it as a key it does not know.
. "$(dirname "$0")/lib.sh"

use_demo_station
start_plovan 80 25
wait_for_screen "$EXPECTED/menu.txt"

for key in Up F1 NPage KP5; do
  # Sent with the U, the key waits for the first poll of the run.
  send_keys u "$key"
  wait_for_text 'Hit any key to continue or <Q>uit'
  send_keys "$key"
  wait_for_screen "$EXPECTED/menu.txt"
done
expect_wp_files "$EXPECTED/user_import/after_user_file"
send_keys q
expect_exit_status 0
expect_terminal_restored

# Without PARMS.ZQ: the wait of 4 seconds ends on Up long before its time.
rm "$STATION/PARMS.ZQ"
start_plovan 80 25
wait_for_text 'Cant find PARMS.ZQ'
sent=$(date +%s%N)
send_keys Up
wait_for_screen "$EXPECTED/menu_no_parms.txt"
waited_ms=$((($(date +%s%N) - sent) / 1000000))
[ "$waited_ms" -lt 2000 ] || fail "the menu came $waited_ms ms after Up: the wait went on"
send_keys q
expect_exit_status 0
expect_terminal_restored
