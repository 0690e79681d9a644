#!/usr/bin/env bash
# The main menu as the real terminal shows it; keys it does not know redraw it
# and leave it waiting; Q ends the program with status 0 and gives the
# terminal back.
. "$(dirname "$0")/lib.sh"

write_parms ';ZQWPAG_DIR = WP\' ';WP_FILE_TYPE = S' 'ZQ_SIGN = N0CALL' 'USER_FILE = USER.ZQ'
mkdir -p "$STATION/WP"
start_plovan 80 25
wait_for_screen "$EXPECTED/menu.txt"
# The cursor stands just after the menu's prompt on the status row.
[ "$(cursor_at)" = "72,25" ] || fail "cursor at $(cursor_at), expected 72,25"

# A letter, a digit, a blank, Enter, Escape and keys with no byte of their own.
for key in x 5 Space Enter Escape Up F1 BSpace; do
  send_key_and_expect_wait "$key"
  wait_for_screen "$EXPECTED/menu.txt"
done

send_keys q
expect_exit_status 0
expect_terminal_restored
