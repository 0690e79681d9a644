#!/usr/bin/env python3
"""plovan-wp export and import-updates as processes: the update lines of one
station read back into an empty one give the same entries, through a file
and through a pipe; the selections, and the CSV and JSON columns read back
by the csv and json modules."""
import csv
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from station_files import StationFiles

PLOVAN_WP = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else 'build/plovan-wp'

PARMS = ';ZQWPAG_DIR = WP\\\r\nH_LOOKUP_FILE = HLOOKUP.ZQ\r\nUSER_FILE = USER.ZQ\r\n'
LOOKUP = 'W1ABC   .#NEB.MA.USA.NA\r\n'

# Every field shape a WP file holds: a home board without a hierarchical
# address (first in its file), a name and a ZIP with blanks, a QTH with two
# blanks and a code page 437 letter, empty fields and an E~ field, no date,
# a line the merge rejects, dates on both sides of the century.
WP_0C = (b'C~K1ABC Q~W1ABC O~950101 N~ANN \r\n'
         b'C~W2ABC Q~W2XYZ.#NJ.USA.NOAM O~050101 N~MARY ANN Z~07 001 L~K\x94LN  AM RHEIN \r\n'
         b'C~N2ABC Q~N2XYZ.#NY.USA.NOAM O~991231 E~MORE N~ Z~ L~ \r\n'
         b'C~KB2ABC Q~W2XYZ.#NJ.USA.NOAM \r\n'
         b'C~ABCDEC Q~W2XYZ O~950101 \r\n')
WP_0Z = b'C~N0XYZ Q~N0XYZ.#ABC.DE.USA.NA O~810101 \r\n'

# What an empty station holds after reading the update lines back: a name
# or a ZIP to its first blank, as the merge and find read it.
# K1ABC's board, sent alone, comes back with its address from the lookup file.
BACK_0C = (b'C~K1ABC Q~W1ABC.#NEB.MA.USA.NA O~950101 N~ANN \r\n'
           b'C~W2ABC Q~W2XYZ.#NJ.USA.NOAM O~050101 N~MARY Z~07 L~K\x94LN  AM RHEIN \r\n'
           b'C~N2ABC Q~N2XYZ.#NY.USA.NOAM O~991231 \r\n')


class Station(StationFiles):
    def __init__(self, files=None):
        self.dir = tempfile.mkdtemp(prefix='plovan-wp-test.')
        os.mkdir(os.path.join(self.dir, 'WP'))
        self.write('PARMS.ZQ', PARMS.encode())
        self.write('HLOOKUP.ZQ', LOOKUP.encode())
        for name, content in (files or {}).items():
            self.write(name, content)

    def wp_files(self):
        return {n: self.read('WP/' + n) for n in sorted(os.listdir(self.path('WP')))}

    def run(self, *words, stdin=None):
        r = subprocess.run([PLOVAN_WP, '-C', self.dir, *words], input=stdin, capture_output=True, timeout=60)
        return r

    def remove(self):
        shutil.rmtree(self.dir)


