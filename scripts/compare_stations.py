"""The random stations of scripts/compare-with and the jobs run on each.

A station is a dict of file names (relative, "/" between directories) to
bytes, with the jobs to run on it: each a name and its plovan-wp command
lines, and the keys a user types at the menu for the jobs the menu has.
One seed and the station's number give the same station every time. The
update lines, messages, Tovak and MSYS lines and user records come from the
bench's generators (bench_data.py) and plovan_files.py.
"""

import datetime
import random

from bench_data import (BUCKET_LETTERS, LETTERS, NAMES, TOWNS, Calls, msys_line, route, served_message,
                        tovak_line, update_message, yymmdd)
from plovan_files import user_record, wp_file_name

ENDS = ["\r\n"] * 6 + ["\n", "\r"]


def odd_case(rng, text):
    """|text| as written, upper, lower, or each letter in a case of its own."""
    kind = rng.randrange(4)
    if kind == 0:
        return text
    if kind == 1:
        return text.upper()
    if kind == 2:
        return text.lower()
    return "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in text)


def date(rng):
    """An entry's date: mostly a day of 1985 to 2026, sometimes 000000, the
    century's edges or no date the merge takes."""
    r = rng.random()
    if r < 0.08:
        return "000000"
    if r < 0.12:
        return rng.choice(["991231", "000101", "801231", "810101", "010101"])
    if r < 0.16:
        return rng.choice(["9901", "", "ABCDEF", "991301", "1234567"])
    return yymmdd(rng, 1985, 2026)


class Person:
    """A station of the pool: the same callsign turns up in several sources."""

    def __init__(self, rng, call, boards):
        self.call = call
        self.board, self.route = rng.choice(boards)
        self.name = rng.choice(NAMES)
        self.zip = "%05d" % rng.randint(1000, 99999)
        self.town = rng.choice(TOWNS + ["Boston MA", "?"])


def entry_line(rng, p, full=None):
    """An entry line of |p| as another station or Korvid wrote it: the
    callsign in any case now and then, the home board with or without its
    route, some fields left out or in odd order, now and then broken."""
    call = p.call if rng.random() < 0.85 else odd_case(rng, p.call)
    if rng.random() < 0.1 and len(call) < 8:
        call += rng.choice(["-1", "-7", "-15"])
    full = rng.random() < 0.6 if full is None else full
    q = p.board + p.route if full else (p.board if rng.random() < 0.9 else "K9ZZZ")
    fields = ["C~%s " % call, "Q~%s " % q, "O~%s " % date(rng)]
    for tag, value in (("E~", ""), ("N~", p.name), ("Z~", p.zip), ("L~", p.town)):
        if rng.random() < (0.1 if tag == "E~" else 0.7):
            fields.append("%s%s " % (tag, value))
    r = rng.random()
    if r < 0.03:
        fields[1], fields[2] = fields[2], fields[1]
    elif r < 0.05:
        fields = ["C~NOCALL%s " % rng.choice("ABC")] + fields[1:]
    elif r < 0.052:
        fields = [rng.choice(["junk line", "Q~W1AW O~990101 ", "C~ ", "C~K1ABC Q~", "C~K1\x01AB Q~W1AW O~990101 "])]
    return "".join(fields)


def lines_text(rng, lines):
    """Lines with their ends, CR LF mostly; the last now and then without."""
    ends = [rng.choice(ENDS) if rng.random() < 0.2 else "\r\n" for _ in lines]
    if lines and rng.random() < 0.1:
        ends[-1] = ""
    text = "".join(line + end for line, end in zip(lines, ends))
    return text + ("\x1a" if rng.random() < 0.01 else "")


def capacity(size):
    """The byte count a WP file may reach under ;WP_FILE_SIZE = |size|."""
    try:
        n = int(size)
    except (TypeError, ValueError):
        return 32000
    return n if 0 < n <= 32000 else 32000


