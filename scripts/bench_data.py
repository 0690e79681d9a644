"""Realistic benchmark data for Plovan, from a fixed seed.

Writes one station directory per job under OUT, each with its PARMS.ZQ, its
input files and its WP directory, and beside it a floor list: one
"WPFILE<TAB>ENTRY LINE" row per entry the job files, with the line it files
(its date as the job converts it, its home board's address as the lookup
finds it, with HIER_CACHE's 50 slots), in the order the job files them. A
row that replaces a line on file adds "<TAB>AT<TAB>LENGTH": where the old
line begins in the file as the job finds it, and its length with its line
end.
"""

import os
import random
import sys

from plovan_files import user_record, wp_file_name

SEED = 4711
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
BUCKET_LETTERS = {"0": "0123456789", "1": "AB", "2": "CDE", "3": "FGH", "4": "IJK", "5": "LMN", "6": "OPQ",
                  "7": "RST", "8": "UVW", "9": "XYZ"}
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
    write(path, "".join("\t".join(str(x) for x in row) + "\n" for row in rows if row[0]))


def user_station(out, tag, text, records, start=None):
    """A user-file import of |records| with the lookup file |text|, into WP
    files that hold |start| (name to content) when given."""
    d = station(out, tag)
    write(os.path.join(d, "HLOOKUP.ZQ"), text)
    write(os.path.join(d, "USER.ZQ"), records)
    for name, content in (start or {}).items():
        write(os.path.join(d, "WP", name), content)
    return d


def merge_station(out, tag, rng, calls, homes, big_text, names):
    """A merge: 15,000 callsigns already on file, the source holding newer
    lines for them (the old and the new name from names(rng)) and 15,000
    callsigns new to the database; its floor list follows the WP files'
    contents line by line."""
    d = station(out, tag)
    write(os.path.join(d, "HLOOKUP.ZQ"), big_text)
    on_file, source = {}, {}
    for _ in range(15000):
        call, (board, rt) = calls.next(), rng.choice(homes)
        old_name, new_name = names(rng)
        on_file.setdefault(wp_name(call)[3:], []).append("C~%s Q~%s%s O~%s N~%s \r\n" % (call, board, rt, yymmdd(rng, 1990, 1999), old_name))
        line = "C~%s Q~%s%s O~%s N~%s " % (call, board, rt, yymmdd(rng, 2001, 2020), new_name)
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
    rows, look = [], Lookup(big_text)
    files = {n: "".join(v) for n, v in on_file.items()}
    for name in [digit + letter + ".WP" for letter in LETTERS for digit in "0123456789"]:
        for call, q, line in source.get(name, []):
            text = files.get(name, "")
            key = "C~%s " % call
            at = 0 if text.startswith(key) else text.find("\n" + key) + 1
            if at > 0 or text.startswith(key):
                end = text.index("\n", at) + 1
                rows.append(("WP\\" + name, line, at, end - at))
                files[name] = text[:at] + line + "\r\n" + text[end:]
                continue
            if "." not in q and len(text) >= 5:
                address = look.address(q)
                if not address:
                    continue
                line = line.replace("Q~%s " % q, "Q~%s " % address, 1)
            rows.append(("WP\\" + name, line))
            files[name] = text + line + "\r\n"
    floor_list(os.path.join(out, tag + ".floor"), rows)


def full_files(rng, calls, rows, size):
    """WP files that start 85 to 95 % full of |size|, never so full that the
    entries of |rows| take them over it."""
    added = {}
    for row in rows:
        added[row[0][3:]] = added.get(row[0][3:], 0) + len(row[1]) + 2
    files = {}
    for name, more in added.items():
        goal = min(int(size * rng.uniform(0.85, 0.95)), size - more)
        assert goal >= size * 0.85, "too many entries for nearly full files"
        text = ""
        while True:
            # A callsign of its own, moved into this file.
            call = calls.next()
            call = call[:-2] + rng.choice(BUCKET_LETTERS[name[0]]) + name[1]
            if call in calls.seen:
                continue
            calls.seen.add(call)
            line = "C~%s Q~N0XYZ.#ABC.DE.USA.NA O~%s N~%s Z~%05d \r\n" % (call, yymmdd(rng), rng.choice(NAMES), rng.randint(1000, 99999))
            if len(text) + len(line) > goal:
                break
            text += line
        files[name] = text
    return files


def tovak_line(call, rt, date, board, zipcode, name, town):
    """A line of a Tovak file: the callsign with its route, the date, the board."""
    return "%s%s X %s X X X X X %s %s %s %s\r\n" % (call, rt, date, board, zipcode, name, town)


