"""A small station on which every job changes WP files: U, W and
import-updates replace older lines, appends cross a page boundary of a WP
file, W replaces lines in both pages of a file by turns, new WP files are
made, H, O (Tovak and MSYS) and R add lines, purge removes the old ones and
check --fix moves a misplaced line to its own WP file and ends a last line."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import plovan_files  # noqa: E402

BOARDS = {"N0XYZ": ".#ABC.DE.USA.NA", "W1AW": ".#NE.CT.USA.NA", "K1ABC": ".#X.MA.USA.NA"}
# Seconds of 2 s since 1981: a date in 2012, later than every line on file.
STAMP = 500000000
JOBS = {  # job: the keys and typed lines of the headless run
    "U": ["k:U"],
    "H": ["k:H"],
    "O then T": ["k:O", "l:TOVAK.TXT", "k:T"],
    "O then M": ["k:O", "l:MSYS.TXT", "k:M"],
    "W": ["k:W", "l:MERGE\\"],
    "R": ["k:R", "l:"],
    # plovan-wp's commands that write, with "wp" first.
    "import-updates": ["wp", "import-updates", "WPIN.TXT"],
    "purge": ["wp", "purge", "--before", "950101"],
    "check --fix": ["wp", "check", "--fix"],
    # Files of the station's directory named as its state is (WP*.ST), so
    # that each is judged as the WP files are: the old one or the new, whole.
    "export -o": ["wp", "export", "-o", "WPOUT.ST", "--changed", "WPPEER.ST"],
    "serve": ["wp", "serve", "--replies", "WPREPLY.ST", "WPMAIL.TXT"],
}


def command(headless, plovan_wp, st, tokens):
    """The command line that runs job |tokens| on station |st|."""
    if tokens[0] == "wp":
        return [plovan_wp, "-C", st] + tokens[1:]
    return [headless, "run", st] + tokens


def call(i):
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    # Last letters A to D, second-to-last A (bucket 1) or P (bucket 6).
    return "K%d%s%s%s" % (i % 10, letters[i // 10 % 26], "AP"[i // 4 % 2], "ABCD"[i % 4])


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data.encode("latin-1") if isinstance(data, str) else data)


def make(station, users=40):
    boards = list(BOARDS)
    write(os.path.join(station, "PARMS.ZQ"),
          ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_TYPE = M\r\nZQ_SIGN = K1ABC\r\nH_LOOKUP_FILE = HLOOKUP.ZQ\r\n"
          "USER_FILE = USER.ZQ\r\n")
    write(os.path.join(station, "HLOOKUP.ZQ"), "".join("%-8s%s\r\n" % (b, r) for b, r in BOARDS.items()))
    calls = [call(i) for i in range(users)]
    write(os.path.join(station, "USER.ZQ"), b"".join(
        plovan_files.user_record(c, "JOE", boards[i % 3], "01234", stamp=STAMP + i) for i, c in enumerate(calls)))
    on_file = {}
    for i, c in enumerate(calls[::2]):  # every other user on file with an older line
        on_file.setdefault(plovan_files.wp_file_name(c), []).append(
            "C~%s Q~%s%s O~900101 N~OLD \r\n" % (c, boards[i % 3], BOARDS[boards[i % 3]]))
    for name, lines in on_file.items():
        write(os.path.join(station, "WP", name), "".join(lines))
    # One WP file near the end of its first page: its next lines cross it.
    text = "".join(on_file.get("1A.WP", []))
    while len(text) < 4075:
        text += "C~N%dFILL Q~W1AW.#NE.CT.USA.NA O~900101 N~FILLER \r\n" % (len(text) % 97)
    write(os.path.join(station, "WP", "1A.WP"), text)
    merge = {}
    for i, c in enumerate(calls):
        merge.setdefault(plovan_files.wp_file_name(c), []).append(
            # Longer or shorter than the line on file (N~OLD).
            "C~%s Q~%s O~%02d0101 N~%s \r\n" % (c, boards[i % 3], 1 + i % 20, "MERGED" if i % 4 else "M"))
    merge.setdefault("1A.WP", []).append("C~W9NEWA Q~N0XYZ O~050505 N~NEW \r\n")
    # A file of two pages whose lines are replaced by lines as long, in
    # page 0, page 1 and page 0 again.
    two = ["K%d%sCB" % (i % 10, "ABCDEFGHIJ"[i // 10]) for i in range(100)]
    write(os.path.join(station, "WP", "2B.WP"), "".join("C~%s Q~N0XYZ.#ABC.DE.USA.NA O~900101 N~OLD \r\n" % c for c in two))
    merge["2B.WP"] = ["C~%s Q~N0XYZ.#ABC.DE.USA.NA O~990101 N~NEW \r\n" % two[i] for i in (10, 90, 20)]
    for name, lines in merge.items():
        write(os.path.join(station, "MERGE", name), "".join(lines))
    tovak, msys, rejects = [], [], []
    for i in range(20):
        c = "N%d%sA%s" % (i % 10, "BCDEFGHIJKLMNOPQRSTU"[i], "ABCD"[i % 4])
        board = boards[i % 3]
        tovak.append("%s%s X 950101 X X X X X %s 01234 ANN SALEM\r\n" % (c, BOARDS[board], board))
        m = "W%d%sP%s" % (i % 10, "BCDEFGHIJKLMNOPQRSTU"[i], "ABCD"[i % 4])
        msys.append("%-7s%-10s %-20s %-7s%-7s%s\r\n" % (m, "BOB", "DOVER", "05678", board, "96-Mar-03"))
        rejects.append("C~A%d%sA%s Q~%s O~970101 N~EVA L~BRISTOL\r\n" % (i % 10, "BCDEFGHIJKLMNOPQRSTU"[i], "ABCD"[i % 4], board))
    write(os.path.join(station, "TOVAK.TXT"), "".join(tovak))
    write(os.path.join(station, "MSYS.TXT"), "".join(msys))
    write(os.path.join(station, "KORVID.REJ"), "".join(rejects))
    updates = ["On 12%02d01 %s/U @ %s%s zip 01234 JOE SALEM\r\n" % (1 + i % 12, c, boards[i % 3], BOARDS[boards[i % 3]])
               for i, c in enumerate(calls)]
    write(os.path.join(station, "WPIN.TXT"), "".join(updates))
    # For serve: a message of update lines and one of queries, each replied to.
    write(os.path.join(station, "WPMAIL.TXT"),
          "SP WP < N0XYZ\r\nWP Update\r\n" + "".join(updates[:10]) + "/EX\r\n"
          "SP WP < K1ABC\r\nWP Query\r\n%s ?\r\nK9ZZZ ?\r\n/EX\r\n" % calls[0])
    # For export -o and serve: the files they replace.
    write(os.path.join(station, "WPOUT.ST"), "an older export\r\n")
    write(os.path.join(station, "WPREPLY.ST"), "SP N0XYZ < K1ABC\r\nWP Reply\r\n*** N0AAA not found.\r\n/EX\r\n")
    # For check --fix: a line in another callsign's WP file, and a last line
    # without its line end.
    write(os.path.join(station, "WP", "3C.WP"), "C~K1AFC Q~W1AW.#NE.CT.USA.NA O~900101 \r\n"
          "C~W1XYZ Q~W1AW.#NE.CT.USA.NA O~900101 \r\nC~K2AFC Q~W1AW.#NE.CT.USA.NA O~900101 ")
