#!/usr/bin/env bash
# Control bytes in a name reach the terminal as their DOS glyphs, one cell per
# byte, and move nothing: a WP directory holding ESC sequences, a bell, a tab
# and a high byte shows in the banner and the rest of the menu is intact.
. "$(dirname "$0")/lib.sh"

write_parms $';ZQWPAG_DIR = WP\e[2J\e[1;1H\a\t\xb0X\\' ';WP_FILE_TYPE = S'
start_plovan 80 25
wait_for_screen "$EXPECTED/menu_control_bytes.txt"
send_keys q
expect_exit_status 0
expect_terminal_restored