def msys_line(call, name, town, zipcode, board, date):
    """A line of an MSYS file in its columns, the date YYMMDD as yy-Mon-dd."""
    mdate = "%s-%s-%s" % (date[:2], MONTHS[int(date[2:4]) - 1].title(), date[4:])
    return "%-7s%-10s %-20s %-7s%-7s%s\r\n" % (call, name, town, zipcode, board, mdate)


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
        user_station(out, "u-%d" % n, big_text, records[:96 * n])
        floor_list(os.path.join(out, "u-%d.floor" % n), user_rows(big_text, n))
    # The same entries into empty WP files and into nearly full ones.
    n = 4000
    rows = user_rows(big_text, n)
    user_station(out, "u-empty", big_text, records[:96 * n])
    user_station(out, "u-full", big_text, records[:96 * n], full_files(rng, calls, rows, 32000))
    floor_list(os.path.join(out, "u-empty.floor"), rows)
    floor_list(os.path.join(out, "u-full.floor"), rows)

    d = station(out, "h")
    write(os.path.join(d, "HLOOKUP.ZQ"), big_text)
    floor_list(os.path.join(out, "h.floor"), [(wp_name(b), "C~%s Q~%s%s O~810101 " % (b, b, r)) for b, r in big])

    tovak, trows, msys, mrows = [], [], [], []
    look = Lookup(big_text)
    for _ in range(20000):
        call, (board, rt) = calls.next(), rng.choice(homes)
        date, name, zipcode, town = yymmdd(rng), rng.choice(NAMES), "%05d" % rng.randint(1000, 99999), rng.choice(TOWNS)
        tovak.append(tovak_line(call, rt, date, board, zipcode, name, town))
        trows.append((wp_name(call), "C~%s Q~%s%s O~%s N~%s Z~%s L~%s " % (call, board, rt, date, name, zipcode, town)))
        msys.append(msys_line(call, name, town, zipcode, board, date))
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

    # Merges: the newer lines of the same length as those they replace, and
    # shorter or longer by up to 20 bytes.
    merge_station(out, "w", rng, calls, homes, big_text, lambda r: (r.choice(NAMES), r.choice(NAMES)))

    def other_lengths(r):
        old = r.randint(1, 21)
        return "X" * old, "Y" * max(1, old + r.randint(-20, 20))

    merge_station(out, "w-lengths", rng, calls, homes, big_text, other_lengths)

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
    served_messages(out, homes, big_text)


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
        text = update_message(rng, homes, stations, n)
        parts.append(text)
        length += len(text)
        n += 1
    d = station(out, "updates")
    write(os.path.join(d, "HLOOKUP.ZQ"), lookup)
    write(os.path.join(d, "UPDATES.TXT"), "".join(parts))


def update_message(rng, homes, stations, n, sign="BENCH", lines=100):
    """Message |n| of an update file: its R: line and headers, then |lines|
    update lines."""
    block = ["R:%s/0400Z @:%s #:%d" % (yymmdd(rng, 2020, 2024), rng.choice(homes)[0] + rng.choice(homes)[1], n),
             "From: WP@%s" % rng.choice(homes)[0], "To: WP@%s" % sign, "Subject: WP Update", ""]
    block += update_lines(rng, stations, lines)
    block += ["/EX", ""]
    return "\r\n".join(block) + "\r\n"


def update_lines(rng, stations, n=100):
    """|n| update lines of a WP update message, the stations sent again and
    again, one in fifty with a newer date."""
    lines = []
    for _ in range(n):
        st = rng.choice(stations)
        if rng.random() < 0.02:
            st[2] = yymmdd(rng, 2013, 2024)
        kind = rng.choices("UGI", [0.4, 0.5, 0.1])[0]
        lines.append("On %s %s/%s @ %s zip %s %s %s" % (st[2], st[0], kind, st[1], st[4], st[3], st[5]))
    return lines


def served_messages(out, homes, lookup, size=50 * 1024 * 1024):
    """The message file a board hands plovan-wp serve: 50 MB of messages in
    the import form, WP updates of 100 lines from the neighbours (two or three
    R: lines each, the stations sent again and again), and every tenth
    message one to WP with query lines (a callsign, a miss, a wildcard)."""
    rng = random.Random(SEED + 2)
    calls = Calls(rng)
    stations = []
    for _ in range(20000):
        board, rt = rng.choice(homes)
        stations.append([calls.next(), board + rt, yymmdd(rng, 1992, 2012), rng.choice(NAMES + ["?"]),
                         rng.choice(["%05d" % rng.randint(1000, 99999), "?"]), rng.choice(TOWNS + ["?"])])
    parts, length, n = [], 0, 0
    while length < size:
        text = served_message(rng, homes, stations, calls, n, n % 10 == 9)
        parts.append(text)
        length += len(text)
        n += 1
    d = station(out, "serve")
    write(os.path.join(d, "HLOOKUP.ZQ"), lookup)
    write(os.path.join(d, "MESSAGES.TXT"), "".join(parts))


def served_message(rng, homes, stations, calls, n, query, sign="BENCH", lines=100):
    """Message |n| of a served message file: two or three R: lines, then
    query lines (a callsign, a miss, a wildcard) when |query|, else a WP
    update of |lines| update lines from the bottom R: line's board."""
    routes = ["R:%s/%02d%02dZ @:%s [%s] Z:%05d #:%d" % (yymmdd(rng, 2020, 2024), rng.randint(0, 23),
                                                       rng.randint(0, 59), b + rt, rng.choice(TOWNS),
                                                       rng.randint(1000, 99999), n)
              for b, rt in (rng.choice(homes) for _ in range(rng.randint(2, 3)))]
    sender = routes[-1].split("@:")[1].split(".")[0]
    if query:
        block = ["SP WP @ %s < %s" % (sign, rng.choice(stations)[0]), "query"] + routes + [
            "%s ?" % rng.choice(stations)[0], "%s QTH?" % calls.next(), "%s* ?" % rng.choice(stations)[0][:4]]
    else:
        block = ["SP WP @ %s < %s $%d_%s" % (sign, sender, n, sender), "WP Update"] + routes + [""]
        block += update_lines(rng, stations, lines)
    block.append("/EX")
    return "\r\n".join(block) + "\r\n"


if __name__ == "__main__":
    main(sys.argv[1])
