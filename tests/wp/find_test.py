#!/usr/bin/env python3
"""plovan-wp find as a process: wildcards in any case, each filter, CSV and
JSON that python's csv and json modules read back, exit status 1 when
nothing matches, and no file written or created."""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PLOVAN_WP = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else 'build/plovan-wp'

WP_FILES = {
    '0W.WP': b'C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 N~HIRAM Z~06111 L~Newington, "CT" \r\n'
             b'C~K1AW Q~K1BBS.#WMA.MA.USA.NA O~990101 \r\n',
    '0C.WP': b'C~KB2ABC Q~KB2DEF.#WNY.NY.USA.NA O~101010 E~x N~BILL Z~14201 \r\n'
             b'C~N0ABC Q~N0BBS O~850101 N~\x81NTE \r\n',
    '0A.WP': b'not an entry\r\n',
}
FIELDS = ['callsign', 'home_bbs', 'route', 'date', 'name', 'zip', 'location', 'extra', 'file']


class Find(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='plovan-wp-find.')
        self.addCleanup(shutil.rmtree, self.dir)
        os.mkdir(os.path.join(self.dir, 'WP'))
        with open(os.path.join(self.dir, 'PARMS.ZQ'), 'wb') as f:
            f.write(b';ZQWPAG_DIR = WP\\\r\n')
        for name, content in WP_FILES.items():
            with open(os.path.join(self.dir, 'WP', name), 'wb') as f:
                f.write(content)
        self.before = self.snapshot()

    def snapshot(self):
        files = {}
        for root, _, names in os.walk(self.dir):
            for name in names:
                path = os.path.join(root, name)
                st = os.stat(path)
                with open(path, 'rb') as f:
                    files[path] = (f.read(), st.st_mtime_ns)
        return files

    def find(self, *words):
        r = subprocess.run([PLOVAN_WP, '-C', self.dir, 'find', *words], capture_output=True, timeout=30)
        self.assertEqual(self.snapshot(), self.before, 'find changed or created a file')
        return r

    def callsigns(self, *words):
        r = self.find(*words, '--format', 'csv')
        if r.returncode == 1:
            return []
        self.assertEqual(r.returncode, 0, r.stderr)
        return sorted(row['callsign'] for row in csv.DictReader(io.StringIO(r.stdout.decode(), newline='')))

    def test_patterns_and_filters_select_the_entries(self):
        cases = [
            ((), ['K1AW', 'KB2ABC', 'N0ABC', 'W1AW']),
            (('w1aw',), ['W1AW']),
            (('*aw',), ['K1AW', 'W1AW']),
            (('?1A?',), ['K1AW', 'W1AW']),
            (('K*C',), ['KB2ABC']),
            (('--bbs', 'w1abc'), ['W1AW']),
            (('--bbs', 'W1ABC.*'), []),
            (('--route', 'MA'), ['K1AW', 'W1AW']),
            (('--route', '#W*'), ['K1AW', 'KB2ABC']),
            (('--route', 'USA.NA'), []),
            (('--zip', '1420?'), ['KB2ABC']),
            (('--name', 'h*'), ['W1AW']),
            (('*', '--route', 'MA', '--bbs', 'K*'), ['K1AW']),
            (('W*', '--zip', '14201'), []),
        ]
        for words, expected in cases:
            with self.subTest(words=words):
                self.assertEqual(self.callsigns(*words), expected)

    def test_csv_is_read_back_with_its_quotes(self):
        r = self.find('W1AW', '--format', 'csv')
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = list(csv.reader(io.StringIO(r.stdout.decode(), newline='')))
        self.assertEqual(rows[0], FIELDS)
        self.assertEqual(rows[1], ['W1AW', 'W1ABC', '#NEB.MA.USA.NA', '950601', 'HIRAM', '06111',
                                   'Newington, "CT"', '', 'WP\\0W.WP'])

    def test_json_is_read_back_with_the_same_keys(self):
        r = self.find('--format', 'json')
        self.assertEqual(r.returncode, 0, r.stderr)
        entries = json.loads(r.stdout.decode())
        self.assertEqual(len(entries), 4)
        for entry in entries:
            self.assertEqual(list(entry), FIELDS)
        kb = next(e for e in entries if e['callsign'] == 'KB2ABC')
        self.assertEqual(kb['extra'], 'x')
        self.assertEqual(kb['file'], 'WP\\0C.WP')
        # The code page's byte 0x81 is u with diaeresis.
        self.assertEqual(next(e for e in entries if e['callsign'] == 'N0ABC')['name'], '\u00fcNTE')

    def test_raw_writes_the_files_own_bytes(self):
        r = subprocess.run([PLOVAN_WP, '-C', self.dir, '--raw', 'find', 'N0ABC'], capture_output=True)
        self.assertIn(b'\x81NTE', r.stdout)

    def test_the_readable_form_has_one_line_an_entry_and_its_file(self):
        r = self.find('*AW')
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.decode().splitlines()
        self.assertEqual(len(lines), 3)
        self.assertTrue(lines[0].startswith('CALLSIGN'))
        self.assertTrue(all(line.endswith('WP\\0W.WP') for line in lines[1:]))

    def test_nothing_matched_is_status_1_with_no_output(self):
        r = self.find('ZZ9ZZZ')
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b'')

    def test_an_empty_wp_directory_creates_nothing(self):
        for name in WP_FILES:
            os.remove(os.path.join(self.dir, 'WP', name))
        self.before = self.snapshot()
        self.assertEqual(self.find().returncode, 1)


if __name__ == '__main__':
    unittest.main()
