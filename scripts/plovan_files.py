"""The bytes of a station's files, for the scripts and the end-to-end tests:
the 96-byte records of the board's user file and the WP file naming rule of
the two capacity formats."""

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
