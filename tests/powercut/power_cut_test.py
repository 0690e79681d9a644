#!/usr/bin/env python3
"""The power-cut test: each job (U, H, O then T and M, W, R) runs headless
on a fresh small station under strace; crash_states judges every state a
power cut could leave of the WP files. Then the same with fdatasync and
fsync turned into no-ops (no_sync.c, loaded before the C library): the
deliberately broken build renames without making its temporary durable,
and the test must find that.

  power_cut_test.py PLOVAN_HEADLESS
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import crash_states  # noqa: E402
import station  # noqa: E402

TRACED = "open,openat,creat,close,write,pwrite64,ftruncate,rename,renameat,renameat2,unlink,unlinkat,fsync,fdatasync,chdir"


def run_traced(headless, st, tokens, log, preload=None):
    env = dict(os.environ)
    if preload:
        env["LD_PRELOAD"] = preload
    subprocess.run(["strace", "-f", "-qq", "-X", "raw", "-xx", "-s", "1000000", "-o", log, "-e", "trace=" + TRACED,
                    headless, "run", st] + tokens, check=True, env=env, stdout=subprocess.DEVNULL)


def faults_of(headless, scratch, job, preload=None):
    st = os.path.join(scratch, "station")
    shutil.rmtree(st, ignore_errors=True)
    station.make(st)
    before = crash_states.snapshot(st)
    log = os.path.join(scratch, "trace")
    run_traced(headless, st, station.JOBS[job], log, preload)
    trace = crash_states.Trace(before, os.path.join(st, "WP"), log)
    explorer = crash_states.Explorer(trace)
    return explorer.faults(), len(trace.events)


def main():
    headless = os.path.abspath(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="plovan-powercut-")
    failed = 0
    try:
        for job in station.JOBS:
            faults, n = faults_of(headless, scratch, job)
            print("%-9s %4d file operations: %s" % (job, n, "every power cut leaves every WP file whole" if not faults
                                                       else "FAULTS"))
            for f in faults:
                print("  " + f)
            failed += bool(faults)
        no_sync = os.path.join(scratch, "no_sync.so")
        subprocess.run(["cc", "-shared", "-fPIC", "-o", no_sync, os.path.join(HERE, "no_sync.c")], check=True)
        for job in ("U", "W"):
            # A cut within the run, not only one after it.
            faults = [f for f in faults_of(headless, scratch, job, no_sync)[0] if "once the run has ended" not in f]
            print("%-9s without fdatasync: %s" % (job, faults[0] if faults else "NOTHING FOUND"))
            failed += not faults
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d passed, %d failed" % (len(station.JOBS) + 2 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
