"""The bytes of a station's files, for the scripts and the end-to-end tests:
the 96-byte records of the board's user file and the WP file naming rule of
the two capacity formats."""

import os
import struct

RECORD = 96
# Offset and width of each text field of a user record (a count byte, then
# the text area).
TEXTS = {"call": (4, 6), "name": (14, 20), "board": (35, 6), "zip": (46, 10)}
# The bucket digit of a callsign's second-to-last character: a range of
# character codes each.
BUCKETS = ((48, 57, "0"), (65, 66, "1"), (67, 69, "2"), (70, 72, "3"), (73, 75, "4"),
           (76, 78, "5"), (79, 81, "6"), (82, 84, "7"), (85, 87, "8"), (88, 122, "9"))


def user_record(call, name="", board="", zip_code="", flags=0, stamp=0):
    """One user record; stamp counts 2-second steps from 1 January 1981.
    Raises ValueError when a text is wider than its area."""
    out = bytearray(RECORD)
    for key, value in zip(("call", "name", "board", "zip"), (call, name, board, zip_code)):
        at, width = TEXTS[key]
        data = value.encode("latin-1")
        if len(data) > width:
            raise ValueError("%s %r is wider than %d" % (key, value, width))
        out[at] = len(data)
        out[at + 1:at + 1 + len(data)] = data
    struct.pack_into("<h", out, 59, flags)
    struct.pack_into("<i", out, 64, stamp)
    return bytes(out)


def wp_file_name(call, small=False):
    """The WP file of a callsign in the MASTER/LARGE format ("1C.WP"), or
    None when its second-to-last character falls in no bucket; with |small|,
    the SMALL format's, whose digit is always 0 ("0C.WP")."""
    c = ord(call[-2])
    for lo, hi, digit in BUCKETS:
        if lo <= c <= hi:
            return ("0" if small else digit) + call[-1] + ".WP"
    return None


def sample_station(station, entries, seed=29, sign='W1BBS', extra_lines=()):
    """A MASTER/LARGE station of |entries| generated entries (and the entry
    lines |extra_lines|) in |station|: PARMS.ZQ, WP\\ with each line in the
    WP file its callsign names; the board |sign| has its own entry. Returns
    the callsigns."""
    import random
    rnd = random.Random(seed)
    routes = ['#NEB.MA.USA.NA', '#WMA.MA.USA.NA', '#WNY.NY.USA.NA', '#EPA.PA.USA.NA', '#NCA.CA.USA.NA',
              '#SCA.CA.USA.NA', '#ON.CAN.NA', '#ABC.DE.USA.NA', '#NTX.TX.USA.NA', '#MI.USA.NA']
    boards = ['%s%d%s' % (rnd.choice(['W', 'K', 'N', 'KB', 'WA']), rnd.randrange(10),
                          ''.join(rnd.choice('ABCDEFGHIJKLMNOPQRSTUVWXYZ') for _ in range(3))) + '.' +
              rnd.choice(routes) for _ in range(200)]
    names = ['JOE', 'ANN', 'HIRAM', 'Kate', 'BILL', 'Zoe', 'MARIA', 'TOM', 'LI', 'OLGA', 'PETE', 'SUE']
    towns = ['Boston MA', 'Newington CT', 'Buffalo NY', 'Manchester NH', 'Erie PA', 'San Jose CA', 'Toronto ON',
             'Dover DE', 'Austin TX', 'Lansing MI', '']
    lines = ['C~%s Q~%s O~950601 E~ N~CLUB Z~02101 L~Boston MA ' % (sign, sign + '.#NEB.MA.USA.NA')]
    calls = {sign}
    while len(calls) < entries + 1:
        call = '%s%d%s' % (rnd.choice(['W', 'K', 'N', 'KA', 'KB', 'WA', 'WB', 'VE', 'N0', 'AA']), rnd.randrange(10),
                           ''.join(rnd.choice('ABCDEFGHIJKLMNOPQRSTUVWXYZ') for _ in range(rnd.choice((2, 3)))))
        if call in calls or wp_file_name(call) is None:
            continue
        calls.add(call)
        year = rnd.randrange(1985, 2027)
        date = '%02d%02d%02d' % (year % 100, rnd.randrange(1, 13), rnd.randrange(1, 29))
        lines.append('C~%s Q~%s O~%s E~ N~%s Z~%05d L~%s ' % (call, rnd.choice(boards), date, rnd.choice(names),
                                                           rnd.randrange(100000), rnd.choice(towns)))
    lines.extend(extra_lines)
    os.makedirs(os.path.join(station, 'WP'), exist_ok=True)
    with open(os.path.join(station, 'PARMS.ZQ'), 'wb') as f:
        f.write(b';ZQWPAG_DIR = WP\\\r\n;WP_FILE_TYPE = M\r\n;WP_FILE_SIZE = 32000\r\nZQ_SIGN = %s\r\n' %
                sign.encode())
    files = {}
    for line in lines:
        call = line[2:line.index(' ')]
        files.setdefault(wp_file_name(call), []).append(line)
    for name, file_lines in files.items():
        with open(os.path.join(station, 'WP', name), 'wb') as f:
            f.write(''.join(l + '\r\n' for l in file_lines).encode('latin-1'))
    return sorted(calls)