def wp_files(rng, people, calls, small, size, wp_dir, names):
    """The WP files already on file: lines of the pool (duplicates, lines in
    another callsign's file), empty files, one file filled near its
    capacity; each file's name on disk in a case of its own; now and then a
    temporary a killed run left, a directory at a temporary's or a WP
    file's name, a WP file that is a symbolic link."""
    files = {}
    for p in people:
        if rng.random() < 0.5:
            line = entry_line(rng, p, full=rng.random() < 0.85)
            name = wp_file_name(line[2:].split(" ")[0].split("-")[0] or "K1", small) or "0A.WP"
            if rng.random() < 0.05:
                name = rng.choice(list(files) or ["0A.WP"])
            files.setdefault(name, []).append(line)
            if rng.random() < 0.1:
                files[name].append(entry_line(rng, p))
    out = {}
    for name, lines in files.items():
        rng.shuffle(lines)
        out[names.setdefault(name.upper(), odd_case(rng, name))] = lines_text(rng, lines)
    for _ in range(rng.randint(0, 2)):
        name = "0%s.WP" % rng.choice(LETTERS)
        out[names.setdefault(name.upper(), name)] = rng.choice(["", "\r\n"] * 10 + ["\x1a", "C~"])
    if rng.random() < 0.3:
        # A file filled to just under (or just over) its capacity with lines
        # of its own callsigns.
        name = rng.choice(sorted(out) or ["0E.WP"])
        limit = capacity(size) - rng.randint(-20, 120)
        text = out.get(name, "")
        while len(text) < limit - 50:
            call = calls.next()[:-2] + rng.choice(LETTERS if small else BUCKET_LETTERS[name[0]]) + name[1].upper()
            text += "C~%s Q~N0XYZ.#ABC.DE.USA.NA O~%s N~FILL \r\n" % (call, yymmdd(rng))
        out[name] = text
    files = {wp_dir + "/" + name: text for name, text in out.items()}
    taken = {name.upper() for name in out}
    free = [n for n in ("0%s.WP" % c for c in LETTERS) if n not in taken]
    r = rng.random()
    if out and r < 0.04:
        # What a killed run left: a temporary beside its WP file.
        name = rng.choice(sorted(out))
        files[wp_dir + "/" + name + ".~TMP"] = out[name][:rng.randint(0, len(out[name]))]
    elif r < 0.06:
        # Directories where a temporary or a WP file would go.
        at = rng.choice([rng.choice(sorted(out) or free) + ".~TMP/", rng.choice(free) + "/"])
        files[wp_dir + "/" + at] = None
    elif out and r < 0.08:
        # A WP file that is a symbolic link to another.
        files[wp_dir + "/" + rng.choice(free)] = ("link", rng.choice(sorted(out)))
    return files


def user_file(rng, people, boards):
    """USER.ZQ: records of the pool, some with an SSID, an unknown or no
    board, flagged, empty; now and then a torn last record."""
    records = []
    for p in people:
        if rng.random() < 0.6:
            call = p.call
            if rng.random() < 0.1 and len(call) <= 4:
                call += "-7"
            board = p.board if rng.random() < 0.85 else rng.choice(["K9ZZZ", "", "W1"])
            flags = rng.choice([0] * 8 + [32, 64, 256, 512, 1])
            stamp = rng.choice([rng.randint(300000000, 1400000000)] * 9 + [0, -5, 2000000000])
            name = p.name if rng.random() < 0.9 else ""
            records.append(user_record(call, name, board, p.zip if rng.random() < 0.8 else "", flags, stamp))
        if rng.random() < 0.03:
            records.append(bytes(96))
    data = b"".join(records)
    return data[:-rng.randint(1, 95)] if data and rng.random() < 0.05 else data


def today(days=0):
    return (datetime.date.today() + datetime.timedelta(days=days)).strftime("%y%m%d")


