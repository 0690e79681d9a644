#!/usr/bin/env bash
# plovan-wp on a copy of the demo station: run U files the user file as the
# menu's U does (the WP files the end-to-end test of U expects), then find,
# stats and check read the database it made.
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
[ "$(tail -n 1 "$work/run.out")" = 'plovan-wp: run U USER.ZQ: 5 added, 0 replaced, 6 not filed' ] ||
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
echo "plovan-wp: run U, find, stats and check on the demo station"
