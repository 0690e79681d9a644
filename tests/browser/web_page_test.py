#!/usr/bin/env python3
"""The web page of export --format html in a real browser (headless
Chromium through the DevTools protocol): made from the demo station, with
two hostile entries added, and from a station of 30,000 entries. Each case
checks what a person would see against what plovan-wp find says, that no
request leaves the page and that the page's policy refused nothing, and
keeps a screenshot under the build directory."""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

PLOVAN_WP = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else 'build/plovan-wp'
BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else 'build'
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, 'scripts'))
import headless_chromium  # noqa: E402
import plovan_files  # noqa: E402

SHOTS = os.path.join(BUILD, 'browser-screenshots')
HOSTILE = [  # callsign, name, QTH: each must show as this text and run nothing
    ('K1EVL', '<script>window.__pwned=1</script>', '"><img src=x onerror="window.__pwned=2">'),
    ('K2EVM', '</script><script>window.__pwned=3</script>', 'it\'s "quoted" & <b>bold</b>'),
]
HOSTILE_LINES = ['C~%s Q~W1ABC.#NEB.MA.USA.NA O~991231 N~%s L~%s ' % h for h in HOSTILE]

VISIBLE = "Array.prototype.map.call(document.querySelectorAll('#rows tr'), function (tr) {" \
          " return Array.prototype.map.call(tr.cells, function (td) { return td.textContent; }); })"
CHUNK = 200  # the rows the page draws at a time, as the reader scrolls


def wp(station, *words):
    return subprocess.run([PLOVAN_WP, '-C', station, *words], capture_output=True, timeout=120)


def found(station, *words):
    r = wp(station, 'find', *words, '--format', 'csv')
    if r.returncode == 1:
        return []
    assert r.returncode == 0, r.stderr
    return [(row['callsign'], row['file']) for row in csv.DictReader(io.StringIO(r.stdout.decode(), newline=''))]


def searched(station, text):
    """The callsigns find gives for the page's search |text|: the callsign,
    the home board, a route element, the ZIP or the QTH holding it."""
    hits = set()
    for words in ((text,), ('--bbs', text), ('--route', text), ('--zip', text), ('--qth', text)):
        hits.update(found(station, *words))
    return sorted(call for call, _ in hits)


def date_order(yymmdd):
    """The filing step's order of dates: 00 to 80 after 81 to 99; 000000 and
    a date that is not six digits older than every date."""
    if len(yymmdd) != 6 or not yymmdd.isdigit() or yymmdd == '000000':
        return 0
    year = int(yymmdd[:2])
    return (2000 + year if year <= 80 else 1900 + year) * 10000 + int(yymmdd[2:])