def update_file(rng, people, boards, calls, sign):
    """UPDATE.TXT: messages of update lines of the pool, and one of the edge
    cases: dates about today, 000000, a control byte, a bad callsign."""
    stations = [[p.call, p.board + p.route if rng.random() < 0.8 else p.board, date(rng) or "990101",
                 p.name, rng.choice([p.zip, "?"]), rng.choice([p.town.replace(" ", "_"), "?"])] for p in people]
    text = "".join(update_message(rng, boards, stations, n, sign, rng.randint(1, 12))
                   for n in range(rng.randint(1, 3)))
    p = rng.choice(people)
    edge = ["On %s %s/U @ %s%s zip %s %s ?" % (d, p.call, p.board, p.route, p.zip, p.name)
            for d in (today(), today(1), today(2), "000000")]
    edge += ["On 990101 K1\x07AB/U @ %s zip ? ? ?" % p.board, "On 990101 K1-AB/I @ %s zip ? ? ?" % p.board,
             "On 990101 %s/G @ %s zip ? ? ?" % (odd_case(rng, p.call), p.board)]
    rng.shuffle(edge)
    return text + "\r\n".join(edge[:rng.randint(0, len(edge))]) + "\r\n"


def mail_file(rng, people, boards, calls, sign):
    """WPMAIL.TXT for serve: updates and queries of the bench's form, and a
    message of the old update form, a DE line and wildcard queries."""
    stations = [[p.call, p.board + p.route, date(rng) or "990101", p.name, p.zip, "?"] for p in people]
    parts = [served_message(rng, boards, stations, calls, n, rng.random() < 0.4, sign, rng.randint(1, 8))
             for n in range(rng.randint(1, 4))]
    p, q = rng.choice(people), rng.choice(people)
    wild = q.call[:2] + "?" + q.call[3:]
    parts.append("\r\n".join([
        "SP WP @ %s < %s" % (sign, p.call), "my new QTH", "%s %s %s" % (p.call, p.town.split(" ")[0], p.board),
        "DE %s @ %s%s" % (p.call, p.board, p.route), "%s ?" % odd_case(rng, q.call), "%s ?" % wild,
        "%s* ?" % q.call[:2], "NOBODY1 QTH?", "/EX"]) + "\r\n")
    rng.shuffle(parts)
    return "".join(parts)


def make(seed, number):
    """Station |number| of |seed|: its files, its environment and its jobs."""
    rng = random.Random("%d/%d" % (seed, number))
    calls = Calls(rng)
    boards = [(calls.next(), route(rng)) for _ in range(rng.randint(1, 10))]
    people = [Person(rng, calls.next(), boards) for _ in range(rng.randint(3, 50))]
    # Callsigns that share a WP file: the same last letter, now and then.
    for p in people:
        if rng.random() < 0.4:
            p.call = p.call[:-1] + rng.choice("ABC")
    people += [Person(rng, b, boards) for b, _ in boards if rng.random() < 0.5]
    small = rng.random() < 0.5
    size = rng.choice([None, "0", "32000", "40000", "-5", "200", "600", "1500", "4000", "12000"])
    wp_dir = rng.choice(["WP", "wp", "Wp", "ZQ/WP", "zq/Wp"])
    drive = rng.random() < 0.2
    typed_dir = odd_case(rng, ("C:\\" if drive else "") + wp_dir.replace("/", "\\") + "\\")
    sign = rng.choice([boards[0][0], "N0CALL", None])
    parms = [";ZQWPAG_DIR = %s" % typed_dir]
    if not small or rng.random() < 0.5:
        parms.append(";WP_FILE_TYPE = %s" % ("S" if small else rng.choice(["M", "L", "MASTER"])))
    if size is not None:
        parms.append(";WP_FILE_SIZE = %s" % size)
    rng.shuffle(parms)
    if sign:
        parms.append("ZQ_SIGN = %s" % sign)
    parms += ["H_LOOKUP_FILE = HLOOKUP.ZQ", "USER_FILE = USER.ZQ", "MSG_FILE = MSG.ZQ"]
    files = {"PARMS.ZQ": "".join(line + "\r\n" for line in parms)}
    names = {}
    files.update(wp_files(rng, people, calls, small, size, wp_dir, names))
    if not any(k.startswith(wp_dir + "/") for k in files):
        files[wp_dir + "/"] = None  # the WP directory, empty
    if rng.random() < 0.9:
        lookup = ["%-8s%s" % (b, r) for b, r in boards] + rng.choice([[], ["", "; a comment", "K1ABC"]])
        files[odd_case(rng, "HLOOKUP.ZQ") if rng.random() < 0.2 else "HLOOKUP.ZQ"] = lines_text(rng, lookup)
    files["USER.ZQ"] = user_file(rng, people, boards)
    sample = [p for p in people if rng.random() < 0.5]
    files["TOVAK.TXT"] = "".join(tovak_line(p.call, p.route, date(rng), p.board, p.zip, p.name, p.town.split(" ")[0])
                                 for p in sample)
    files["MSYS.TXT"] = "".join(msys_line(p.call, p.name, p.town, p.zip, rng.choice([p.board, "K9"]),
                                          yymmdd(rng, 1985, 2026)) for p in sample)
    files["KORVID.REJ"] = lines_text(rng, [entry_line(rng, p, full=rng.random() < 0.2)
                                           for p in people if rng.random() < 0.4])
    merge_dir = rng.choice(["MERGE", "merge", "Merge"])
    merge = {}
    for p in people:
        if rng.random() < 0.6:
            line = entry_line(rng, p)
            name = wp_file_name(p.call, rng.random() < 0.5) or "0A.WP"
            merge.setdefault(names.get(name.upper(), name), []).append(line)
    for name, lines in merge.items():
        files[merge_dir + "/" + name] = lines_text(rng, lines)
    files["UPDATE.TXT"] = update_file(rng, people, boards, calls, sign or "N0CALL")
    files["WPMAIL.TXT"] = mail_file(rng, people, boards, calls, sign or "N0CALL")
    files = {k: (v.encode("latin-1") if isinstance(v, str) else v) for k, v in files.items()}
    env = {"ZQ_DRIVE_C": "{station}"} if drive else {}
    return {"files": files, "env": env, "jobs": jobs(rng, typed_dir, odd_case(rng, merge_dir) + "\\")}


