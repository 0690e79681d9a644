#!/usr/bin/env bash
# The installed Plovan: `cmake --install` puts the binary, its manual page, the
# Debian copyright file and changelog and the demo station under a prefix;
# `cpack -G DEB` builds a package in which Debian's checker (lintian, installed
# when missing) finds no error and no warning, and whose files, unpacked into a
# scratch root, give a plovan that passes the end-to-end smoke test (menu,
# unknown keys, Q with status 0, terminal restored), a manual page that man
# renders without a warning and a demo station that says how to copy it; and a
# plovan-wp that runs U, find, stats and check on that station, with its own
# manual page.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 path/to/build" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
PLOVAN_ROOT=$(cd "$here/../.." && pwd)
. "$PLOVAN_ROOT/scripts/packages.sh"
plovan_ensure_tools lintian
work=$(mktemp -d "${TMPDIR:-/tmp}/plovan-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

expect_installed() {
  local root=$1 file
  for file in bin/plovan bin/plovan-wp share/man/man1/plovan.1.gz share/man/man1/plovan-wp.1.gz \
              share/doc/plovan/README.md share/doc/plovan/copyright \
              share/doc/plovan/changelog.Debian.gz share/lintian/overrides/plovan \
              share/doc/plovan/examples/station/PARMS.ZQ share/doc/plovan/examples/station/USER.ZQ \
              share/doc/plovan/examples/station/MERGE/0C.WP share/doc/plovan/examples/station/WP; do
    [ -e "$root/$file" ] || fail "$file is not installed under $root"
  done
  [ -x "$root/bin/plovan" ] || fail "$root/bin/plovan is not executable"
  [ -x "$root/bin/plovan-wp" ] || fail "$root/bin/plovan-wp is not executable"
}

# cmake --install into a prefix.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
expect_installed "$work/prefix"

# The Debian package.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/package/plovan_*.deb)
deb=${debs[0]}
[ -e "$deb" ] || fail "cpack made no plovan_*.deb"
for field in Package Version Architecture Maintainer Description Depends; do
  dpkg-deb -f "$deb" "$field" | grep -q . || fail "the package has no $field field"
done
dpkg-deb -f "$deb" Depends | grep -q ncurses || fail "the package does not depend on ncurses: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -x "$deb" "$work/root"
expect_installed "$work/root/usr"

# Debian's checker: no error, no warning (an override in the package gives
# its reason).
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings in the package"; }

# The installed demo station says how to use it from the package.
readme=$work/root/usr/share/doc/plovan/examples/station/README.txt
grep -qF 'cp -R /usr/share/doc/plovan/examples/station' "$readme" ||
  fail "the installed station's README.txt does not say how to copy it"
if grep -q 'scripts/demo' "$readme"; then fail "the installed station's README.txt names scripts/demo"; fi

# The installed binary through the end-to-end smoke test.
bash "$here/../e2e/menu_e2e.sh" "$work/root/usr/bin/plovan" || fail "the installed plovan failed the smoke test"

# The manual page as man shows it.
page=$work/root/usr/share/man/man1/plovan.1.gz
MANWIDTH=80 MANPAGER=cat man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man -l failed"
[ ! -s "$work/page.err" ] || fail "man warns: $(cat "$work/page.err")"
for heading in NAME SYNOPSIS DESCRIPTION MENU 'PARAMETER FILE' 'DRIVE LETTERS AND FILE NAMES' FILES ENVIRONMENT \
               TERMINAL 'EXIT STATUS'; do
  grep -q "^$heading\$" "$work/page.txt" || fail "the manual page has no $heading section"
done
grep -q 'ZQ_DRIVE_X' "$work/page.txt" || fail "the manual page does not tell the drive mapping"

# The installed plovan-wp on the installed demo station, and its manual page.
bash "$here/wp_demo_station_test.sh" "$work/root/usr/bin/plovan-wp" "$work/root/usr/share/doc/plovan/examples/station" ||
  fail "the installed plovan-wp failed on the demo station"
page=$work/root/usr/share/man/man1/plovan-wp.1.gz
MANWIDTH=80 MANPAGER=cat man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man -l plovan-wp failed"
[ ! -s "$work/page.err" ] || fail "man warns on plovan-wp(1): $(cat "$work/page.err")"
for heading in NAME SYNOPSIS DESCRIPTION COMMANDS 'EXIT STATUS'; do
  grep -q "^$heading\$" "$work/page.txt" || fail "plovan-wp(1) has no $heading section"
done
echo "package: installed, lintian clean, smoke tests passed, manual pages shown"
