#!/usr/bin/env bash
# The installed Plovan: `cmake --install` puts the binary, its manual page, the
# Debian copyright file and changelog and the demo station under a prefix;
# `cpack -G DEB` builds a package in which Debian's checker (lintian, installed
# when missing) finds no tag, not even at info and pedantic level, but those
# overridden with a reason, and whose files, unpacked into a
# scratch root, give a plovan that passes the end-to-end smoke test (menu,
# unknown keys, Q with status 0, terminal restored), a manual page that man
# renders without a warning and a demo station that says how to copy it; and a
# plovan-wp that runs U, find, stats, check, nightly and init on that
# station, with its own manual page; the systemd units of nightly verify when
# systemd-analyze is there.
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
              share/doc/plovan/examples/station/MERGE/0C.WP share/doc/plovan/examples/station/WP \
              share/doc/plovan/examples/station/NIGHTLY.WP \
              lib/systemd/system/plovan-wp-nightly@.service lib/systemd/system/plovan-wp-nightly@.timer; do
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
# Each field read whole first: grep -q ending the pipe early would fail
# dpkg-deb with SIGPIPE, and pipefail the test, on a long Description.
for field in Package Version Architecture Maintainer Description Depends; do
  value=$(dpkg-deb -f "$deb" "$field")
  [ -n "$value" ] || fail "the package has no $field field"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q ncurses <<<"$depends" || fail "the package does not depend on ncurses: $depends"
dpkg-deb -x "$deb" "$work/root"
expect_installed "$work/root/usr"
[ -e "$work/prefix/etc/logrotate.d/plovan-wp" ] || fail "the logrotate file is not installed under the prefix"
[ -e "$work/root/etc/logrotate.d/plovan-wp" ] || fail "the package has no /etc/logrotate.d/plovan-wp"
conffiles=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles) || fail "the package has no conffiles"
grep -qx /etc/logrotate.d/plovan-wp <<<"$conffiles" || fail "/etc/logrotate.d/plovan-wp is not a conffile"

# Debian's checker, down to info and pedantic: no tag but those the package
# overrides, each override with the comment that gives its reason.
lintian -I --pedantic "$deb" >"$work/lintian.log" 2>&1 || true
if grep -E '^[EWIPXC]: ' "$work/lintian.log" >&2; then fail "lintian finds the tags above in the package"; fi
awk '/^#/ { reason = 1; next } /^$/ { reason = 0; next } !reason { print; bad = 1 } END { exit bad }' \
  "$work/root/usr/share/lintian/overrides/plovan" >&2 || fail "the lintian overrides above give no reason"

# The installed binaries' hardening, and no compiler notes left in them.
for program in plovan plovan-wp; do
  elf=$work/root/usr/bin/$program
  # Read whole first: grep -q would end the pipe early.
  readelf -d -l -h -S --dyn-syms -W "$elf" >"$work/elf.txt"
  grep -q 'BIND_NOW' "$work/elf.txt" || fail "$program is not linked with -z now"
  grep -q 'GNU_RELRO' "$work/elf.txt" || fail "$program is not linked with -z relro"
  grep -q 'DYN (' "$work/elf.txt" || fail "$program is no position-independent executable"
  grep -q '__stack_chk_fail' "$work/elf.txt" || fail "$program has no stack protector"
  grep -q '_chk@' "$work/elf.txt" || fail "$program uses no checked functions (_FORTIFY_SOURCE)"
  if grep -q '\.comment' "$work/elf.txt"; then fail "$program keeps its .comment section"; fi
done

# The units of the nightly steps, as systemd reads them: the service's
# program is the unpacked one, as the installed root has no systemd of its own.
if command -v systemd-analyze >/dev/null 2>&1; then
  mkdir "$work/units"
  for unit in plovan-wp-nightly@.service plovan-wp-nightly@.timer; do
    sed "s|/usr/bin/plovan-wp|$work/root/usr/bin/plovan-wp|" "$work/root/usr/lib/systemd/system/$unit" >"$work/units/$unit"
  done
  grep -q "ExecStart=$work/root/usr/bin/plovan-wp nightly" "$work/units/plovan-wp-nightly@.service" ||
    fail "the service does not run /usr/bin/plovan-wp nightly"
  systemd-analyze verify --man=no "$work/units/plovan-wp-nightly@.service" "$work/units/plovan-wp-nightly@.timer" \
    >"$work/verify.log" 2>&1 || { cat "$work/verify.log" >&2; fail "systemd-analyze verify finds faults in the units"; }
  [ ! -s "$work/verify.log" ] || { cat "$work/verify.log" >&2; fail "systemd-analyze verify warns on the units"; }
fi

# The installed README names only what is installed.
if grep -nE 'scripts/|src/|tests/|build/' "$work/root/usr/share/doc/plovan/README.md" >&2; then
  fail "the installed README.md names the files above, which the package does not hold"
fi

# The installed demo station says how to use it from the package.
readme=$work/root/usr/share/doc/plovan/examples/station/README.txt
grep -qF 'cp -R /usr/share/doc/plovan/examples/station' "$readme" ||
  fail "the installed station's README.txt does not say how to copy it"
# It names nothing of the source tree, which the package does not hold.
if grep -nE 'scripts/|src/|tests/|build/' "$readme" >&2; then
  fail "the installed station's README.txt names the files above, which the package does not hold"
fi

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
# The README's cron line on a fresh station made by init, with no log
# directory yet: nightly makes it, runs the night's steps taken out of
# their comments (purge and check) and logs it.
cron=$(grep -m1 -E '^ *30 2 \* \* \*  plovan-wp -C /srv/zq nightly ' "$work/root/usr/share/doc/plovan/README.md") ||
  fail "the installed README.md has no cron line of nightly"
mkdir -p "$work/cron/srv" "$work/cron/log"  # /srv and /var/log are there
station=$work/cron/srv/zq
logs=$work/cron/log
"$work/root/usr/bin/plovan-wp" init --ha K1BBS.#NEB.MA.USA.NA "$station" >"$work/cron-init.out" ||
  fail "init of the cron station ended with $?"
sed -i -e 's/^#purge /purge /' -e 's/^#check\(\r\?\)$/check\1/' "$station/NIGHTLY.WP"
line=${cron#*\*  }
line=${line//\/srv\/zq/$station}
line=${line//\/var\/log/$logs}
read -r -a words <<<"$line"
words[0]=$work/root/usr/bin/plovan-wp
"${words[@]}" >"$work/cron.out" 2>"$work/cron.err" || fail "the README's cron line ended with $?: $(cat "$work/cron.err")"
grep -q "made the log directory $logs/plovan-wp" "$work/cron.err" || fail "nightly did not say it made the log's directory"
grep -q ' plovan-wp: nightly: NIGHTLY.WP: 2 steps run, 0 failed;' "$logs/plovan-wp/srv-zq.log" ||
  fail "the cron night's log says $(cat "$logs/plovan-wp/srv-zq.log")"
echo "package: installed, lintian clean, smoke tests passed, manual pages shown, the README's cron line run"
