#!/usr/bin/env bash
# plovan-wp on a copy of the demo station: run U files the user file as the
# menu's U does (the WP files the end-to-end test of U expects), then find,
# stats and check read the database it made; nightly runs the steps of
# NIGHTLY.WP on a fresh copy under one log; init makes a station that check
# finds sound.
#   wp_demo_station_test.sh path/to/plovan-wp path/to/station
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 path/to/plovan-wp path/to/station" >&2
  exit 2
fi
wp=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/plovan-wp-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cp -R "$2/." "$work/station"
chmod -R u+w "$work/station"
rm -f "$work/station"/WP/*.WP
cd "$work/station"

"$wp" run U >"$work/run.out" 2>"$work/run.err" || fail "run U ended with $?: $(cat "$work/run.err")"
[ "$(tail -n 1 "$work/run.out")" = 'plovan-wp: run U USER.ZQ: 5 added, 0 replaced, 0 unchanged, 6 rejected' ] ||
  fail "run U summed up as $(tail -n 1 "$work/run.out")"
grep -qx 'Filed in < WP\\0W.WP > Filesize is < 57  > Run count < 2 >' "$work/run.out" ||
  fail "run U did not show the filing of W1AW"
expected=$here/../e2e/expected/user_import/after_user_file
for file in "$expected"/*.WP; do
  cmp "$file" "WP/$(basename "$file")" || fail "WP/$(basename "$file") differs from the menu's U"
done
[ "$(find WP -name '*.WP' | wc -l)" -eq "$(find "$expected" -name '*.WP' | wc -l)" ] || fail "other WP files: $(ls WP)"

"$wp" find 'w1*' --format csv >"$work/find.csv" || fail "find w1* found nothing"
[ "$(cat "$work/find.csv")" = "$(printf 'callsign,home_bbs,route,date,name,zip,location,extra,file\r\nW1AW,W1ABC,#NEB.MA.USA.NA,950601,HIRAM,06111,,,WP\\0W.WP\r')" ] ||
  fail "find w1* gave $(cat -A "$work/find.csv")"

"$wp" stats >"$work/stats" || fail "stats ended with $?"
grep -q '^total  *5  *270 ' "$work/stats" || fail "stats shows $(cat "$work/stats")"

"$wp" check >"$work/check" || fail "check found problems: $(cat "$work/check")"
[ "$(cat "$work/check")" = 'plovan-wp: check: 0 problems in 5 WP files' ] || fail "check says $(cat "$work/check")"

cp -R "$2/." "$work/night"
chmod -R u+w "$work/night"
rm -f "$work/night"/WP/*.WP
cd "$work/night"
"$wp" nightly --quiet --log "$work/nightly.log" >"$work/nightly.out" 2>"$work/nightly.err" ||
  fail "nightly ended with $?: $(cat "$work/nightly.err")"
[ "$(tail -n 1 "$work/nightly.out")" = 'plovan-wp: nightly: NIGHTLY.WP: 5 steps run, 0 failed; 13 added, 2 replaced, 1 unchanged, 7 rejected, 10 passed over; 0 replies written; 13 lines sent to WPOUT.TXT' ] ||
  fail "nightly summed up as $(tail -n 1 "$work/nightly.out")"
grep -q '^[0-9T:+-]* plovan-wp: run U USER.ZQ: 5 added, 0 replaced, 0 unchanged, 6 rejected$' "$work/nightly.log" ||
  fail "the log of nightly lacks the summary of U: $(cat "$work/nightly.log")"
grep -q '^[0-9T:+-]* total ' "$work/nightly.log" || fail "the log of nightly lacks the stats"
[ -s WPOUT.TXT ] || fail "nightly's export wrote no WPOUT.TXT"

"$wp" init --ha N0XYZ.#ABC.DE.USA.NA "$work/new" >"$work/init.out" || fail "init ended with $?"
[ -d "$work/new/WP" ] || fail "init made no WP directory"
"$wp" -C "$work/new" check >"$work/check" || fail "check finds problems in a new station: $(cat "$work/check")"
! "$wp" init "$work/new" 2>"$work/init.err" || fail "init made a station over an existing PARMS.ZQ"
grep -q 'there is a PARMS.ZQ in' "$work/init.err" || fail "init's refusal says $(cat "$work/init.err")"
echo "plovan-wp: run U, find, stats, check, nightly and init on the demo station"
