#!/usr/bin/env python3
"""The WP database of a station, made and judged for the crash tests.

  wp_check.py make STATION USERS   writes PARMS.ZQ, HLOOKUP.ZQ, a user file of
                                   USERS records, a WP directory with older
                                   lines and a merge source SRC/ with newer ones
  wp_check.py snapshot WPDIR FILE  saves the WP files' lines
  wp_check.py check WPDIR FILE     judges the WP files against the snapshot:
                                   only complete lines ended by CR LF, each
                                   beginning with "C~", no callsign twice in a
                                   file, and every line of the snapshot still
                                   there, unchanged or replaced whole by a
                                   newer line of its callsign
"""

import json
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from plovan_files import user_record, wp_file_name  # noqa: E402

BOARDS = ["N0XYZ", "W1AW", "K1ABC", "KB2DEF"]
ROUTES = {"N0XYZ": ".#ABC.DE.USA.NA", "W1AW": ".#NE.CT.USA.NA", "K1ABC": ".#X.MA.USA.NA",
          "KB2DEF": ".#WNY.NY.USA.NA"}


def callsign(i):
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    return "K%d%s%s%s" % (i % 10, letters[i // 10 % 26], letters[i // 260 % 26], letters[i // 6760 % 26])


def make(station, users):
    rnd = random.Random(7)
    os.makedirs(os.path.join(station, "WP"), exist_ok=True)
    os.makedirs(os.path.join(station, "SRC"), exist_ok=True)
    with open(os.path.join(station, "PARMS.ZQ"), "wb") as f:
        f.write(b"H_LOOKUP_FILE = HLOOKUP.ZQ\r\nUSER_FILE = USER.ZQ\r\n;ZQWPAG_DIR = WP\\\r\n"
                b";WP_FILE_TYPE = M\r\n;WP_FILE_SIZE = 32000\r\n")
    with open(os.path.join(station, "HLOOKUP.ZQ"), "wb") as f:
        for board, route in ROUTES.items():
            f.write(("%-8s%s\r\n" % (board, route)).encode())
    old, source = {}, {}
    with open(os.path.join(station, "USER.ZQ"), "wb") as f:
        for i in range(users):
            call = callsign(i)
            board = BOARDS[i % len(BOARDS)]
            # Dated 15 March 1992: newer than the lines on file, older than the merge's.
            f.write(user_record(call, "JOE", board, stamp=176731200))
            if i % 3 == 0:
                old.setdefault(wp_file_name(call), []).append(
                    "C~%s Q~%s%s O~900101 N~OLD \r\n" % (call, board, ROUTES[board]))
            if i % 4 == 0:
                source.setdefault(wp_file_name(call), []).append(
                    "C~%s Q~%s%s O~99%02d%02d N~NEW \r\n" % (call, board, ROUTES[board],
                                                            rnd.randint(1, 12), rnd.randint(1, 28)))
    for name, lines in old.items():
        with open(os.path.join(station, "WP", name), "wb") as f:
            f.write("".join(lines).encode())
    for name, lines in source.items():
        with open(os.path.join(station, "SRC", name), "wb") as f:
            f.write("".join(lines).encode())


def read_wp(wpdir):
    files = {}
    for name in sorted(os.listdir(wpdir)):
        with open(os.path.join(wpdir, name), "rb") as f:
            files[name] = f.read().decode("latin-1")
    return files


def date_of(line):
    at = line.find("O~")
    return 0 if at < 0 else int(line[at + 2:at + 8])


def check(wpdir, snapshot):
    with open(snapshot) as f:
        before = json.load(f)
    faults = []
    for name, text in read_wp(wpdir).items():
        if not name.endswith(".WP"):
            continue  # a temporary file left by a kill is no WP file
        if text and not text.endswith("\r\n"):
            faults.append("%s: the last line is cut short: %r" % (name, text[-60:]))
        lines = text.split("\r\n")[:-1] if text.endswith("\r\n") else text.split("\r\n")
        calls = {}
        for line in lines:
            if not line.startswith("C~") or "\r" in line or "\n" in line:
                faults.append("%s: not a whole entry line: %r" % (name, line[:60]))
                continue
            call = line.split(" ")[0]
            if call in calls:
                faults.append("%s: %s twice" % (name, call))
            calls[call] = line
        for line in before.get(name, []):
            call = line.split(" ")[0]
            now = calls.get(call)
            if now is None:
                faults.append("%s: lost %r" % (name, line))
            elif now != line and date_of(now) <= date_of(line):
                faults.append("%s: %r became %r" % (name, line, now))
    for name in before:
        if before[name] and not os.path.exists(os.path.join(wpdir, name)):
            faults.append("%s: gone" % name)
    for fault in faults[:20]:
        print("FAULT " + fault)
    return 1 if faults else 0


def snapshot(wpdir, out):
    files = {name: text.split("\r\n")[:-1] for name, text in read_wp(wpdir).items() if name.endswith(".WP")}
    with open(out, "w") as f:
        json.dump(files, f)


if __name__ == "__main__":
    what = sys.argv[1]
    if what == "make":
        make(sys.argv[2], int(sys.argv[3]))
    elif what == "snapshot":
        snapshot(sys.argv[2], sys.argv[3])
    elif what == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
