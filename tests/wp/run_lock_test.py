#!/usr/bin/env python3
"""plovan-wp run as a process: the WP directory's lock (status 3 with
--no-wait while another process holds it, a wait otherwise), two runs
started together that never lose an entry, a stop signal between two
entries, and the log file."""
import fcntl
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PLOVAN_WP = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else 'build/plovan-wp'


def lookup_lines(prefix, count):
    """A lookup file of |count| boards whose callsigns end in A, so that all
    of them are filed in one WP file (0A.WP)."""
    return ''.join(f'{prefix}{n:03d}A'.ljust(8) + '.#ABC.DE.USA.NA\r\n' for n in range(count))


class Station:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix='plovan-wp-test.')
        os.mkdir(os.path.join(self.dir, 'WP'))
        self.write('PARMS.ZQ', ';ZQWPAG_DIR = WP\\\r\nH_LOOKUP_FILE = HLOOKUP.ZQ\r\nUSER_FILE = USER.ZQ\r\n')

    def write(self, name, text):
        with open(os.path.join(self.dir, name), 'wb') as f:
            f.write(text.encode('latin-1'))

    def read(self, name):
        path = os.path.join(self.dir, name)
        if not os.path.exists(path):
            return b''
        with open(path, 'rb') as f:
            return f.read()

    def start(self, *words):
        return subprocess.Popen([PLOVAN_WP, '-C', self.dir, *words], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)

    def run(self, *words):
        return subprocess.run([PLOVAN_WP, '-C', self.dir, *words], capture_output=True, timeout=60)

    def remove(self):
        shutil.rmtree(self.dir)


class Lock(unittest.TestCase):
    def setUp(self):
        self.station = Station()
        self.station.write('A.ZQ', lookup_lines('W', 5))
        self.addCleanup(self.station.remove)

    def hold_lock(self):
        fd = os.open(os.path.join(self.station.dir, 'WP'), os.O_RDONLY | os.O_DIRECTORY)
        fcntl.flock(fd, fcntl.LOCK_EX)
        return fd

    def test_a_run_without_waiting_ends_with_status_3_naming_the_directory(self):
        fd = self.hold_lock()
        try:
            r = self.station.run('run', '--no-wait', 'O', 'A.ZQ', 'H')
        finally:
            os.close(fd)
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertIn(b'another run holds the WP directory WP\\', r.stderr)
        self.assertEqual(r.stdout, b'')
        self.assertEqual(os.listdir(os.path.join(self.station.dir, 'WP')), [])

    def test_a_run_waits_for_the_lock_and_then_files(self):
        fd = self.hold_lock()
        run = self.station.start('run', 'O', 'A.ZQ', 'H')
        time.sleep(0.5)
        self.assertIsNone(run.poll(), 'the run did not wait for the lock')
        self.assertEqual(self.station.read('WP/0A.WP'), b'')
        os.close(fd)
        out, err = run.communicate(timeout=30)
        self.assertEqual(run.returncode, 0, err)
        self.assertEqual(self.station.read('WP/0A.WP').count(b'\r\n'), 5)

    def test_a_waiting_run_says_so_at_once(self):
        fd = self.hold_lock()
        try:
            run = self.station.start('run', 'O', 'A.ZQ', 'H')
            ready, _, _ = select.select([run.stderr], [], [], 10)
            self.assertTrue(ready, 'nothing said while waiting')
            self.assertEqual(run.stderr.readline(),
                             b'plovan-wp: waiting for another run to free the WP directory WP\\\n')
            self.assertIsNone(run.poll())
        finally:
            os.close(fd)
        out, err = run.communicate(timeout=30)
        self.assertEqual(run.returncode, 0, err)

    def test_wait_seconds_bounds_the_wait_and_ends_with_status_3(self):
        fd = self.hold_lock()
        try:
            r = self.station.run('run', '--wait', '0.3', 'O', 'A.ZQ', 'H')
        finally:
            os.close(fd)
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertEqual(r.stderr, b'plovan-wp: waiting for another run to free the WP directory WP\\\n'
                                   b'plovan-wp: another run holds the WP directory WP\\\n')
        self.assertEqual(os.listdir(os.path.join(self.station.dir, 'WP')), [])
        bad = self.station.run('run', '--wait', 'soon', 'O', 'A.ZQ', 'H')
        self.assertEqual(bad.returncode, 64, bad.stderr)

    def test_no_file_is_created_for_the_lock(self):
        r = self.station.run('run', 'O', 'A.ZQ', 'H')
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(os.listdir(os.path.join(self.station.dir, 'WP'))), ['0A.WP'])
        self.assertEqual(sorted(os.listdir(self.station.dir)), ['A.ZQ', 'PARMS.ZQ', 'WP'])

    def test_a_stop_signal_while_waiting_ends_the_run(self):
        fd = self.hold_lock()
        try:
            run = self.station.start('run', 'O', 'A.ZQ', 'H')
            time.sleep(0.3)
            run.send_signal(signal.SIGTERM)
            run.communicate(timeout=10)
        finally:
            os.close(fd)
        self.assertEqual(run.returncode, 128 + signal.SIGTERM)
        self.assertEqual(self.station.read('WP/0A.WP'), b'')


