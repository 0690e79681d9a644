"""Every state a power cut could leave of a station's WP files (and of the
files of its state beside them, WP*.ST), from a
recording of one run's file operations (strace -X raw -xx), judged file by
file: each WP file must be one whole version it had during the run (or
before it), never empty, torn or missing where it was not, and when the run
has ended (the menu is back) exactly its last version.

The model is ext4's ordered data mode, as crash-state explorers of
applications take it:
- metadata operations (create, unlink, rename, exchange, truncate) reach the
  disk in the order they were made; a power cut keeps some prefix of them,
  at least all those before the last fsync of a directory;
- the data a write put in a file since that file's last fsync or fdatasync
  may be absent, page by page (4 KB): each page of the file holds one of the
  contents it had since then (the writes to it up to some point), whatever
  the other pages and the metadata hold; data may reach the disk before the
  metadata of operations made before it;
- fsync or fdatasync of a file makes all its data so far durable.

Disks that report 512-byte logical blocks may tear a 4 KB page: under the
second model (unit SECTOR) each 512-byte sector of the data stands for
itself, so a write may reach the disk as any of its sectors, the rest as
above.
"""

import itertools
import os
import random
import re

PAGE = 4096
SECTOR = 512
O_CREAT, O_TRUNC, O_DIRECTORY = 0x40, 0x200, 0x10000
O_ACCMODE = 0x3
RENAME_EXCHANGE = 0x2
AT_FDCWD = -100
AT_REMOVEDIR = 0x200
META = ("create", "unlink", "rename", "exchange", "trunc")
WP_NAME = re.compile(r"^[0-9].\.WP$", re.IGNORECASE)
STATE_NAME = re.compile(r"^WP[A-Z]+\.ST(\.~TMP)?$")
JUDGED_STATE = re.compile(r"^WP[A-Z]+\.ST$")
CALL = re.compile(r"^(\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+|0x[0-9a-f]+)")
MAX_CHOICES = 512


def snapshot(station):
    """Every regular file under |station|: its real path and bytes."""
    out = {}
    for root, _, files in os.walk(os.path.realpath(station)):
        for f in files:
            p = os.path.join(root, f)
            if os.path.isfile(p) and not os.path.islink(p):
                with open(p, "rb") as fh:
                    out[p] = fh.read()
    return out


def unhex(arg):
    body = arg[1:arg.rindex('"')]
    return bytes.fromhex(body.replace("\\x", ""))


class Trace:
    """The events of one run, in order, and the real timeline of names."""

    def __init__(self, before, wp_dir, log):
        """|before| is snapshot() of the station taken before the run."""
        self.wp_dir = os.path.realpath(wp_dir)
        self.events = []
        self.outside = []  # operations that changed something outside the WP directory
        self.initial = {}  # path -> inode
        self.contents = {}  # inode -> initial bytes
        self.next_ino = 1
        for path, data in before.items():
            self.contents[self.next_ino] = data
            self.initial[path] = self.next_ino
            self.next_ino += 1
        self._parse(log)

    def _station_state(self, path):
        """The exchange's own state (WPORIGIN.ST, WPSERVED.ST, WPBID.ST) in
        the station's directory beside the WP directory, replaced all or
        nothing as the WP files are."""
        return os.path.dirname(path) == os.path.dirname(self.wp_dir) and STATE_NAME.match(os.path.basename(path))

    def _path(self, dirfd, arg, cwd, fds):
        name = unhex(arg).decode("latin-1")
        base = cwd if dirfd == AT_FDCWD else fds[dirfd][1]
        return os.path.normpath(os.path.join(base, name))

    def _emit(self, kind, *args, path=None):
        if path is not None and kind != "sync" and not path.startswith(self.wp_dir + os.sep) \
                and not self._station_state(path):
            self.outside.append((kind, path))
        self.events.append((kind,) + args)

    def _parse(self, log):
        ns = dict(self.initial)
        cwd, fds = os.getcwd(), {}
        with open(log) as f:
            for line in f:
                m = CALL.match(line)
                if not m:
                    continue
                name, args, ret = m.group(2), m.group(3).split(", "), int(m.group(4), 0)
                if ret < 0:
                    continue
                if name == "chdir":
                    cwd = os.path.normpath(os.path.join(cwd, unhex(args[0]).decode("latin-1")))
                elif name in ("open", "openat"):
                    dirfd, at = (AT_FDCWD, 0) if name == "open" else (int(args[0], 0), 1)
                    path, flags = self._path(dirfd, args[at], cwd, fds), int(args[at + 1], 0)
                    if flags & O_DIRECTORY or os.path.isdir(path):
                        fds[ret] = ("dir", path)
                        continue
                    if path not in ns:
                        if not flags & O_CREAT:
                            fds[ret] = ("other", path)  # a library or such, only read
                            continue
                        ns[path] = self.next_ino
                        self.contents[self.next_ino] = b""
                        self.next_ino += 1
                        self._emit("create", path, ns[path], path=path)
                    elif flags & O_TRUNC:
                        self._emit("trunc", ns[path], 0, path=path)
                    fds[ret] = ("file", path, ns[path])
                elif name == "close":
                    fds.pop(int(args[0], 0), None)
                elif name in ("pwrite64", "write"):
                    fd = fds.get(int(args[0], 0))
                    if fd is None or fd[0] != "file":
                        continue
                    if name == "write":
                        raise SystemExit("a write() at the file offset is not modelled: " + line)
                    data = unhex(args[1])[:ret]
                    self._emit("write", fd[2], int(args[-1], 0), data, path=fd[1])
                elif name == "ftruncate":
                    fd = fds[int(args[0], 0)]
                    self._emit("trunc", fd[2], int(args[1], 0), path=fd[1])
                elif name in ("rename", "renameat", "renameat2"):
                    if name == "rename":
                        a, b, flags = self._path(AT_FDCWD, args[0], cwd, fds), self._path(AT_FDCWD, args[1], cwd, fds), 0
                    else:
                        a = self._path(int(args[0], 0), args[1], cwd, fds)
                        b = self._path(int(args[2], 0), args[3], cwd, fds)
                        flags = int(args[4], 0) if len(args) > 4 else 0
                    if flags & RENAME_EXCHANGE:
                        ns[a], ns[b] = ns[b], ns[a]
                        self._emit("exchange", a, b, path=b)
                    else:
                        ns[b] = ns.pop(a)
                        self._emit("rename", a, b, path=b)
                    if not a.startswith(self.wp_dir + os.sep) and not self._station_state(a):
                        self.outside.append(("rename", a))
                elif name in ("unlink", "unlinkat"):
                    if name == "unlink":
                        path, flags = self._path(AT_FDCWD, args[0], cwd, fds), 0
                    else:
                        path, flags = self._path(int(args[0], 0), args[1], cwd, fds), int(args[2], 0)
                    if flags & AT_REMOVEDIR:
                        continue
                    ns.pop(path, None)
                    self._emit("unlink", path, path=path)
                elif name in ("fsync", "fdatasync"):
                    fd = fds.get(int(args[0], 0))
                    if fd is None:
                        continue
                    if fd[0] == "dir":
                        self._emit("barrier")
                    elif fd[0] == "file":
                        self._emit("sync", fd[2])


