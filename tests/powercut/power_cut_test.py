#!/usr/bin/env python3
"""The power-cut test: each job (U, H, O then T and M, W, R, and
plovan-wp's import-updates, purge, check --fix, export -o with its state
and serve with its replies) runs on a fresh small
station under strace; crash_states judges every state a power cut could
leave of the WP files, under ext4's ordered model (a page written whole or
not) and under the model of disks of 512-byte sectors (any sector of a
write reached the disk or not). Then the same with fdatasync and fsync
turned into no-ops (no_sync.c, loaded before the C library): the
deliberately broken build renames without making its temporary durable,
and the test must find that.

  power_cut_test.py PLOVAN_HEADLESS PLOVAN_WP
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


MODELS = (("ext4-ordered", crash_states.PAGE), ("512-byte sectors", crash_states.SECTOR))


def run_traced(programs, st, tokens, log, preload=None):
    """Runs job |tokens| under strace; |programs| is (headless, plovan-wp).
    plovan-wp's check --fix ends with 1 when problems it cannot mend are left."""
    env = dict(os.environ)
    if preload:
        env["LD_PRELOAD"] = preload
    run = subprocess.run(["strace", "-f", "-qq", "-X", "raw", "-xx", "-s", "1000000", "-o", log, "-e",
                          "trace=" + TRACED] + station.command(*programs, st, tokens),
                         env=env, stdout=subprocess.DEVNULL)
    if run.returncode not in (0, 1):
        raise SystemExit("%s ended with %d" % (" ".join(tokens), run.returncode))


def faults_of(programs, scratch, job, preload=None):
    """The faults of |job| under each model, and its count of file operations."""
    st = os.path.join(scratch, "station")
    shutil.rmtree(st, ignore_errors=True)
    station.make(st)
    before = crash_states.snapshot(st)
    log = os.path.join(scratch, "trace")
    run_traced(programs, st, station.JOBS[job], log, preload)
    trace = crash_states.Trace(before, os.path.join(st, "WP"), log)
    return {model: crash_states.Explorer(trace, unit).faults() for model, unit in MODELS}, len(trace.events)


def main():
    programs = (os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    scratch = tempfile.mkdtemp(prefix="plovan-powercut-")
    failed = passed = 0
    try:
        for job in station.JOBS:
            by_model, n = faults_of(programs, scratch, job)
            for model, faults in by_model.items():
                print("%-14s %-16s %4d file operations: %s" % (
                    job, model, n, "every power cut leaves every WP file whole" if not faults else "FAULTS"))
                for f in faults:
                    print("  " + f)
                failed += bool(faults)
                passed += not faults
        no_sync = os.path.join(scratch, "no_sync.so")
        subprocess.run(["cc", "-shared", "-fPIC", "-o", no_sync, os.path.join(HERE, "no_sync.c")], check=True)
        for job in ("U", "W", "import-updates", "export -o", "serve"):
            for model, faults in faults_of(programs, scratch, job, no_sync)[0].items():
                # A cut within the run, not only one after it.
                faults = [f for f in faults if "once the run has ended" not in f]
                print("%-14s %-16s without fdatasync: %s" % (job, model, faults[0] if faults else "NOTHING FOUND"))
                failed += not faults
                passed += bool(faults)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