def jobs(rng, typed_dir, merge_path):
    """Every menu job and every plovan-wp command that files, each on a
    fresh copy of the station: (name, plovan-wp command lines, menu keys or
    None). A menu key list holds keys ("k:U") and typed lines ("l:TEXT")."""
    purge = ["purge", "--before", yymmdd(rng, 1988, 2020)] if rng.random() < 0.8 else \
        ["purge", "--older-than", str(rng.randint(300, 12000))]
    if rng.random() < 0.3:
        purge.append("--include-boards")
    updates = ["import-updates"] + (["--types", rng.choice(["UGI", "G", "I"])] if rng.random() < 0.3 else [])
    serve = ["serve"] + (["--types", "UGI"] if rng.random() < 0.3 else [])
    wp_path = odd_case(rng, typed_dir)
    return [
        ("U", [["run", "U"]], ["k:U"]),
        ("H", [["run", "H"]], ["k:H"]),
        ("O then U", [["run", "O", "USER.ZQ", "U"]], ["k:O", "l:USER.ZQ", "k:U"]),
        ("O then H", [["run", "O", "HLOOKUP.ZQ", "H"]], ["k:O", "l:HLOOKUP.ZQ", "k:H"]),
        ("O then T", [["run", "O", "TOVAK.TXT", "T"]], ["k:O", "l:TOVAK.TXT", "k:T"]),
        ("O then M", [["run", "O", "MSYS.TXT", "M"]], ["k:O", "l:MSYS.TXT", "k:M"]),
        ("W of the merge directory", [["run", "W", merge_path]], ["k:W", "l:" + merge_path]),
        ("W of the WP directory", [["run", "W", wp_path]], ["k:W", "l:" + wp_path]),
        ("R", [["run", "R"]], ["k:R", "l:"]),
        ("import-updates", [updates + ["UPDATE.TXT"]], None),
        ("import-updates --headers", [updates + ["--headers", "UPDATE.TXT"]], None),
        ("serve", [serve + ["WPMAIL.TXT"]], None),
        ("purge", [purge], None),
        ("check --fix", [["check"], ["check", "--fix"], ["check"]], None),
        ("a night of every job", [["run", "U"], ["run", "H"], ["run", "O", "TOVAK.TXT", "T"],
                                  ["run", "O", "MSYS.TXT", "M"], ["run", "W", merge_path], ["run", "R"],
                                  updates + ["--headers", "UPDATE.TXT"], serve + ["WPMAIL.TXT"],
                                  ["run", "W", wp_path], purge, ["check", "--fix"]], None),
    ]
