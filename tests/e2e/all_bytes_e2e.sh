#!/usr/bin/env bash
# Every byte of a name read from a file reaches the terminal as one DOS glyph
# and nothing else: the user file named in PARMS.ZQ carries the bytes 0 to 255
# (less CR, LF and Ctrl-Z, which end its line or the file, and the path
# signs / \ : of a DOS name, plain ASCII all), and the error
# screen's "Cant find " line shows them. No byte may act as a control
# sequence: the line has one cell per byte, its ASCII bytes stand where they
# belong, no control character is painted, and every other row is exactly as
# it is for a plain name.
. "$(dirname "$0")/lib.sh"

# The pane with the error screen's line for USER_FILE of the bytes in |file|.
error_screen_for() {
  python3 -c '
import sys
name = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(b"USER_FILE = " + name + b"\r\n;ZQWPAG_DIR = WP\\\r\n")
' "$1" "$STATION/PARMS.ZQ"
  start_plovan 80 25
  wait_for_text 'Make from <R>eject'
  send_keys u
  wait_for_text 'Cant find '
  screen_now >"$WORK/pane"
  tm kill-session -t e2e
}

printf PLAIN >"$WORK/chunk"
error_screen_for "$WORK/chunk"
grep -v '^Cant find ' "$WORK/pane" >"$WORK/reference"

for ((first = 0; first < 256; first += 50)); do
  python3 - "$first" >"$WORK/chunk" <<'PY'
import sys
first = int(sys.argv[1])
chunk = bytes(b for b in range(first, min(first + 50, 256)) if b not in (10, 13, 26, 32, 47, 58, 92))
sys.stdout.buffer.write(b"X" + chunk + b"X")
PY
  error_screen_for "$WORK/chunk"
  grep -v '^Cant find ' "$WORK/pane" | cmp -s - "$WORK/reference" ||
    fail "bytes from $first moved or changed other rows: $(diff "$WORK/reference" <(grep -v '^Cant find ' "$WORK/pane"))"
  python3 - "$WORK/chunk" "$WORK/pane" <<'PY' || fail "bytes from $first were not painted one glyph each"
import sys
chunk = open(sys.argv[1], "rb").read()
line = next(l for l in open(sys.argv[2], encoding="utf-8").read().split("\n") if l.startswith("Cant find "))
shown = line[len("Cant find "):]
if len(shown) != len(chunk):
    sys.exit("%d cells for %d bytes: %r" % (len(shown), len(chunk), shown))
for byte, cell in zip(chunk, shown):
    if 33 <= byte <= 126 and cell != chr(byte).upper():
        sys.exit("byte %d painted as %r" % (byte, cell))
    if ord(cell) < 32 or 127 <= ord(cell) <= 159:
        sys.exit("byte %d painted as the control character %d" % (byte, ord(cell)))
PY
done
