#!/usr/bin/env bash
# Terminals smaller than the 25-row screen: at 80x24 rows 2 to 25 are shown,
# so the status row stands on the last row; below 80x24 a notice, wrapped at
# word boundaries, stands in its place until the window grows (then the menu
# is drawn), and a key ends the program with status 1.
. "$(dirname "$0")/lib.sh"

write_parms ';ZQWPAG_DIR = WP\' ';WP_FILE_TYPE = S'
tail -n +2 "$EXPECTED/menu.txt" >"$WORK/menu_rows_2_to_25.txt"
start_plovan 80 24
wait_for_screen "$WORK/menu_rows_2_to_25.txt"
[ "$(cursor_at)" = "72,24" ] || fail "cursor at $(cursor_at), expected 72,24"
send_keys q
expect_exit_status 0
expect_terminal_restored

start_plovan 60 20
wait_for_text 'Plovan needs a terminal of at least 80 columns and 24 rows.'
tm resize-window -t e2e -x 80 -y 25
wait_for_screen "$EXPECTED/menu.txt"
send_keys q
expect_exit_status 0
expect_terminal_restored

# At 40x10 the notice's lines break between words; Q is not the menu's
# choice here but the key that ends the program.
printf '%s\n' 'Plovan needs a terminal of at least 80' 'columns and 24 rows.' '' \
  'Please make this window larger, or press' 'any key to end Plovan.' '' '' '' '' '' >"$WORK/notice_40x10.txt"
start_plovan 40 10
wait_for_screen "$WORK/notice_40x10.txt"
send_keys q
expect_exit_status 1
expect_terminal_restored
