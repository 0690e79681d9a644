#!/usr/bin/env bash
# Without PARMS.ZQ the error screen names it on row 24, then the menu follows
# with an empty WP directory; a key pressed during the error screen's wait is
# not lost but taken as the menu's choice.
. "$(dirname "$0")/lib.sh"

start_plovan 80 25
wait_for_text 'Cant find PARMS.ZQ'
# Written on row 24; its line end then scrolls it up to row 23.
[ "$(screen_row 23)" = 'Cant find PARMS.ZQ' ] || fail "row 23 reads '$(screen_row 23)'"
[ -z "$(screen_row 24)" ] || fail "row 24 reads '$(screen_row 24)'"
wait_for_screen "$EXPECTED/menu_no_parms.txt"
send_keys q
expect_exit_status 0
expect_terminal_restored

# Q during the wait: the menu takes it and the program ends.
start_plovan 80 25
wait_for_text 'Cant find PARMS.ZQ'
send_keys q
expect_exit_status 0
expect_terminal_restored
