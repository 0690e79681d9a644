"""The runs of scripts/compare-with: a fresh copy of a station laid out in a
directory, plovan-wp's command lines run in it, the real plovan driven in
tmux as a user types, and every file left afterwards."""

import os
import shlex
import shutil
import subprocess
import time

# The pane of the end-to-end tests: 80x25, no status row.
TMUX_CONF = "set -g default-terminal screen\nset -g status off\nset -g history-limit 100\n"
MENU_PROMPT = "Make from <R>eject"
TIMEOUT = 60


def snapshot(top):
    """Every file and directory under |top|: name to bytes (None for a
    directory, the target for a symbolic link)."""
    out = {}
    for d, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(d, name)
            rel = os.path.relpath(path, top)
            if os.path.islink(path):
                out[rel] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                out[rel + "/"] = None
            else:
                with open(path, "rb") as f:
                    out[rel] = f.read()
    return out


def lay_out(station, top):
    """A fresh copy of |station|'s files in |top|: bytes a file, None a
    directory, ("link", TARGET) a symbolic link."""
    shutil.rmtree(top, ignore_errors=True)
    os.makedirs(top)
    for name, data in station["files"].items():
        path = os.path.join(top, name)
        if data is None:
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if isinstance(data, tuple):
            os.symlink(data[1], path)
            continue
        with open(path, "wb") as f:
            f.write(data)


def environment(station, top):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8", "HOME": top, "TZ": "UTC"}
    env.update({k: v.replace("{station}", top) for k, v in station["env"].items()})
    return env


def run_job(build, station, top, commands):
    """Runs |commands| (plovan-wp command lines) in a fresh copy of the
    station: what each said and the files left."""
    lay_out(station, top)
    said = []
    for words in commands:
        try:
            p = subprocess.run([os.path.join(build, "plovan-wp")] + words, cwd=top, env=environment(station, top),
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
            said.append((p.stdout, p.stderr, p.returncode))
        except subprocess.TimeoutExpired:
            said.append((b"", b"", "timed out after 120 s"))
    return said, snapshot(top)


def pane_of(tmux):
    return tmux("capture-pane", "-p", "-t", "c")


def process(pid):
    """The state letter and the bytes read so far of |pid|, or None when it
    has ended."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open("/proc/%d/io" % pid) as f:
            rchar = next(line for line in f if line.startswith("rchar:"))
    except (OSError, StopIteration, IndexError):
        return None
    return None if state in "ZX" else (state, rchar)


def wait_quiet(tmux, pid, before):
    """Waits until plovan has read past |before| (its bytes read when the key
    was sent), waits for a key again and the pane holds still; the pane, or
    None when plovan has ended."""
    deadline = time.time() + TIMEOUT
    last, still = None, 0
    while time.time() < deadline:
        now = process(pid)
        if now is None:
            return None
        pane = pane_of(tmux)
        if now[1] != before and now[0] == "S" and pane == last:
            still += 1
            if still >= 3:
                return pane
        else:
            still = 0
        last = pane
        time.sleep(0.02)
    return "(no rest within %d s)\n%s" % (TIMEOUT, last)


def run_menu(build, station, top, env):
    """The menu's jobs of |station| typed into the real plovan in an 80x25
    tmux pane, one after the other in one session: the pane after each with
    every file then (and each screen that waited for a key on its way back
    to the menu, W's end or the error screen), and every file left after Q."""
    lay_out(station, top)
    work = os.path.dirname(top)
    conf = os.path.join(work, "tmux.conf")
    with open(conf, "w") as f:
        f.write(TMUX_CONF)
    socket = "plovan-compare-%d" % os.getpid()

    def tmux(*args):
        return subprocess.run(["tmux", "-u", "-L", socket, "-f", conf] + list(args), capture_output=True,
                              text=True, env=dict(os.environ, LANG="C.UTF-8")).stdout

    env = dict(env, TERM="screen")
    command = "exec env -i %s %s" % (" ".join(shlex.quote("%s=%s" % kv) for kv in sorted(env.items())),
                                     shlex.quote(os.path.join(build, "plovan")))
    panes = []
    try:
        tmux("new-session", "-d", "-s", "c", "-x", "80", "-y", "25", "-c", top, command)
        pid = int(tmux("display-message", "-p", "-t", "c", "#{pane_pid}").strip() or 0)
        pane = wait_quiet(tmux, pid, None)
        panes.append(("the opening menu", pane, None))
        for name, _, keys in station["jobs"]:
            if keys is None or pane is None:
                continue
            for key in keys:
                before = (process(pid) or (None, None))[1]
                if key.startswith("k:"):
                    tmux("send-keys", "-t", "c", key[2:].lower())
                else:
                    tmux("send-keys", "-t", "c", "-l", key[2:])
                    tmux("send-keys", "-t", "c", "Enter")
                pane = wait_quiet(tmux, pid, before)
            # A screen that waits for a key on the way back (W's end, the
            # error screen) is the job's last: a blank takes it on.
            for _ in range(5):
                if pane is None or MENU_PROMPT in pane:
                    break
                panes.append((name + ", waiting", pane, None))
                before = process(pid)[1] if process(pid) else None
                tmux("send-keys", "-t", "c", "Space")
                pane = wait_quiet(tmux, pid, before)
            panes.append((name, pane, snapshot(top)))
        if pane is not None:
            tmux("send-keys", "-t", "c", "q")
            deadline = time.time() + TIMEOUT
            while process(pid) is not None and time.time() < deadline:
                time.sleep(0.02)
    finally:
        tmux("kill-server")
    return panes, snapshot(top)
