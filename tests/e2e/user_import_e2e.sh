#!/usr/bin/env bash
# The demo station imported by the real binary: U files the user file's
# records, then O with a typed (and corrected) file name in the Tovak format
# adds that file's lines; after each the menu comes back and the WP files are
# those expected, byte for byte with their CR LF line ends.
. "$(dirname "$0")/lib.sh"

use_demo_station

start_plovan 80 25
wait_for_screen "$EXPECTED/menu.txt"

run_to_menu u
expect_wp_files "$EXPECTED/user_import/after_user_file"

send_keys o
wait_for_text ' What is the complete name & path of the file ? or <Q>uit'
# The name is typed at row 22, column 20; Backspace takes back a wrong letter.
send_keys TOVAJ
wait_until '[ "$(screen_row 22)" = "                   TOVAJ" ]' "the typed name on row 22"
send_keys BSpace
wait_until '[ "$(screen_row 22)" = "                   TOVA" ]' "the wrong letter taken back"
send_keys K.TXT Enter
wait_for_text 'Is this file in <U>ser <H>lookup or <T>ovak <M>SYS text format ? or <Q>uit'
run_to_menu t
expect_wp_files "$EXPECTED/user_import/after_tovak_file"

send_keys q
expect_exit_status 0
expect_terminal_restored
