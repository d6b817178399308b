#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""`vorlane-report` over hundreds of files under the limits a shell sets:
no thread can start (address space, processes per user), or a few file
descriptors are left. Each run, in text and in --json, gives byte for byte
the stdout, the stderr and the exit status of the run without limits: no
file fails because the program reads several at once.

Usage: limits_test.py VORLANE_REPORT SOURCE_DIR"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile

from mixed_files import mixed_files
from tally import check, finish

BIN, SOURCE = sys.argv[1], sys.argv[2]
SANITIZED = os.environ.get("VORLANE_SANITIZED") == "1"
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


def thread_start_band(binary, form, files, want):
    """The limits on address space (KB) from the least under which the run
    is as without limits (no thread starts) to where one thread has started
    with room to spare: the band where a thread starts with no memory of its
    own lies inside. Found for this build, in steps of 100 KB."""
    low, high = 1024, 1024 * 1024
    while high - low > 100:
        middle = (low + high) // 2
        if same(run(binary, form, files, address_space(middle)), want):
            high = middle
        else:
            low = middle
    stack = resource.getrlimit(resource.RLIMIT_STACK)[0]
    thread = (stack if stack != resource.RLIM_INFINITY else 8 << 20) // 1024 + 1024
    return range(high, high + thread, 100)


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
        for form in ([], ["--json"]):
            name = " ".join(form) or "text"
            want = run(binary, form, files)
            check(want.returncode == 1 and want.stdout and want.stderr,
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
                check(got.returncode == want.returncode, "%s: status %d" % (what, got.returncode))
                check(got.stdout == want.stdout, "%s: stdout differs" % what)
                if not check(got.stderr == want.stderr, "%s: stderr differs" % what):
                    sys.stdout.write(got.stderr.decode(errors="replace")[:2000])
                print("%-8s %-40s status %d, %d + %d bytes: %s" % (
                    name, limit[0], got.returncode, len(got.stdout), len(got.stderr),
                    "as without limits" if same(got, want) else "DIFFERS"))
            if SANITIZED:
                continue  # the sanitizers reserve terabytes of address space
            # Every limit from where no thread starts to where one starts
            # with room to spare: a thread that starts but has no memory of
            # its own hands its files back.
            # Copies of the sample: what one file needs, any of them needs
            # (a larger file may not fit beside the stack a thread that has
            # ended still holds).
            copies = [os.path.join(work, "000.mp3")] * len(files)
            alone = run(binary, form, copies)
            band = thread_start_band(binary, form, copies, alone)
            differ = []
            for kb in band:
                got = run(binary, form, copies, address_space(kb))
                if not same(got, alone):
                    differ.append("%d: status %d, %s" % (kb, got.returncode,
                                                         got.stderr.decode(errors="replace")[-100:].strip()))
            check(not differ, "%s: under ulimit -v %s" % (name, "; ".join(differ[:5])))
            print("%-8s %-40s %d limits: %s" % (name, "ulimit -v %d to %d" % (band[0], band[-1]), len(band),
                                               "as without limits" if not differ else "%d DIFFER" % len(differ)))
    finally:
        shutil.rmtree(work)


main()
finish()
