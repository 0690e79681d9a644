#!/usr/bin/env bash
# Q at the menu on a terminal without an alternate screen (TERM=linux, the
# Linux text console): the menu is not left standing after the program has
# ended; the pane is blank with the cursor at row 25, column 1, and the
# terminal's modes are those the program found.
. "$(dirname "$0")/lib.sh"

use_demo_station
# Like start_plovan's wrapper, but nothing is written after the program ends.
cat >"$WORK/run.sh" <<WRAPPER
stty -g >'$WORK/stty.before'
env TERM=linux '$PLOVAN'
echo \$? >'$WORK/status.part'
stty -g >'$WORK/stty.after'
mv '$WORK/status.part' '$WORK/status'
exec sleep 3600
WRAPPER
start_command 80 25 "bash '$WORK/run.sh'"
wait_for_text 'Make from <R>eject <U>ser.ZQ <H>lookup.ZQ <O>ther <W>page <Q>uit?'
send_keys q
expect_exit_status 0
# shellcheck disable=SC2034 # read by the condition
blank=$(printf '%80s' '' | tr ' ' '\n' | head -n 25 | sed 's/.*//')
wait_until '[ "$(screen_now)" = "$blank" ]' "a blank pane"
[ "$(cursor_at)" = "1,25" ] || fail "cursor at $(cursor_at), expected 1,25"
cmp -s "$WORK/stty.before" "$WORK/stty.after" ||
  fail "terminal modes not restored: $(cat "$WORK/stty.before") became $(cat "$WORK/stty.after")"
