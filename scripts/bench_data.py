"""Realistic benchmark data for Plovan, from a fixed seed.

Writes one station directory per job under OUT, each with its PARMS.ZQ, its
input files and its WP directory, and beside it a floor list: one
"WPFILE<TAB>ENTRY LINE" row per entry the job files, with the line it files
(its date as the job converts it, its home board's address as the lookup
finds it, with HIER_CACHE's 50 slots), in the order the job files them.
"""

import os
import random
import sys

from plovan_files import user_record, wp_file_name

SEED = 4711
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
STATES = ["MA", "NH", "VT", "ME", "CT", "RI", "NY", "NJ", "PA", "OH", "CA", "TX", "FL", "WA"]
NAMES = ["JOE", "ANN", "BOB", "PAT", "SUE", "TOM", "KIM", "LEE", "RAY", "EVA", "MAX", "IDA"]
TOWNS = ["SPRINGFIELD", "SALEM", "DOVER", "BRISTOL", "CLINTON", "FRANKLIN", "GREENVILLE"]
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]


def wp_name(call):
    name = wp_file_name(call)
    return None if name is None else "WP\\" + name


class Calls:
    """Unique station callsigns spread over every last letter and bucket."""

    def __init__(self, rng):
        self.rng = rng
        self.seen = set()

    def next(self):
        while True:
            r = self.rng
            prefix = r.choice(["K", "N", "W", "A"]) + (r.choice(LETTERS) if r.random() < 0.6 else "")
            call = prefix + str(r.randint(0, 9)) + "".join(r.choice(LETTERS) for _ in range(r.choice([2, 3, 3])))
            if len(call) <= 6 and call not in self.seen:
                self.seen.add(call)
                return call


def route(rng):
    return ".#%s.%s.USA.NA" % ("".join(rng.choice(LETTERS) for _ in range(rng.choice([3, 4]))), rng.choice(STATES))


class Lookup:
    """The lookup as the job does it: HIER_CACHE's 50 slots, then the first
    occurrence of the key anywhere in the upper-cased lookup file."""

    def __init__(self, text):
        self.text = text.upper().rstrip("".join(chr(c) for c in range(33))) + "\r\n"
        self.slots = []

    def address(self, key):
        key = key.lstrip(" ").upper()
        for slot in self.slots + [""] * (50 - len(self.slots)):
            if slot[:len(key)].lstrip(" ") == key:
                return slot
        at = self.text.find(key)
        if at < 0:
            return None
        extract = self.text[at:at + 80].split("\r")[0] + " "
        rest = extract[extract.index(" ") + 1:].lstrip(" ")
        address = key + rest[:rest.index(" ")] if " " in rest else key + rest
        if len(self.slots) < 50:
            self.slots.append(address)
        return address if "." in address else None


