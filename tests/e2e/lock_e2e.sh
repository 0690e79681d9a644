#!/usr/bin/env bash
# plovan takes the WP directory's lock for each job it runs: while another
# program holds it (a cron run of plovan-wp), U waits, says so on its status
# row and files nothing; once it is free the job runs and the menu comes
# back, and Ctrl-C during the wait ends the program. A prompt that opens
# a job holds no lock: while W waits for its path, a run of plovan-wp files
# its entries. --help and --version alone are answered without the terminal.
. "$(dirname "$0")/lib.sh"

use_demo_station

for arg in --help --version; do
  status=0
  "$PLOVAN" "$arg" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
  [ "$status" -eq 0 ] || fail "plovan $arg ended with $status"
  if [ ! -s "$WORK/out" ] || [ -s "$WORK/err" ]; then
    fail "plovan $arg wrote '$(cat "$WORK/out")' and '$(cat "$WORK/err")'"
  fi
done
grep -q '^plovan 2\.' "$WORK/out" || fail "plovan --version wrote $(cat "$WORK/out")"

start_plovan 80 25
wait_for_screen "$EXPECTED/menu.txt"
# This shell holds the lock, as a run of plovan-wp would (taken once tmux
# runs, so that its server does not inherit it).
exec 9<"$STATION/WP"
flock 9
send_keys u
wait_for_text 'Waiting for another run to free the WP directory'
[ -z "$(ls "$STATION/WP")" ] || fail "U filed while another program held the WP directory: $(ls "$STATION/WP")"

exec 9<&-
wait_until '[ -s "$STATION/WP/0C.WP" ]' "U to file once the lock is free"
wait_for_screen "$EXPECTED/menu.txt"
expect_wp_files "$EXPECTED/user_import/after_user_file"

send_keys w
wait_for_text 'What is the complete input path'
rm -f "$STATION"/WP/*.WP
status=0
(cd "$STATION" && "$(dirname "$PLOVAN")/plovan-wp" run --no-wait --quiet U) >"$WORK/out" 2>"$WORK/err" ||
  status=$?
[ "$status" -eq 0 ] || fail "plovan-wp run --no-wait U at W's path prompt ended with $status: $(cat "$WORK/err")"
expect_wp_files "$EXPECTED/user_import/after_user_file"
send_keys Q Enter
wait_for_screen "$EXPECTED/menu.txt"

# The wait looks at the keys: Ctrl-C ends the program while it waits, with
# nothing filed.
rm -f "$STATION"/WP/*.WP
exec 9<"$STATION/WP"
flock 9
send_keys u
wait_for_text 'Waiting for another run to free the WP directory'
send_keys C-c
expect_exit_status 130
expect_terminal_restored
exec 9<&-
[ -z "$(ls "$STATION/WP")" ] || fail "U filed after Ctrl-C during its wait: $(ls "$STATION/WP")"
