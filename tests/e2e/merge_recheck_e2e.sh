#!/usr/bin/env bash
# The demo station's merge and re-check through the real binary: after U, W
# with the typed path MERGE\ merges the source directory by date (adds, a
# newer line replacing an older one, an older line dropped, bad lines shown),
# and R with an empty path answer files the reject file's entries whose home
# board the lookup file completes. The WP files are checked byte for byte.
. "$(dirname "$0")/lib.sh"

use_demo_station

start_plovan 80 25
wait_for_screen "$EXPECTED/menu.txt"
run_to_menu u

send_keys w
wait_for_text ' Dont forget the final  \  backslash !'
# The 80-character prompt stands on row 24; the path is typed on row 25.
[ "$(screen_row 24)" = ' What is the complete input path, as in C:\ZQ\WP\  or Disk as in  B:  ?  <Q>uit' ] ||
  fail "row 24 reads '$(screen_row 24)'"
send_keys 'MERGE\'
wait_until '[ "$(screen_row 25)" = "                   MERGE\\" ]' "the typed path on row 25"
send_keys Enter
wait_for_screen "$EXPECTED/merge_recheck/merge_done.txt"
run_to_menu x
expect_wp_files "$EXPECTED/merge_recheck/after_merge"

send_keys r
wait_for_text 'This routine will check previously rejected files for proper QTH format'
send_keys Enter
wait_for_screen "$EXPECTED/menu.txt"
expect_wp_files "$EXPECTED/merge_recheck/after_recheck"

send_keys q
expect_exit_status 0
expect_terminal_restored
