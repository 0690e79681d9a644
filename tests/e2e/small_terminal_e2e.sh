#!/usr/bin/env bash
# Terminals smaller than the 25-row screen: at 80x24 rows 2 to 25 are shown,
# so the status row stands on the last row; below 80x24 a plain notice waits
# for the window to grow, and then the menu is drawn.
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
# A key typed blind is not taken as a choice.
send_key_and_expect_wait q
tm resize-window -t e2e -x 80 -y 25
wait_for_screen "$EXPECTED/menu.txt"
send_keys q
expect_exit_status 0
expect_terminal_restored