class PageCases:
    """The cases every page is held to; a subclass makes the station."""
    search = 'W1*'
    pdf = False  # the page printed into a PDF too
    address_search = 'NEB'

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='plovan-web-page.')
        cls.station = os.path.join(cls.dir, 'station')
        cls.make_station(cls.station)
        r = wp(cls.station, 'export', '--format', 'html', '-o', 'WP.HTML')
        assert r.returncode == 0, r.stderr
        cls.page = 'file://' + os.path.join(cls.station, 'WP.HTML')
        os.makedirs(SHOTS, exist_ok=True)
        cls.browser = headless_chromium.Chromium(width=1100, height=900)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.dir, ignore_errors=True)

    def setUp(self):
        self.browser.screen(1100, 900)
        self.browser.requests.clear()

    def tearDown(self):
        # Nothing but the page itself was asked for, and its policy refused
        # nothing: its own script and style ran, nothing else tried to.
        self.assertEqual({url.split('#')[0] for url in self.browser.requests}, {self.page})
        self.assertEqual(self.browser.evaluate('window.__violations'), [])

    def shot(self, case):
        self.browser.screenshot(os.path.join(SHOTS, '%s-%s.png' % (self.name, case)))

    def visible(self):
        """The entries the search keeps, in their order, after checking that
        the rows on the screen are the first of them."""
        kept = self.browser.evaluate('plovanShown()')
        self.assertEqual(self.browser.evaluate(VISIBLE), kept[:CHUNK])
        return kept

    def test_shows_every_entry_find_shows_and_their_count(self):
        self.browser.open(self.page)
        every = found(self.station)
        self.assertEqual(sorted(row[0] for row in self.visible()), sorted(call for call, _ in every))
        self.assertEqual(self.browser.evaluate("document.getElementById('count').textContent"),
                         '%d entries' % len(every))
        self.shot('every-entry')
        # Scrolled to the end of the rows, the next ones come.
        if len(every) > CHUNK:
            self.browser.evaluate("document.getElementById('more').scrollIntoView()")
            self.browser.evaluate('new Promise(function (done) { setTimeout(done, 200); })')
            self.assertEqual(self.browser.evaluate("document.querySelectorAll('#rows tr').length"),
                             min(2 * CHUNK, len(every)))

    def test_typing_into_the_search_keeps_what_find_matches_and_puts_it_in_the_address(self):
        self.browser.open(self.page)
        self.browser.click('#q')
        self.browser.type_text(self.search)
        calls = sorted(row[0] for row in self.visible())
        expected = searched(self.station, self.search)
        self.assertTrue(expected)
        self.assertEqual(calls, expected)
        self.assertEqual(self.browser.evaluate('location.hash'), '#q=' + urllib.parse.quote(self.search, safe='*'))
        self.assertEqual(self.browser.evaluate("document.getElementById('count').textContent"),
                         '%d of %d entries' % (len(expected), len(found(self.station))))
        self.shot('search-typed')

    def test_the_address_fills_the_search(self):
        self.browser.open(self.page + '#q=' + urllib.parse.quote(self.address_search))
        self.assertEqual(self.browser.evaluate("document.getElementById('q').value"), self.address_search)
        self.assertEqual(sorted(row[0] for row in self.visible()), searched(self.station, self.address_search))
        self.shot('search-from-address')
        # A new address typed over it searches again.
        self.browser.evaluate("location.hash = '#q=K%2A'")
        self.browser.evaluate('new Promise(function (done) { setTimeout(done, 50); })')
        self.assertEqual(self.browser.evaluate("document.getElementById('q').value"), 'K*')
        self.assertEqual(sorted(row[0] for row in self.visible()), searched(self.station, 'K*'))

    def test_a_click_on_a_heading_sorts_dates_in_date_order_and_texts_alike(self):
        self.browser.open(self.page)
        self.browser.click('#wp th:nth-child(3) button')
        dates = [date_order(row[2]) for row in self.visible()]
        self.assertEqual(dates, sorted(dates))
        self.shot('sorted-by-date')
        self.browser.click('#wp th:nth-child(3) button')
        dates = [date_order(row[2]) for row in self.visible()]
        self.assertEqual(dates, sorted(dates, reverse=True))
        self.browser.click('#wp th:nth-child(1) button')
        calls = [row[0] for row in self.visible()]
        self.assertEqual(calls, sorted(calls))
        self.assertEqual(len(calls), len(found(self.station)))

    def test_reads_on_a_phone_and_in_print(self):
        self.browser.open(self.page)
        self.browser.screen(390, 844, mobile=True)
        # No column runs off the side of the phone's screen.
        self.assertLessEqual(self.browser.evaluate('document.documentElement.scrollWidth'), 390)
        self.shot('phone')
        self.browser.screen(1100, 900, media='print')
        self.assertEqual(self.browser.evaluate("getComputedStyle(document.querySelector('.search')).display"),
                         'none')
        self.shot('print')
        if self.pdf:
            self.browser.pdf(os.path.join(SHOTS, '%s-print.pdf' % self.name))
        # On paper every entry the search keeps, not the first rows alone.
        self.browser.evaluate("dispatchEvent(new Event('beforeprint'))")
        self.assertEqual(self.browser.evaluate("document.querySelectorAll('#rows tr').length"),
                         len(found(self.station)))


class DemoStationPage(PageCases, unittest.TestCase):
    name = 'demo'
    pdf = True

    @staticmethod
    def make_station(station):
        shutil.copytree(os.path.join(ROOT, 'examples', 'station'), station)
        for words in (('run', '--quiet', 'U'), ('import-updates', '--quiet', 'UPDATE.TXT')):
            r = wp(station, *words)
            assert r.returncode == 0, r.stderr
        for (call, _, _), line in zip(HOSTILE, HOSTILE_LINES):
            with open(os.path.join(station, 'WP', '0' + call[-1] + '.WP'), 'ab') as f:
                f.write(line.encode() + b'\r\n')

    def test_a_hostile_name_or_qth_shows_as_its_text_and_runs_nothing(self):
        self.browser.open(self.page)
        rows = {row[0]: row for row in self.visible()}
        for call, name, qth in HOSTILE:
            self.assertEqual((rows[call][3], rows[call][5]), (name, qth))
        self.assertIsNone(self.browser.evaluate('window.__pwned'))
        self.assertEqual(self.browser.evaluate("document.querySelectorAll('img, b').length"), 0)
        self.assertEqual(self.browser.evaluate("document.scripts.length"), 2)  # the data and the page's own
        self.browser.click('#q')
        self.browser.type_text('K?EV*')
        self.assertEqual(sorted(row[0] for row in self.visible()), ['K1EVL', 'K2EVM'])
        self.shot('hostile')

    def test_the_search_matches_as_finds_wildcard_rule_on_every_case_of_its_table(self):
        self.browser.open(self.page)
        with open(os.path.join(ROOT, 'tests', 'wp', 'wildcard_cases.txt'), encoding='utf-8') as f:
            cases = [line.rstrip('\n').split('\t') for line in f if line.strip('\n') and not line.startswith('#')]
        for pattern, text, expected in cases:
            with self.subTest(pattern=pattern, text=text):
                self.assertEqual(self.browser.evaluate('plovanWildcardMatch(%s, %s)' % (json.dumps(pattern), json.dumps(text))),
                                 expected == 'yes')


class ThirtyThousandEntriesPage(PageCases, unittest.TestCase):
    name = '30000'
    address_search = '0210?'

    @staticmethod
    def make_station(station):
        plovan_files.sample_station(station, 30000, extra_lines=HOSTILE_LINES)



if __name__ == '__main__':
    unittest.main()