class TwoRuns(unittest.TestCase):
    def test_two_runs_started_together_never_lose_an_entry(self):
        for attempt in range(15):
            station = Station()
            try:
                station.write('A.ZQ', lookup_lines('K', 60))
                station.write('B.ZQ', lookup_lines('N', 60))
                runs = [station.start('run', '--quiet', 'O', name, 'H') for name in ('A.ZQ', 'B.ZQ')]
                for run in runs:
                    out, err = run.communicate(timeout=60)
                    self.assertEqual(run.returncode, 0, err)
                filed = set(re.findall(rb'C~(\S+) ', station.read('WP/0A.WP')))
                wanted = {f'{p}{n:03d}A'.encode() for p in 'KN' for n in range(60)}
                self.assertEqual(wanted - filed, set(), f'lost on attempt {attempt}')
                self.assertEqual(station.read('WP/0A.WP').count(b'\r\n'), 120)
            finally:
                station.remove()


class Stop(unittest.TestCase):
    def test_sigterm_ends_the_run_between_two_entries(self):
        station = Station()
        self.addCleanup(station.remove)
        station.write('A.ZQ', lookup_lines('W', 400) + lookup_lines('K', 400))
        run = station.start('run', 'O', 'A.ZQ', 'H')
        # Once the first entries are filed (in memory), the run is stopped;
        # its end writes them.
        seen = []
        while sum(line.startswith(b'Filed in') for line in seen) < 5:
            line = run.stdout.readline()
            if not line:
                break
            seen.append(line)
        run.send_signal(signal.SIGTERM)
        out, err = run.communicate(timeout=30)
        out = b''.join(seen) + out
        if run.returncode == 0:
            self.skipTest('the run ended before the signal came')
        self.assertEqual(run.returncode, 128 + signal.SIGTERM, err)
        content = station.read('WP/0A.WP')
        lines = content.split(b'\r\n')
        self.assertEqual(lines[-1], b'', 'the last line is cut')
        for line in lines[:-1]:
            self.assertRegex(line, rb'^C~[WK]\d{3}A Q~[WK]\d{3}A\.#ABC\.DE\.USA\.NA O~810101 $')
        self.assertIn(b'stopped by signal', err)
        self.assertRegex(out.splitlines()[-1], rb'^plovan-wp: run O A\.ZQ: \d+ added, 0 replaced, 0 unchanged, 0 rejected$')
        self.assertLess(len(lines) - 1, 800)
        added = int(re.search(rb': (\d+) added', out.splitlines()[-1]).group(1))
        self.assertEqual(len(lines) - 1, added, 'every entry filed is on the disk')


class Log(unittest.TestCase):
    def test_the_log_holds_every_line_and_the_summary_with_their_times(self):
        station = Station()
        self.addCleanup(station.remove)
        station.write('A.ZQ', lookup_lines('W', 2))
        station.write('run.log', 'an older run\n')
        r = station.run('run', '--quiet', '--log', os.path.join(station.dir, 'run.log'), 'O', 'A.ZQ', 'H')
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, b'plovan-wp: run O A.ZQ: 2 added, 0 replaced, 0 unchanged, 0 rejected\n')
        log = station.read('run.log').decode().splitlines()
        self.assertEqual(log[0], 'an older run')
        stamp = r'\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d '
        for line in log[1:]:
            self.assertRegex(line, '^' + stamp)
        texts = [re.sub('^' + stamp, '', line) for line in log[1:]]
        self.assertIn('Checking C~W000A', texts)
        self.assertEqual(texts[-1], 'plovan-wp: run O A.ZQ: 2 added, 0 replaced, 0 unchanged, 0 rejected')


if __name__ == '__main__':
    unittest.main()
