#!/usr/bin/env python3
"""plovan-wp stats --svg on a station whose WP files are 10%, 86% and 99%
full: the picture parses as XML, has a bar for each file, marks the two over
85% and says the way out (the MASTER format and check --fix)."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

PLOVAN_WP = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else 'build/plovan-wp'
SVG = '{http://www.w3.org/2000/svg}'
CAPACITY = 2000


def wp_file(call, size):
    line = ('C~%s Q~K1BBS.#NEB.MA.USA.NA O~950601 N~JOE \r\n' % call).encode()
    content = line * (size // len(line))
    return content + b'x' * (size - len(content))


class StatsSvg(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='plovan-wp-svg.')
        self.addCleanup(shutil.rmtree, self.dir)
        os.mkdir(os.path.join(self.dir, 'WP'))
        with open(os.path.join(self.dir, 'PARMS.ZQ'), 'wb') as f:
            f.write(b';ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = %d\r\n' % CAPACITY)
        for name, percent in (('0A.WP', 10), ('0B.WP', 86), ('0C.WP', 99)):
            with open(os.path.join(self.dir, 'WP', name), 'wb') as f:
                f.write(wp_file('K1A' + name[1], CAPACITY * percent // 100))

    def test_the_picture_parses_and_marks_the_two_files_over_85_percent_with_the_remedy(self):
        r = subprocess.run([PLOVAN_WP, '-C', self.dir, 'stats', '--svg', 'FULL.SVG'], capture_output=True,
                           timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        root = ET.parse(os.path.join(self.dir, 'FULL.SVG')).getroot()
        self.assertEqual(root.tag, SVG + 'svg')
        groups = root.iter(SVG + 'g')
        files = {g.find(SVG + 'text').text: 'marked' in g.get('class').split() for g in groups}
        self.assertEqual(files, {'0A.WP': False, '0B.WP': True, '0C.WP': True})
        texts = [''.join(t.itertext()) for t in root.iter(SVG + 'text')]
        self.assertIn('86% over 85%', texts)
        self.assertIn('99% over 85%', texts)
        remedy = ' '.join(''.join(t.itertext()) for t in root.iter(SVG + 'text') if t.get('class') == 'remedy')
        self.assertIn('MASTER format', remedy)
        self.assertIn('plovan-wp check --fix', remedy)
        # The terminal's table says the same in text bars.
        out = subprocess.run([PLOVAN_WP, '-C', self.dir, 'stats'], capture_output=True, timeout=30,
                             check=True).stdout.decode()
        self.assertIn('0B.WP  86% [#################...]  1720 of 2000 bytes\n', out)
        self.assertIn('0C.WP  99% [###################.]  1980 of 2000 bytes\n', out)
        self.assertNotIn('0A.WP  10%', out)


if __name__ == '__main__':
    unittest.main()
