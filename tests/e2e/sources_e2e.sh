#!/usr/bin/env bash
# Sources that never end or never open: /dev/zero, a FIFO and a directory,
# typed at O's prompt in every format and named as the lookup file for H,
# are refused with the error screen (error 75) and the menu follows; a
# PARMS.ZQ that is a FIFO counts as missing. A SIGTERM during H over a
# lookup file of one line of 4 GB (a sparse file) ends the program with the
# terminal given back.
. "$(dirname "$0")/lib.sh"

refused='*** Tesmar *** ERROR # > 75 Message # >'
mkdir -p "$STATION/WP" "$STATION/SUBDIR"
mkfifo "$STATION/FIFO.TXT"

# The error screen, then the menu after a key cuts its wait short.
expect_refused() {
  wait_for_text "$refused"
  send_keys Space
  wait_for_screen "$EXPECTED/menu.txt"
}

write_parms ';ZQWPAG_DIR = WP\' ';WP_FILE_TYPE = S' 'ZQ_SIGN = N0CALL' 'USER_FILE = USER.ZQ'
start_plovan 80 25
wait_for_screen "$EXPECTED/menu.txt"
for name in '\dev\zero' FIFO.TXT SUBDIR; do
  for format in t m h u; do
    send_keys o
    wait_for_text ' What is the complete name & path of the file ? or <Q>uit'
    send_keys -l "$name"
    send_keys Enter
    wait_for_text 'Is this file in <U>ser'
    send_keys "$format"
    expect_refused
  done
done
send_keys q
expect_exit_status 0

for name in '\dev\zero' FIFO.TXT SUBDIR; do
  write_parms ';ZQWPAG_DIR = WP\' ';WP_FILE_TYPE = S' 'ZQ_SIGN = N0CALL' "H_LOOKUP_FILE = $name"
  start_plovan 80 25
  wait_for_text 'Make from <R>eject'
  send_keys h
  wait_for_text "$refused"
  send_keys q
  expect_exit_status 0
done

rm -f "$STATION/PARMS.ZQ"
mkfifo "$STATION/PARMS.ZQ"
start_plovan 80 25
wait_for_text 'Cant find PARMS.ZQ'
send_keys q
expect_exit_status 0
rm -f "$STATION/PARMS.ZQ"

write_parms ';ZQWPAG_DIR = WP\' 'ZQ_SIGN = N0CALL' 'H_LOOKUP_FILE = LONG.ZQ'
truncate -s 4G "$STATION/LONG.ZQ"
start_plovan 80 25
wait_for_text 'Make from <R>eject'
wait_for_pid
send_keys h
wait_until '[ "$(bytes_read)" -gt 100000000 ]' "H to be well into the line"
kill -TERM "$(cat "$WORK/pid")"
expect_exit_status 143
expect_terminal_restored
