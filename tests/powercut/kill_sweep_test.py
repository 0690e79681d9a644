#!/usr/bin/env python3
"""The kill sweep: a whole U, W, import-updates, export -o (with its state)
and serve (with its replies) run on a
small station where replacements happen, killed with SIGKILL before each of its file operations
in turn (strace injects the kill at that call, which then does not run).
After each kill the next job runs (W from a directory without WP files): no
temporary file may be left anywhere in the station, and every WP file must
be one whole version it had during the run, and so must every file of the
station's state beside the WP directory (WP*.ST).

  kill_sweep_test.py PLOVAN_HEADLESS PLOVAN_WP
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import crash_states  # noqa: E402
import power_cut_test  # noqa: E402
import station  # noqa: E402

NEXT_JOB = ["k:W", "l:NOSUCH\\", "k: "]


def file_operations(log):
    """(syscall, its count so far) of every file operation after the
    start-up; one that failed (a merge candidate that is not there) is no
    moment of its own."""
    ops, counts, started = [], {}, False
    for line in open(log):
        m = re.match(r"^\d+\s+(\w+)\(.*\)\s+=\s+(-?\d+)", line)
        if not m:
            continue
        name = m.group(1)
        counts[name] = counts.get(name, 0) + 1
        started = started or name == "chdir"
        if started and name != "chdir" and int(m.group(2)) >= 0:
            ops.append((name, counts[name]))
    return ops


def main():
    headless = os.path.abspath(sys.argv[1])
    programs = (headless, os.path.abspath(sys.argv[2]))
    scratch = tempfile.mkdtemp(prefix="plovan-killsweep-")
    st, log = os.path.join(scratch, "station"), os.path.join(scratch, "trace")
    failed = passed = 0
    try:
        for job in ("U", "W", "import-updates", "export -o", "serve"):
            shutil.rmtree(st, ignore_errors=True)
            station.make(st)
            before = crash_states.snapshot(st)
            power_cut_test.run_traced(programs, st, station.JOBS[job], log)
            versions = crash_states.Explorer(crash_states.Trace(before, os.path.join(st, "WP"), log)).versions
            ops = file_operations(log)
            faults = []
            for name, nth in ops:
                shutil.rmtree(st)
                station.make(st)
                run = subprocess.run(["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + name,
                                      "-e", "inject=%s:error=EIO:signal=KILL:when=%d" % (name, nth),
                                      ] + station.command(*programs, st, station.JOBS[job]),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if run.returncode == 0:
                    faults.append("before %s #%d: the run was not killed" % (name, nth))
                subprocess.run([headless, "run", st] + NEXT_JOB, check=True, stdout=subprocess.DEVNULL)
                for root, _, files in os.walk(st):
                    # The temporary of the station's own state is replaced by its
                    # next write, which the menu's job does not make.
                    faults += ["before %s #%d: %s left" % (name, nth, f) for f in files
                               if f.upper().endswith(".~TMP") and not crash_states.STATE_NAME.match(f)]
                now = crash_states.snapshot(st)
                for path, kept in versions.items():
                    if now.get(path) not in kept:
                        faults.append("before %s #%d: %s is %s" % (name, nth, os.path.basename(path),
                                                                   crash_states.describe(now.get(path))))
            print("%s: %d kills, %s" % (job, len(ops), "no temporary left, every WP file whole" if not faults
                                        else "FAULTS"))
            for f in faults[:10]:
                print("  " + f)
            failed += bool(faults)
            passed += not faults
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