def wp_date(stamp):
    """YYMMDD of a user record's count of 2-second units since 1981."""
    days = max(stamp, 0) // 43200
    cycle, d = divmod(days, 1461)
    y = min(d // 365, 3)
    day_of_year = d - 365 * y + 1
    table = [0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335] if y == 3 else \
        [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334]
    m = max(i + 1 for i in range(12) if table[i] < day_of_year)
    return "%02d%02d%02d" % ((1981 + 4 * cycle + y) % 100, m, day_of_year - table[m - 1])


def make_boards(rng, calls, n):
    return [(calls.next(), route(rng)) for _ in range(n)]


def lookup_text(boards):
    return "".join("%-8s%s\r\n" % (b, r) for b, r in boards)


def yymmdd(rng, lo=1992, hi=2024):
    return "%02d%02d%02d" % (rng.randint(lo, hi) % 100, rng.randint(1, 12), rng.randint(1, 28))


def parms(lookup):
    # The semicolon lines first: the reading stops at the fifth counted key.
    return (";ZQWPAG_DIR = WP\\\r\n;WP_FILE_TYPE = M\r\n;WP_FILE_SIZE = 32000\r\nZQ_SIGN = BENCH\r\n"
            "H_LOOKUP_FILE = %s\r\nUSER_FILE = USER.ZQ\r\nMSG_FILE = MSG.ZQ\r\nMSG_DIR = MSG\\\r\n" % lookup)


def station(out, name, lookup="HLOOKUP.ZQ"):
    d = os.path.join(out, name)
    os.makedirs(os.path.join(d, "WP"), exist_ok=True)
    with open(os.path.join(d, "PARMS.ZQ"), "w", newline="") as f:
        f.write(parms(lookup))
    return d


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def floor_list(path, rows):
    write(path, "".join("%s\t%s\n" % (w, line) for w, line in rows if w))


def main(out):
    rng = random.Random(SEED)
    calls = Calls(rng)
    # 2,000 home boards of users, a few popular; 18,000 more boards in the big lookup file.
    homes = make_boards(rng, calls, 2000)
    others = make_boards(rng, calls, 18000)
    big = homes + others
    rng.shuffle(big)
    small = homes[:100]
    weights = [1.0 / (i + 1) ** 1.1 for i in range(len(homes))]
    big_text, small_text = lookup_text(big), lookup_text(small)
    addr = dict(homes)

    users = []
    for _ in range(32767):
        call = calls.next()
        board = rng.choices(homes, weights)[0][0]
        users.append((call, rng.choice(NAMES), board, "%05d" % rng.randint(1000, 99999),
                      rng.randint(300000000, 1400000000)))
    records = b"".join(user_record(call, name, board, zipcode, stamp=stamp) for call, name, board, zipcode, stamp in users)

    def user_rows(text, n):
        look, rows = Lookup(text), []
        for call, name, board, zipcode, stamp in users[:n]:
            address = look.address(board)
            if address:
                rows.append((wp_name(call), "C~%s Q~%s O~%s N~%s Z~%s " % (call, address, wp_date(stamp), name, zipcode)))
        return rows

    for lookup, text, tag in (("HLOOKUP.ZQ", big_text, "u-big"), ("HSMALL.ZQ", small_text, "u-small")):
        d = station(out, tag, lookup)
        write(os.path.join(d, lookup), text)
        write(os.path.join(d, "USER.ZQ"), records)
        floor_list(os.path.join(out, tag + ".floor"), user_rows(text, 32767))
    for n in (8192, 16384, 32767):
        d = station(out, "u-%d" % n)
        write(os.path.join(d, "HLOOKUP.ZQ"), big_text)
        write(os.path.join(d, "USER.ZQ"), records[:96 * n])
        floor_list(os.path.join(out, "u-%d.floor" % n), user_rows(big_text, n))

    # U into WP files that start 85 to 95% full (lines of other callsigns),
    # against the same users into empty files; no file reaches capacity.
    n_full = 4096
    rows = user_rows(big_text, n_full)
    adds = {}
    for w, line in rows:
        adds[w] = adds.get(w, 0) + len(line) + 2
    for tag, full in (("u-4096", False), ("u-full", True)):
        d = station(out, tag)
        write(os.path.join(d, "HLOOKUP.ZQ"), big_text)
        write(os.path.join(d, "USER.ZQ"), records[:96 * n_full])
        floor_list(os.path.join(out, tag + ".floor"), rows)
        if not full:
            continue
        fill = random.Random(SEED + 1)
        for w in sorted(adds):
            size = min(int(32000 * fill.uniform(0.85, 0.95)), 32000 - adds[w] - 200)
            text, k = "", 0
            while len(text) < size:
                text += "C~Z%dFULL%d Q~W1AW.#NE.CT.USA.NA O~900101 N~OTHER \r\n" % (k % 10, k)
                k += 1
            write(os.path.join(d, w.replace("\\", os.sep)), text)

    d = station(out, "h")
    write(os.path.join(d, "HLOOKUP.ZQ"), big_text)
    floor_list(os.path.join(out, "h.floor"), [(wp_name(b), "C~%s Q~%s%s O~810101 " % (b, b, r)) for b, r in big])

    tovak, trows, msys, mrows = [], [], [], []
    look = Lookup(big_text)
    for _ in range(20000):
        call, (board, rt) = calls.next(), rng.choice(homes)
        date, name, zipcode, town = yymmdd(rng), rng.choice(NAMES), "%05d" % rng.randint(1000, 99999), rng.choice(TOWNS)
        tovak.append("%s%s X %s X X X X X %s %s %s %s\r\n" % (call, rt, date, board, zipcode, name, town))
        trows.append((wp_name(call), "C~%s Q~%s%s O~%s N~%s Z~%s L~%s " % (call, board, rt, date, name, zipcode, town)))
        mdate = "%s-%s-%s" % (date[:2], MONTHS[int(date[2:4]) - 1].title(), date[4:])
        msys.append("%-7s%-10s %-20s %-7s%-7s%s\r\n" % (call, name, town, zipcode, board, mdate))
        address = look.address(board)
        if address:
            mrows.append((wp_name(call), "C~%s Q~%s O~%s N~%s Z~%s L~%s " % (call, address, date, name, zipcode, town)))
    d = station(out, "o-t")
    write(os.path.join(d, "HLOOKUP.ZQ"), big_text)
    write(os.path.join(d, "TOVAK.TXT"), "".join(tovak))
    floor_list(os.path.join(out, "o-t.floor"), trows)
    d = station(out, "o-m")
    write(os.path.join(d, "HLOOKUP.ZQ"), big_text)
    write(os.path.join(d, "MSYS.TXT"), "".join(msys))
    floor_list(os.path.join(out, "o-m.floor"), mrows)

    # Merge: 15,000 callsigns already on file, the source holding newer lines for them
    # and 15,000 callsigns new to the database.
    d = station(out, "w")
    write(os.path.join(d, "HLOOKUP.ZQ"), big_text)
    on_file, source = {}, {}
    for _ in range(15000):
        call, (board, rt) = calls.next(), rng.choice(homes)
        on_file.setdefault(wp_name(call)[3:], []).append("C~%s Q~%s%s O~%s N~%s \r\n" % (call, board, rt, yymmdd(rng, 1990, 1999), rng.choice(NAMES)))
        line = "C~%s Q~%s%s O~%s N~%s " % (call, board, rt, yymmdd(rng, 2001, 2020), rng.choice(NAMES))
        source.setdefault(wp_name(call)[3:], []).append((call, board + rt, line))
    for _ in range(15000):
        call, (board, rt) = calls.next(), rng.choice(homes)
        line = "C~%s Q~%s O~%s N~%s " % (call, board, yymmdd(rng, 2001, 2020), rng.choice(NAMES))
        source.setdefault(wp_name(call)[3:], []).append((call, board, line))
    os.makedirs(os.path.join(d, "MERGE"), exist_ok=True)
    for name, lines in on_file.items():
        write(os.path.join(d, "WP", name), "".join(lines))
    for name, lines in source.items():
        rng.shuffle(lines)
        write(os.path.join(d, "MERGE", name), "".join(line + "\r\n" for _, _, line in lines))
    # In the merge's order: letter outer, digit inner; a new callsign added to a
    # file that is not empty has its home board looked up, one replacing an
    # older line keeps its address.
    wrows, look, sizes = [], Lookup(big_text), {n: len("".join(v)) for n, v in on_file.items()}
    for name in [digit + letter + ".WP" for letter in LETTERS for digit in "0123456789"]:
        for call, q, line in source.get(name, []):
            if "." not in q and sizes.get(name, 0) >= 5:
                address = look.address(q)
                if not address:
                    continue
                line = line.replace("Q~%s " % q, "Q~%s " % address, 1)
            sizes[name] = sizes.get(name, 0) + len(line) + 2
            wrows.append(("WP\\" + name, line))
    floor_list(os.path.join(out, "w.floor"), wrows)

    # Merge whose newer lines are up to 20 bytes shorter or longer than the
    # lines they replace (a name of 21 letters on file, of 1 to 41 in the source).
    d = station(out, "w-len")
    write(os.path.join(d, "HLOOKUP.ZQ"), big_text)
    lrows, lsource = [], {}
    for name, lines in on_file.items():
        kept = []
        for old in lines:
            call = old[2:old.index(" ")]
            kept.append(old.replace(" N~", " N~" + "L" * 18, 1))
            q = old[old.index("Q~") + 2:old.index(" O~")]
            line = "C~%s Q~%s O~%s N~%s " % (call, q, yymmdd(rng, 2001, 2020), "N" * rng.randint(1, 41))
            lsource.setdefault(name, []).append(line)
        write(os.path.join(d, "WP", name), "".join(kept))
    os.makedirs(os.path.join(d, "MERGE"), exist_ok=True)
    for name in [digit + letter + ".WP" for letter in LETTERS for digit in "0123456789"]:
        lines = lsource.get(name, [])
        rng.shuffle(lines)
        if lines:
            write(os.path.join(d, "MERGE", name), "".join(line + "\r\n" for line in lines))
        lrows += [("WP\\" + name, line) for line in lines]
    floor_list(os.path.join(out, "w-len.floor"), lrows)

    d = station(out, "r")
    write(os.path.join(d, "HLOOKUP.ZQ"), big_text)
    rej, rrows, look = [], [], Lookup(big_text)
    for _ in range(5000):
        call, board = calls.next(), rng.choice(homes)[0]
        ssid = rng.choice(["", "", "-1", "-7"])
        date, name, town = yymmdd(rng), rng.choice(NAMES), rng.choice(TOWNS)
        rej.append("C~%s%s Q~%s O~%s N~%s L~%s\r\n" % (call, ssid, board, date, name, town))
        address = look.address(board)
        if address:
            rrows.append((wp_name(call), "C~%s Q~%s O~%s N~%s L~%s " % (call, address, date, name, town)))
    write(os.path.join(d, "KORVID.REJ"), "".join(rej))
    floor_list(os.path.join(out, "r.floor"), rrows)

    update_messages(out, homes, big_text)


def update_messages(out, homes, lookup, size=50 * 1024 * 1024):
    """The WP update messages of a year of nightly exchanges in one file:
    20,000 stations sent again and again, half of the lines guesses (G), a
    station's date mostly the one it was first sent with, now and then newer;
    headers and R: lines around every 100 lines."""
    rng = random.Random(SEED + 1)
    calls = Calls(rng)
    stations = []
    for _ in range(20000):
        board, rt = rng.choice(homes)
        home = board + rt if rng.random() < 0.8 else board
        stations.append([calls.next(), home, yymmdd(rng, 1992, 2012), rng.choice(NAMES + ["?"]),
                         rng.choice(["%05d" % rng.randint(1000, 99999), "?"]), rng.choice(TOWNS + ["?"])])
    parts, length, n = [], 0, 0
    while length < size:
        block = ["R:%s/0400Z @:%s #:%d" % (yymmdd(rng, 2020, 2024), rng.choice(homes)[0] + rng.choice(homes)[1], n),
                 "From: WP@%s" % rng.choice(homes)[0], "To: WP@BENCH", "Subject: WP Update", ""]
        for _ in range(100):
            st = rng.choice(stations)
            if rng.random() < 0.02:
                st[2] = yymmdd(rng, 2013, 2024)
            kind = rng.choices("UGI", [0.4, 0.5, 0.1])[0]
            block.append("On %s %s/%s @ %s zip %s %s %s" % (st[2], st[0], kind, st[1], st[4], st[3], st[5]))
        block += ["/EX", ""]
        text = "\r\n".join(block) + "\r\n"
        parts.append(text)
        length += len(text)
        n += 1
    d = station(out, "updates")
    write(os.path.join(d, "HLOOKUP.ZQ"), lookup)
    write(os.path.join(d, "UPDATES.TXT"), "".join(parts))


if __name__ == "__main__":
    main(sys.argv[1])
