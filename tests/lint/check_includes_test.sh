#!/usr/bin/env bash
# scripts/check-includes on small source trees: a tree that keeps the floors
# passes; each include that breaks one fails, naming the file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$here/../../scripts/check-includes
work=$(mktemp -d "${TMPDIR:-/tmp}/plovan-includes.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A tree whose includes keep the floors.
sound_tree() {
  local root=$1
  rm -rf "$root"
  mkdir -p "$root"/src/{platform,shell,entry,wpdb,importers,exchange,plovan,plovan_wp}
  printf '#include <string>\n#include "platform/text.h"\n' >"$root/src/platform/screen.h"
  printf '#include <array>\n#include <string>\n' >"$root/src/shell/hier_cache.h"
  printf '#include <string>\n#include "platform/text.h"\n' >"$root/src/shell/wp_entry.h"
  printf '#include "platform/console.h"\n#include "shell/hier_cache.h"\n#include "shell/wp_entry.h"\n' \
    >"$root/src/shell/program.h"
  printf '#include "platform/text.h"\n#include "shell/program.h"\n' >"$root/src/entry/validate.cc"
  printf '#include "importers/jobs.h"\n#include "shell/program.h"\n#include "wpdb/wp_job.h"\n' \
    >"$root/src/plovan/menu.cc"
  printf '#include "exchange/update_line.h"\n#include "importers/jobs.h"\n#include "plovan_wp/run_job.h"\n' \
    >"$root/src/plovan_wp/run.cc"
  printf '#include "importers/merge.h"\n#include "wpdb/filing.h"\n' >"$root/src/exchange/update_filing.cc"
  printf '#include "entry/hier_lookup.h"\n#include "importers/jobs.h"\n#include "wpdb/filing.h"\n' \
    >"$root/src/importers/merge.cc"
  # Tests reach where they test.
  printf '#include "importers/jobs.h"\n#include "testing/test_program.h"\n' >"$root/src/wpdb/filing_test.cc"
  printf '#include "plovan/menu.h"\n' >"$root/src/plovan_wp/run_test.cc"
}

sound_tree "$work/tree"
"$check" "$work/tree" >/dev/null || fail "a sound tree fails the check"

# file | the line added to it
cases=(
  'src/platform/screen.h|#include "shell/program.h"'
  'src/platform/screen.h|#include "shell/hier_cache.h"'
  'src/shell/hier_cache.h|#include "entry/lookup_pieces.h"'
  'src/shell/wp_entry.h|#include <sys/stat.h>'
  'src/shell/wp_entry.h|#include "shell/program.h"'
  'src/shell/program.h|#include "entry/lookup_memo.h"'
  'src/shell/program.h|#include "shell/banner.h"'
  'src/shell/program.h|#include "wpdb/wp_file.h"'
  'src/entry/validate.cc|#include "wpdb/wp_file.h"'
  'src/wpdb/wp_file.cc|#include "importers/jobs.h"'
  'src/importers/merge.cc|#include "plovan/menu.h"'
  'src/importers/merge.cc|#include "exchange/update_line.h"'
  'src/exchange/update_filing.cc|#include "plovan_wp/command.h"'
  'src/plovan/menu.cc|#include "plovan_wp/run_job.h"'
  'src/plovan_wp/run.cc|#include "plovan/menu.h"'
  'src/importers/merge.cc|#include "testing/test_program.h"'
)
for c in "${cases[@]}"; do
  file=${c%%|*} line=${c#*|}
  sound_tree "$work/tree"
  echo "$line" >>"$work/tree/$file"
  if "$check" "$work/tree" >/dev/null 2>"$work/err"; then
    fail "$file with $line passes the check"
  fi
  grep -qF "$file" "$work/err" || fail "$file with $line: the check does not name the file: $(cat "$work/err")"
done
echo "check-includes: a sound tree passes, ${#cases[@]} broken floors fail"
