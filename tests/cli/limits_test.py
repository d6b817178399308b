#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""`vorlane-report` over hundreds of files under the limits a shell sets:
no thread can start (address space, processes per user), or a few file
descriptors are left. Each run, in text and in --json, gives byte for byte
the stdout, the stderr and the exit status of the run without limits: no
file fails because the program reads several at once.

Usage: limits_test.py VORLANE_REPORT SOURCE_DIR [text|json]
(both forms unless one is named)"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile

from mixed_files import mixed_files
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from testkit import SANITIZED, expect, finish  # noqa: E402

BIN, SOURCE = sys.argv[1], sys.argv[2]
FORMS = {"text": [], "json": ["--json"]}
FORMS = {name: FORMS[name] for name in sys.argv[3:] or FORMS}
# The process limit binds only users other than root.
NOBODY = 65534

# (what, limit, value, runs as nobody when root)
LIMITS = [
    ("ulimit -v 12000: no thread starts", resource.RLIMIT_AS, 12000 * 1024, False),
    ("one process per user: no thread starts", resource.RLIMIT_NPROC, 1, True),
    ("4 descriptors: one left for a file", resource.RLIMIT_NOFILE, 4, False),
    ("5 descriptors", resource.RLIMIT_NOFILE, 5, False),
    ("6 descriptors", resource.RLIMIT_NOFILE, 6, False),
]


def run(binary, form, files, limit=None):
    env = dict(os.environ)
    as_nobody = False
    if limit:
        _, which, value, nobody = limit
        as_nobody = nobody and os.geteuid() == 0
        # LeakSanitizer's check at exit needs a thread of its own.
        if SANITIZED and which == resource.RLIMIT_NPROC:
            env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"

    def limited():
        if limit:
            resource.setrlimit(which, (value, value))

    return subprocess.run([binary] + form + ["--"] + files, capture_output=True, timeout=120, env=env,
                          preexec_fn=limited, user=NOBODY if as_nobody else None,
                          group=NOBODY if as_nobody else None, extra_groups=[] if as_nobody else None)


def same(got, want):
    return (got.returncode, got.stdout, got.stderr) == (want.returncode, want.stdout, want.stderr)


def address_space(kb):
    return ("ulimit -v %d" % kb, resource.RLIMIT_AS, kb * 1024, False)


def least_limit(binary, form, files, want):
    """The least limit on address space (KB), in steps of 100 KB, under
    which the run is as without limits: no thread starts there."""
    low, high = 1024, 1024 * 1024
    while high - low > 100:
        middle = (low + high) // 2
        if same(run(binary, form, files, address_space(middle)), want):
            high = middle
        else:
            low = middle
    return high


def thread_start_bands(least):
    """The limits around where each thread the program may start would have
    just room for its stack, in steps narrower than the band (about 50 KB
    here) where it would start with no memory of its own."""
    stack = resource.getrlimit(resource.RLIMIT_STACK)[0]
    stack = (stack if stack != resource.RLIM_INFINITY else 8 << 20) // 1024
    cpus = len(os.sched_getaffinity(0))
    # Files in the page cache are scanned on at most four threads.
    threads = min(cpus, 4)
    return [kb for k in range(1, threads + 1) for kb in range(least + k * stack - 1024, least + k * stack + 1024, 20)]


def large_report():
    """A file whose report is about 786 KB: twelve text frames of 65,534
    characters, each field a letter of its own."""
    sys.path.insert(0, os.path.join(SOURCE, "samples"))
    from id3_bytes import AUDIO_FRAME, V2_HEADER, frame
    ids = b"TRCK TENC WXXX TCOP TOPE TCOM TCON COMM TYER TALB TPE1 TIT2".split()
    return V2_HEADER + b"".join(frame(i, b"\0" + bytes([65 + k]) * 65533) for k, i in enumerate(ids)) + AUDIO_FRAME


# The lines that end a run as a whole.
RUN_ENDS = ("vorlane-report: out of memory", "vorlane-report: terminate called without an active exception")


def lost_reports(got):
    """Whether the run left a file unreported without a line of its own: a
    run may end as a whole only before its first report."""
    lines = got.stderr.decode(errors="replace").splitlines()
    if not got.stdout and len(lines) == 1 and (got.returncode == 127 or lines[0] in RUN_ENDS):
        return False  # nothing could start, and the loader or the program said so
    return any(line in RUN_ENDS or not line.endswith(": out of memory") for line in lines)


