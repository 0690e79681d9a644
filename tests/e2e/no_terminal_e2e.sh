#!/usr/bin/env bash
# Without a usable terminal the program says why in one line on standard
# error, writes nothing else, and ends with a non-zero status.
. "$(dirname "$0")/lib.sh"

write_parms ';ZQWPAG_DIR = WP\'

expect_one_line_reason() {
  local err=$1 reason=$2
  [ "$(wc -l <"$err")" -eq 1 ] || fail "standard error holds $(wc -l <"$err") lines: $(cat "$err")"
  grep -qF -- "$reason" "$err" || fail "standard error reads '$(cat "$err")', expected '$reason'"
}

# Standard input not a terminal.
status=0
(cd "$STATION" && "$PLOVAN" </dev/null >"$WORK/out" 2>"$WORK/err") || status=$?
[ "$status" -ne 0 ] || fail "exit status 0 with standard input from /dev/null"
[ ! -s "$WORK/out" ] || fail "output written without a terminal: $(cat -v "$WORK/out")"
expect_one_line_reason "$WORK/err" 'standard input is not a terminal'

# Standard output not a terminal, in a real terminal otherwise.
start_command 80 25 "'$PLOVAN' >'$WORK/out' 2>'$WORK/err'; echo \$? >'$WORK/status'; exec sleep 3600"
wait_until '[ -e "$WORK/status" ]' "plovan to end"
[ "$(cat "$WORK/status")" -ne 0 ] || fail "exit status 0 with standard output to a file"
[ ! -s "$WORK/out" ] || fail "output written to a file: $(cat -v "$WORK/out")"
expect_one_line_reason "$WORK/err" 'standard output is not a terminal'

# A terminal type that cannot address the cursor, an unknown one, none.
for case in 'TERM=dumb|cannot address the cursor' \
            'TERM=no-such-terminal|unknown terminal type' \
            '-u TERM|TERM is not set'; do
  setting=${case%%|*}
  reason=${case#*|}
  # shellcheck disable=SC2086
  start_plovan 80 25 $setting
  expect_exit_status 1
  expect_terminal_restored
  screen_now | grep -v '^$' >"$WORK/pane"
  [ "$(head -n 1 "$WORK/pane")" != 'PLOVAN HAS ENDED' ] || fail "no reason shown for $setting"
  sed -n 2p "$WORK/pane" | grep -qx 'PLOVAN HAS ENDED' || fail "more than one line for $setting"
  grep -qF -- "$reason" "$WORK/pane" || fail "the reason for $setting does not say '$reason'"
done