class UpdateExchange(unittest.TestCase):
    def setUp(self):
        self.a = Station({'WP/0C.WP': WP_0C, 'WP/0Z.WP': WP_0Z})
        self.b = Station()
        self.addCleanup(self.a.remove)
        self.addCleanup(self.b.remove)

    def export(self, *words):
        r = self.a.run('export', *words)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, b'')
        return r.stdout

    def test_a_file_written_by_export_read_back_into_an_empty_station_gives_the_same_entries(self):
        r = self.a.run('export', '--type', 'U', '-o', self.a.path('wp.txt'))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, b'plovan-wp: export ' + self.a.path('wp.txt').encode() + b': 4 entries\n')
        r = self.b.run('import-updates', self.a.path('wp.txt'))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(r.stdout.endswith(b': 4 taken, 4 added, 0 replaced, 0 unchanged, 0 rejected, 0 passed over\n'), r.stdout)
        self.assertEqual(self.b.wp_files(), {'0C.WP': BACK_0C, '0Z.WP': WP_0Z})
        self.assertEqual(self.a.wp_files(), {'0C.WP': WP_0C, '0Z.WP': WP_0Z})

    def test_update_lines_piped_into_import_updates_give_the_same_entries(self):
        lines = self.export('--type', 'I', '--lf')
        self.assertNotIn(b'\r', lines)
        r = self.b.run('import-updates', '--quiet', '-', stdin=lines)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, b'plovan-wp: import-updates -: 4 taken, 4 added, 0 replaced, 0 unchanged, 0 rejected, '
                                   b'0 passed over\n')
        self.assertEqual(self.b.wp_files(), {'0C.WP': BACK_0C, '0Z.WP': WP_0Z})

    def test_update_lines_are_of_the_type_asked_for_else_of_what_the_data_says(self):
        # Without ZQ_SIGN no entry is this board's user: N0XYZ is a board's
        # own entry, the others are guesses.
        for words, letters in (((), 'GGGI'), (('--type', 'u'), 'UUUU'), (('--type', 'I'), 'IIII')):
            lines = self.export(*words).split(b'\r\n')
            self.assertEqual(lines.pop(), b'')
            self.assertEqual(len(lines), 4)
            for line, letter in zip(lines, letters):
                self.assertRegex(line.decode('latin-1'), r'^On \d{6} \S+/' + letter + r' @ \S+ zip \S+ \S+ .+$')
        # Guesses are not taken by default.
        r = self.b.run('import-updates', '--quiet', '-', stdin=self.export())
        self.assertIn(b': 1 taken, 1 added, 0 replaced, 0 unchanged, 0 rejected, 3 passed over', r.stdout)

    def csv_rows(self, *words):
        return list(csv.DictReader(io.StringIO(self.export('--format', 'csv', *words).decode('utf-8'), newline='')))

    def json_rows(self, *words):
        return json.loads(self.export('--format', 'json', *words).decode('utf-8'))

    def test_csv_and_json_hold_the_columns_of_find_for_the_same_entries(self):
        for rows in (self.csv_rows(), self.json_rows()):
            self.assertEqual([r['callsign'] for r in rows], ['K1ABC', 'W2ABC', 'N2ABC', 'N0XYZ'])
            # The values as find shows them: split as the merge splits a line.
            self.assertEqual(rows[1], {'callsign': 'W2ABC', 'home_bbs': 'W2XYZ', 'route': '#NJ.USA.NOAM',
                                       'date': '050101', 'name': 'MARY', 'zip': '07',
                                       'location': 'KöLN  AM RHEIN', 'extra': '', 'file': 'WP\\0C.WP'})
            self.assertEqual(rows[2]['extra'], 'MORE')
            self.assertEqual(rows[0]['route'], '')

    def test_since_keeps_entries_of_that_day_and_later_across_the_century(self):
        self.assertEqual([r['callsign'] for r in self.csv_rows('--since', '991231')], ['W2ABC', 'N2ABC'])
        self.assertEqual([r['callsign'] for r in self.json_rows('--since', '000101')], ['W2ABC'])
        lines = self.export('--since', '810102')
        self.assertEqual(len(lines.split(b'\r\n')), 4)

    def test_only_ha_keeps_home_boards_with_a_hierarchical_address(self):
        self.assertEqual([r['callsign'] for r in self.json_rows('--only-ha')], ['W2ABC', 'N2ABC', 'N0XYZ'])
        self.assertNotIn(b'K1ABC', self.export('--only-ha'))

    def test_a_stop_signal_ends_a_message_that_never_ends(self):
        run = subprocess.Popen([PLOVAN_WP, '-C', self.b.dir, 'import-updates', '-'], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        run.stdin.write(b'On 111120 W1AW/U @ W1AW.#CT.USA.NOAM zip ? ? ?\r\n')
        run.stdin.flush()
        time.sleep(0.3)
        run.send_signal(signal.SIGTERM)
        out, err = run.communicate(timeout=10)
        self.assertEqual(run.returncode, 128 + signal.SIGTERM, err)
        self.assertIn(b'stopped by signal 15', err)

    def test_a_bad_command_line_is_refused_with_status_64(self):
        for words in (('--since', '99123'), ('--type', 'X'), ('--format', 'xml'), ('extra',)):
            r = self.a.run('export', *words)
            self.assertEqual(r.returncode, 64, words)
            self.assertEqual(r.stdout, b'')


if __name__ == '__main__':
    unittest.main()
