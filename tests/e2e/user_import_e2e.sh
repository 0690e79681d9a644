# The demo station imported by the real binary: U files the user file's
# records, then O with a typed (and corrected) file name in the Tovak format
# adds that file's lines; after each the menu comes back and the WP files are
# those expected, byte for byte with their CR LF line ends.
. "$(dirname "$0")/lib.sh"

cp -R "$E2E_DIR/../../examples/station/." "$STATION/"
rm -f "$STATION"/WP/*.WP

# The WP files of the station equal, name for name and byte for byte, those
# under |dir|.
expect_wp_files() {
  local dir=$1
  local got want
  got=$(cd "$STATION/WP" && ls -- *.WP 2>/dev/null || true)
  want=$(cd "$dir" && ls -- *.WP)
  [ "$got" = "$want" ] || fail "WP files $(echo $got), expected $(echo $want)"
  local name
  for name in $want; do
    cmp "$dir/$name" "$STATION/WP/$name" >&2 || fail "WP\\$name differs from $dir/$name"
  done
}

# Sends |key|, which starts a run, and waits until the run has ended and the
# menu waits for its next choice.
run_to_menu() {
  send_key_and_expect_wait "$1"
  wait_for_screen "$EXPECTED/menu.txt"
}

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