def large_reports(binary, work):
    """Large reports under limits on address space: a failure costs at most
    the report of the file at hand, and a report's room is given back before
    the next file."""
    path = os.path.join(work, "large.mp3")
    with open(path, "wb") as f:
        f.write(large_report())
    os.chmod(path, 0o644)
    # Enough files for every scanning thread, and a small one among them.
    files = [path] * 40 + [os.path.join(SOURCE, "samples", "sample.mp3")] + [path] * 30
    for name, form in FORMS.items():
        want = run(binary, form, files)
        expect(want.returncode == 0 and not want.stderr, "%s, large reports without limits: status %d"
              % (name, want.returncode))
        least = least_limit(binary, form, files, want)
        lost, differ = [], []
        for kb in range(least - 4096, least + 12 * 1024, 512):
            got = run(binary, form, files, address_space(kb))
            if lost_reports(got):
                lost.append("%d: %s" % (kb, got.stderr.decode(errors="replace")[-100:].strip()))
            if kb >= least and not same(got, want):
                differ.append("%d: status %d" % (kb, got.returncode))
        expect(not lost, "%s, large reports: reports lost: %s" % (name, "; ".join(lost[:5])))
        expect(not differ, "%s, large reports above ulimit -v %d: %s" % (name, least, "; ".join(differ[:5])))
        print("%-8s %-40s %s" % (name, "large reports, ulimit -v %d to %d" % (least - 4096, least + 12 * 1024),
                                 "as without limits from %d, each failure the file's own" % least
                                 if not lost and not differ else "FAILS"))
    if "json" not in FORMS:
        return
    # Two large files: where the first reports, so does the second.
    given_back = []
    for kb in range(6 * 1024, 16 * 1024, 128):
        got = run(binary, ["--json"], [path, path], address_space(kb))
        reported = [b'"error"' not in line for line in got.stdout.splitlines()]
        if reported[:1] == [True] and reported != [True, True]:
            given_back.append("%d: %r" % (kb, got.stderr[-100:]))
    expect(not given_back, "the second of two large files fails where the first reported: %s" % given_back[:3])


def thread_room_steps(least):
    """Limits from the least up to a GiB above it, where the threads start
    one by one, each with the room it is given."""
    return list(range(least, least + 1024 * 1024, 16 * 1024))


def main():
    work = tempfile.mkdtemp()
    try:
        os.chmod(work, 0o755)
        # A copy that nobody may run, wherever the build folder is.
        binary = os.path.join(work, "vorlane-report")
        shutil.copy(BIN, binary)
        files = mixed_files(SOURCE, work, 300)
        if len(os.sched_getaffinity(0)) < 2:
            print("note: one CPU, so even the runs without limits scan on one thread")
        if not SANITIZED:
            large_reports(binary, work)
        for name, form in FORMS.items():
            want = run(binary, form, files)
            expect(want.returncode == 1 and want.stdout and want.stderr,
                  "%s without limits: status %d" % (name, want.returncode))
            for limit in LIMITS:
                if SANITIZED and limit[1] == resource.RLIMIT_AS:
                    continue  # the sanitizers reserve terabytes of address space
                if SANITIZED and limit[1] == resource.RLIMIT_NOFILE:
                    # UndefinedBehaviorSanitizer tests that memory can be read
                    # through a pipe of its own; without a descriptor for it,
                    # it reports every virtual call as a bad type.
                    continue
                got = run(binary, form, files, limit)
                what = "%s, %s" % (name, limit[0])
                expect(got.returncode == want.returncode, "%s: status %d" % (what, got.returncode))
                expect(got.stdout == want.stdout, "%s: stdout differs" % what)
                if not expect(got.stderr == want.stderr, "%s: stderr differs" % what):
                    sys.stdout.write(got.stderr.decode(errors="replace")[:2000])
                print("%-8s %-40s status %d, %d + %d bytes: %s" % (
                    name, limit[0], got.returncode, len(got.stdout), len(got.stderr),
                    "as without limits" if same(got, want) else "DIFFERS"))
            if SANITIZED:
                continue  # the sanitizers reserve terabytes of address space
            least = least_limit(binary, form, files, want)
            # Below that, nothing or only some files fit: the loader or the
            # program says so in a line, and the run fails rather than dies.
            short = []
            for kb in range(1024, least, 50):
                got = run(binary, form, files, address_space(kb))
                lines = got.stderr.splitlines()
                if got.returncode not in (1, 127) or not lines or (got.returncode == 127 and len(lines) != 1):
                    short.append("%d: status %d, %s" % (kb, got.returncode,
                                                        got.stderr.decode(errors="replace")[-100:].strip()))
            expect(not short, "%s: with too little memory, %s" % (name, "; ".join(short[:5])))
            print("%-8s %-40s %d limits: %s" % (name, "ulimit -v 1024 to %d" % least, len(range(1024, least, 50)),
                                               "each ends with a line" if not short else "%d DIE" % len(short)))
            # A thread starts only with room for its stack, its arena and
            # its files beside the writing thread's: no file fails for want
            # of what another thread holds.
            for band, what in ((thread_start_bands(least), "by thread"), (thread_room_steps(least), "by 16 MiB")):
                differ = []
                for kb in band:
                    got = run(binary, form, files, address_space(kb))
                    if not same(got, want):
                        differ.append("%d: status %d, %s" % (kb, got.returncode,
                                                             got.stderr.decode(errors="replace")[-100:].strip()))
                expect(not differ, "%s: under ulimit -v %s" % (name, "; ".join(differ[:5])))
                print("%-8s %-40s %d limits: %s" % (name, "ulimit -v %d to %d, %s" % (band[0], band[-1], what),
                                                   len(band),
                                                   "as without limits" if not differ else "%d DIFFER" % len(differ)))
    finally:
        shutil.rmtree(work)


main()
finish()
