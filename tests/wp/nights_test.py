#!/usr/bin/env python3
"""A week at three stations in a line, A - B - C, each night run by its
NIGHTLY.WP (serve its inbox, then export --changed --message -o into each
neighbour's file), the files carried to the neighbours' inboxes between the
nights as a board forwards them. The inboxes are never emptied, so every
night serves every message again. The clock stands still at each night's
02:30 (PLOVAN_CLOCK); one night is killed by strace at its first export.

  nights_test.py PLOVAN_WP
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from station_files import StationFiles

PLOVAN_WP = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else 'build/plovan-wp'

BOARDS = {'A': ('K1AAA', 'K1AAA.#EMA.MA.USA.NA'),
          'B': ('K2BBB', 'K2BBB.#NNJ.NJ.USA.NA'),
          'C': ('K3CCC', 'K3CCC.#EPA.PA.USA.NA')}
NEIGHBOURS = {'A': 'B', 'B': 'AC', 'C': 'B'}
UPDATE = re.compile(rb'^On (\d{6}) (\S+)/([UGI]) @ ')


class Station(StationFiles):
    def __init__(self, root, name):
        self.name = name
        self.call, address = BOARDS[name]
        self.dir = os.path.join(root, name)
        self.night = 1
        self.run_ok('init', '--ha', address, self.dir, directory=None)
        self.run_ok('run', '--quiet', 'H')  # the board's own entry, for its R: line
        steps = ['serve --quiet WPIN.TXT']
        for n in NEIGHBOURS[name]:
            call = BOARDS[n][0]
            steps.append('export --changed %s.ST --message WP@%s -o TO-%s.TXT' % (call, call, call))
        self.write('NIGHTLY.WP', ('\n'.join(steps) + '\n').encode())
        self.write('WPIN.TXT', b'')

    def run(self, *words, directory=True, stdin=None):
        env = dict(os.environ, PLOVAN_CLOCK='2027-01-%02dT02:30' % self.night)
        prefix = ['-C', self.dir] if directory else []
        return subprocess.run([PLOVAN_WP, *prefix, *words], input=stdin, capture_output=True, env=env, timeout=60)

    def run_ok(self, *words, directory=True):
        r = self.run(*words, directory=directory)
        if r.returncode != 0:
            raise AssertionError('%s %s: status %d\n%s%s' % (self.name, words, r.returncode,
                                                             r.stdout.decode(), r.stderr.decode()))
        return r

    def enter(self, call, day):
        """An update of one of this board's users, as its sysop files it."""
        self.write('NEW.TXT', b'On 2701%02d %s/U @ %s zip ? Ned ?\r\n' % (day, call.encode(),
                                                                           BOARDS[self.name][1].encode()))
        self.run_ok('import-updates', '--quiet', 'NEW.TXT')

    def entries(self):
        text = b''.join(self.read('WP/' + n) for n in sorted(os.listdir(self.path('WP'))))
        return {line.split(b' ')[0][2:].decode(): line for line in text.split(b'\r\n') if line.startswith(b'C~')}

    def files(self):
        out = {}
        for root, _, names in os.walk(self.dir):
            for n in names:
                with open(os.path.join(root, n), 'rb') as f:
                    out[os.path.relpath(os.path.join(root, n), self.dir)] = f.read()
        return out


def update_lines(messages):
    return [line for line in messages.split(b'\r\n') if UPDATE.match(line)]