def apply_meta(ns, event):
    kind = event[0]
    if kind == "create":
        ns[event[1]] = event[2]
    elif kind == "unlink":
        ns.pop(event[1], None)
    elif kind == "rename":
        ns[event[2]] = ns.pop(event[1])
    elif kind == "exchange":
        ns[event[1]], ns[event[2]] = ns[event[2]], ns[event[1]]


def put(content, event):
    if event[0] == "write":
        off, data = event[2], event[3]
        if off > len(content):
            content.extend(b"\0" * (off - len(content)))
        content[off:off + len(data)] = data
    elif event[0] == "trunc":
        del content[event[2]:]
        content.extend(b"\0" * (event[2] - len(content)))


def pieces(event, unit=PAGE):
    """A write cut at the boundaries of |unit| bytes: (unit number, write) pairs."""
    _, ino, off, data = event
    out, at = [], 0
    while at < len(data):
        page = (off + at) // unit
        n = min(len(data) - at, (page + 1) * unit - (off + at))
        out.append((page, ("write", ino, off + at, data[at:at + n])))
        at += n
    return out


class Explorer:
    def __init__(self, trace, unit=PAGE):
        """|unit|: the bytes a power cut keeps or loses together (PAGE or SECTOR)."""
        self.t = trace
        self.unit = unit
        ev = trace.events
        self.n = len(ev)
        self.meta_at = [i for i, e in enumerate(ev) if e[0] in META]
        self.meta_no = {i: j for j, i in enumerate(self.meta_at)}
        self.barriers = [i for i, e in enumerate(ev) if e[0] == "barrier"]
        self.by_ino = {}
        for i, e in enumerate(ev):
            if e[0] in ("write", "trunc", "sync"):
                self.by_ino.setdefault(e[1], []).append(i)
        self.versions = self._timeline()
        self.rng = random.Random(17)

    def _wp(self, path):
        """A file judged: a WP file, or a file of the station's own state
        beside the WP directory (WP*.ST), replaced as the WP files are."""
        if os.path.dirname(path) == os.path.dirname(self.t.wp_dir) and JUDGED_STATE.match(os.path.basename(path)):
            return True
        return os.path.dirname(path) == self.t.wp_dir and WP_NAME.match(os.path.basename(path))

    def _timeline(self):
        ns, content = dict(self.t.initial), {i: bytearray(c) for i, c in self.t.contents.items()}
        names = {p for p in ns if self._wp(p)} | {e[1] for e in self.t.events if e[0] == "create" and self._wp(e[1])}
        names |= {e[2] for e in self.t.events if e[0] in ("rename", "exchange") and self._wp(e[2])}
        versions = {p: {bytes(content[ns[p]]) if p in ns else None} for p in names}
        for e in self.t.events:
            if e[0] in ("write", "trunc"):
                put(content[e[1]], e)
            else:
                apply_meta(ns, e)
            for p in names:
                versions[p].add(bytes(content[ns[p]]) if p in ns else None)
        self.final = {p: (bytes(content[ns[p]]) if p in ns else None) for p in names}
        return versions

    def _choices(self, per_page):
        pages = sorted(per_page)
        sizes = [len(per_page[p]) + 1 for p in pages]
        total = 1
        for s in sizes:
            total *= s
        if total <= MAX_CHOICES:
            for combo in itertools.product(*[range(s) for s in sizes]):
                yield dict(zip(pages, combo))
            return
        full = {p: len(per_page[p]) for p in pages}
        yield {p: 0 for p in pages}
        yield dict(full)
        for p in pages:
            for c in range(len(per_page[p]) + 1):
                yield {**full, p: c}
                yield {**{q: 0 for q in pages}, p: c}
        for _ in range(200):
            yield {p: self.rng.randrange(s) for p, s in zip(pages, sizes)}

    def contents_of(self, ino, m, k_lo, k_hi):
        """Every content inode |ino| may hold after a cut at a point k in
        [k_lo, k_hi] that kept the first |m| metadata operations."""
        mine = self.by_ino.get(ino, [])
        syncs = [i for i in mine if self.t.events[i][0] == "sync"]
        starts = [-1] + syncs
        out = set()
        for e, s in enumerate(starts):
            end = syncs[e] if e < len(syncs) else self.n
            if end < k_lo or s >= k_hi:
                continue  # no cut point lies in this stretch
            k_max = min(end, k_hi)
            base = bytearray(self.t.contents[ino])
            per_page, late = {}, []
            for i in mine:
                ev = self.t.events[i]
                if ev[0] == "sync" or i >= k_max:
                    continue
                if i < s:
                    put(base, ev)
                elif ev[0] == "trunc":
                    if self.meta_no[i] < m:
                        late.append((i, None, ev))
                else:
                    for page, piece in pieces(ev, self.unit):
                        per_page.setdefault(page, []).append((i, piece))
            for choice in self._choices(per_page):
                kept = list(late)
                for page, c in choice.items():
                    kept += [(i, page, piece) for i, piece in per_page[page][:c]]
                content = bytearray(base)
                for _, _, ev in sorted(kept, key=lambda x: x[0]):
                    put(content, ev)
                out.add(bytes(content))
        return out

    def faults(self, limit=10):
        found = []
        for kind, path in self.t.outside[:limit]:
            found.append("%s changed %s, outside the WP directory" % (kind, path))
        ns = dict(self.t.initial)
        names = sorted(self.versions)
        n_meta = len(self.meta_at)
        seen = set()
        for m in range(n_meta + 1):
            if m > 0:
                apply_meta(ns, self.t.events[self.meta_at[m - 1]])
            k_lo = self.meta_at[m - 1] + 1 if m > 0 else 0
            # The cut comes before the first directory sync that would have
            # made metadata operation m durable.
            k_hi = next((b for b in self.barriers if b > (self.meta_at[m] if m < n_meta else self.n)), self.n)
            for p in names:
                ino = ns.get(p)
                states = {None} if ino is None else self.contents_of(ino, m, k_lo, k_hi)
                for state in states:
                    if state not in self.versions[p] and (p, state) not in seen:
                        seen.add((p, state))
                        found.append("%s: a cut after %d of %d metadata operations (events %d to %d) leaves %s" % (
                            os.path.basename(p), m, n_meta, k_lo, k_hi, describe(state)))
                        if len(found) >= limit:
                            return found
        return found + self._not_durable_at_the_end(limit - len(found))

    def _not_durable_at_the_end(self, limit):
        """The run has ended: a cut now must leave every WP file at its last
        version, whatever of the metadata after the last directory sync was
        kept."""
        n_meta = len(self.meta_at)
        last = max(self.barriers, default=-1)
        m_min = sum(1 for i in self.meta_at if i < last)
        ns = dict(self.t.initial)
        for i in self.meta_at[:m_min]:
            apply_meta(ns, self.t.events[i])
        found = []
        for m in range(m_min, n_meta + 1):
            if m > m_min:
                apply_meta(ns, self.t.events[self.meta_at[m - 1]])
            for p in sorted(self.versions):
                ino = ns.get(p)
                states = {None} if ino is None else self.contents_of(ino, m, self.n, self.n)
                for state in states:
                    if state != self.final[p] and len(found) < limit:
                        found.append("%s: a cut once the run has ended leaves %s, not its last version (%s)" % (
                            os.path.basename(p), describe(state), describe(self.final[p])))
        return found


def describe(state):
    if state is None:
        return "no file"
    if not state:
        return "an empty file"
    if b"\0" in state:
        return "%d bytes with zero bytes in them" % len(state)
    return "%d bytes ending %r" % (len(state), state[-40:])