class AWeekOfNights(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix='plovan-nights.')
        self.addCleanup(shutil.rmtree, self.root)
        self.st = {n: Station(self.root, n) for n in 'ABC'}
        # What each station's sysop entered, for the check that none comes back.
        self.own = {n: {BOARDS[n][0]} for n in 'ABC'}

    def night(self, n, stations='ABC'):
        for name in stations:
            s = self.st[name]
            s.night = n
            s.run_ok('nightly', '--quiet')

    def killed_night(self, n, name, before):
        """Station |name|'s night, killed (SIGKILL) at its first touch of file
        |before|."""
        s = self.st[name]
        s.night = n
        r = subprocess.run(['strace', '-f', '-qq', '-o', '/dev/null', '-P', s.path(before),
                            '-e', 'inject=all:signal=KILL', PLOVAN_WP, '-C', s.dir, 'nightly', '--quiet'],
                           capture_output=True, timeout=60, env=dict(os.environ, PLOVAN_CLOCK='2027-01-%02dT02:30' % n))
        self.assertIn(r.returncode, (-9, 128 + 9), r.stderr)

    def pick_up(self, sender):
        """The board forwards what a station wrote for each neighbour."""
        s = self.st[sender]
        for n in NEIGHBOURS[sender]:
            out = 'TO-%s.TXT' % BOARDS[n][0]
            if s.has(out):
                to = self.st[n]
                to.write('WPIN.TXT', to.read('WPIN.TXT') + s.read(out))
                os.remove(s.path(out))

    def enter(self, name, call, day):
        self.st[name].night = day
        self.st[name].enter(call, day)
        self.own[name].add(call)

    def test_a_week_passes_every_update_on_once_with_its_type_and_never_back(self):
        a, b, c = self.st['A'], self.st['B'], self.st['C']
        # Night 1: an update entered at A travels A, B, C in one night.
        self.enter('A', 'K1NEW', 1)
        for name in 'ABC':
            self.night(1, name)
            self.pick_up(name)
        self.assertIn('K1NEW', c.entries())
        # It reached C as the U line it was at A, though its home board is
        # not B's: the type passed on, and C keeps it for its own exports.
        self.assertIn(b'K1NEW/U @ K1AAA.#EMA.MA.USA.NA', c.read('WPIN.TXT'))
        self.assertIn(b'\nK1NEW 270101 K1AAA U K2BBB\n', c.read('WPORIGIN.ST'))

        # Night 2: a user of B asks; the inbox is served again every night.
        b.write('WPIN.TXT', b.read('WPIN.TXT') + b'SP WP < K2USR\r\nwhere\r\nK1NEW ?\r\n/EX\r\n')
        for name in 'ABC':
            self.night(2, name)
            self.pick_up(name)

        # Nights 3 and 4: nobody fetches A's file on night 3; night 4 adds
        # its message after the one still there.
        self.enter('A', 'K1TWO', 3)
        self.night(3, 'A')
        first = a.read('TO-K2BBB.TXT')
        self.night(3, 'BC')
        self.enter('A', 'K1SIX', 4)
        self.enter('C', 'K3NEW', 4)
        self.night(4, 'A')
        both = a.read('TO-K2BBB.TXT')
        self.assertTrue(both.startswith(first) and len(both) > len(first))
        self.assertEqual(both.count(b'\r\nWP Update\r\n'), 2)
        self.pick_up('A')
        self.night(4, 'B')
        self.pick_up('B')
        self.night(4, 'C')
        self.pick_up('C')
        for call in ('K1TWO', 'K1SIX'):
            self.assertIn(call, b.entries())

        # Night 5: B's night is killed between serve (C's K3NEW filed) and
        # the exports, as the first export reads its STATE.
        self.night(5, 'A')
        self.pick_up('A')
        self.killed_night(5, 'B', 'K1AAA.ST')
        self.assertIn('K3NEW', b.entries())
        self.assertFalse(b.has('TO-K1AAA.TXT'))
        self.night(5, 'C')
        self.pick_up('C')
        # Night 6: B's exports send what night 5 left, once.
        for name in 'ABC':
            self.night(6, name)
            self.pick_up(name)
        self.night(7, 'ABC')
        for name in 'ABC':
            self.pick_up(name)
        self.night(8, 'ABC')

        # Every update is everywhere.
        for s in self.st.values():
            self.assertTrue({'K1NEW', 'K1TWO', 'K1SIX', 'K3NEW', 'K1AAA', 'K2BBB', 'K3CCC'} <= set(s.entries()),
                            (s.name, sorted(s.entries())))
        # None went back to the board it came from, none came twice, and the
        # boards' users came as U lines.
        for name, s in self.st.items():
            lines = update_lines(s.read('WPIN.TXT'))
            self.assertEqual(len(lines), len(set(lines)), name)
            for line in lines:
                date, call, kind = UPDATE.match(line).groups()
                self.assertNotIn(call.decode(), self.own[name], (name, line))
                if call.decode() not in [v[0] for v in BOARDS.values()]:
                    self.assertEqual(kind, b'U', (name, line))
        # Each message of a board with a BID of its own.
        for name, s in self.st.items():
            bids = re.findall(rb'^SP \S+ @ \S+ < (\S+) \$(\S+)\r$', s.read('WPIN.TXT'), re.M)
            self.assertEqual(len(bids), len({bid for _, bid in bids}), name)
            for sender, bid in bids:
                self.assertTrue(bid.endswith(b'_' + sender) and len(bid) <= 12, bid)

        # Served every night, the query was answered once.
        replies = b.read('WPREPLY.TXT')
        self.assertEqual(replies.count(b'\r\nWP Reply\r\n'), 1, replies)
        self.assertRegex(replies.decode(), r'^SP K2USR < K2BBB \$W\w+_K2BBB\r\nWP Reply\r\n'
                                           r'On 270101 K1NEW @ K1AAA\.#EMA\.MA\.USA\.NA zip \? Ned \?\r\n/EX\r\n$')

        # The ledgers say what went where: what B filed on the night its
        # exports did not run went to A the next night, and never to C.
        to_a = b.run_ok('sent', 'K1AAA.ST').stdout.decode().splitlines()
        self.assertEqual([l for l in to_a if ' K3NEW/' in l][0].split(' ', 2)[::2],
                         ['270106', 'On 270104 K3NEW/U @ K3CCC.#EPA.PA.USA.NA zip ? Ned ?'])
        to_c = b.run_ok('sent', 'K3CCC.ST').stdout.decode().splitlines()
        self.assertFalse([l for l in to_c if ' K3NEW/' in l], to_c)
        self.assertTrue([l for l in to_c if l.startswith('270104 ') and ' K1SIX/U ' in l], to_c)
        self.assertRegex(to_c[-1], r'^plovan-wp: sent K3CCC\.ST: \d+ lines in \d+ messages$')

    def test_a_dry_run_shows_the_nights_message_and_changes_no_file(self):
        b = self.st['B']
        b.write('WPIN.TXT', b'SP WP @ K2BBB < K1AAA $104_K1AAA\r\nWP Update\r\n'
                            b'R:270101/0100Z @:K1AAA.#EMA.MA.USA.NA\r\n\r\n'
                            b'On 270101 K1NEW/U @ K1AAA.#EMA.MA.USA.NA zip ? Ned ?\r\n/EX\r\n')
        b.run_ok('serve', '--quiet', 'WPIN.TXT')
        before = b.files()
        r = b.run('export', '--changed', 'K3CCC.ST', '--message', 'WP@K3CCC', '-o', 'TO-K3CCC.TXT', '--dry-run')
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b'\r\nOn 270101 K1NEW/U @ K1AAA.#EMA.MA.USA.NA zip ? Ned ?\r\n', r.stdout)
        self.assertTrue(r.stdout.startswith(b'SP WP @ K3CCC < K2BBB $W'), r.stdout)
        self.assertEqual(b.files(), before)
        # The real export then writes what the dry run showed.
        b.run_ok('export', '--changed', 'K3CCC.ST', '--message', 'WP@K3CCC', '-o', 'TO-K3CCC.TXT')
        self.assertEqual(b.read('TO-K3CCC.TXT'), r.stdout)

    def test_an_export_to_a_pipe_closed_early_leaves_the_ledger_as_it_was(self):
        b = self.st['B']
        # More than a pipe holds, so that the export meets the pipe closed.
        letters = [bytes([65 + i // 676, 65 + i // 26 % 26, 65 + i % 26]) for i in range(3000)]
        lines = b''.join(b'On 270101 KB2%s/U @ K2BBB.#NNJ.NJ.USA.NA zip ? Ann ?\r\n' % t for t in letters)
        b.write('NEW.TXT', lines)
        r = b.run_ok('import-updates', '--quiet', '--most-new', '3000', 'NEW.TXT')
        self.assertIn(b' 3000 added,', r.stdout)
        # head reads one line and leaves: the rest meets a closed pipe.
        run = subprocess.run('"%s" -C "%s" export --changed K3CCC.ST | head -1' % (PLOVAN_WP, b.dir), shell=True,
                             capture_output=True, timeout=60, env=dict(os.environ, PLOVAN_CLOCK='2027-01-01T02:30'))
        self.assertEqual(run.stdout.count(b'\n'), 1)
        self.assertFalse(b.has('K3CCC.ST'))


if __name__ == '__main__':
    unittest.main()
