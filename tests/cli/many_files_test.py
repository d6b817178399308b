#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""`vorlane-report` over hundreds of files in one run, where it scans on
several threads: stdout and stderr, read as one stream, are byte for byte
what the files give one at a time, in the order given (reports, the empty
line between text reports, each failure's line after the reports before
it), in text and in --json, the names given on the command line or in a
list read with --files0-from; a list longer than a command line can hold
is reported in one run whose memory does not grow with the list; and a run
over hundreds of hostile files whose reports are 800 KB each stays small.

Usage: many_files_test.py VORLANE_REPORT SOURCE_DIR [text|json|long]...
(all three parts unless some are named: the forms, and the long list with
the memory bounds)"""
import errno
import os
import shutil
import subprocess
import sys
import tempfile

from mixed_files import mixed_files
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from testkit import SANITIZED, expect, finish  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples"))
from id3_bytes import frame, v2_tag  # noqa: E402

BIN, SOURCE = sys.argv[1], sys.argv[2]
PARTS = sys.argv[3:] or ["text", "json", "long"]
FORMS = {name: form for name, form in (("text", []), ("json", [b"--json"])) if name in PARTS}
# Hundreds of 800 KB reports: well above a few batches of them, well below
# a batch of them held at once.
MOST_KIB = 32 * 1024
# The frames the report shows, each of the largest size.
FRAME_IDS = [b"TIT2", b"TPE1", b"TALB", b"TYER", b"TCON", b"COMM", b"TCOM", b"TOPE", b"TCOP",
             b"WXXX", b"TENC", b"TRCK"]

def big_frames_file(path):
    """Twelve 65,535-byte frames, all shown, then an ID3v1 record."""
    body = b"\x00" + b"x" * 65534
    with open(path, "wb") as f:
        f.write(v2_tag(b"".join(frame(i, body) for i in FRAME_IDS)) + b"\xff\xfb" * 500 + b"TAG" + b"\x00" * 125)


def one_at_a_time(form, files):
    """The stream the files give run one per process, and the exit status
    expected of the run over all of them. A name given again gives what it
    gave the first time: each is run once."""
    stream, printed, status = b"", False, 0
    runs = {}
    for path in files:
        if path not in runs:
            runs[path] = subprocess.run([BIN] + form + [b"--", path], capture_output=True, timeout=60)
        alone = runs[path]
        if alone.returncode == 0:
            if printed and not form:
                stream += b"\n"
            stream += alone.stdout
            printed = True
        else:
            stream += alone.stdout + alone.stderr
            status = 1
    return stream, status


def listed(names):
    """A list as find -print0 writes it."""
    return b"".join(n + b"\0" for n in names)


def peak_kib(args, work, stdin=None, timeout=120):
    """Exit status and peak memory, taken by GNU time: a child of this
    process would count this process's memory as its own until its exec."""
    measure = os.path.join(work, "peak")
    run = subprocess.run(["/usr/bin/time", "-o", measure, "-f", "%M"] + args, input=stdin,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
    with open(measure) as f:
        return run.returncode, int(f.read().split()[-1])


def main():
    work = tempfile.mkdtemp()
    try:
        fifo = os.path.join(work, "fifo.mp3").encode()
        os.mkfifo(fifo)
        big = os.path.join(work, "big.mp3").encode()
        big_frames_file(big)
        odd = os.path.join(work.encode(), b"odd\xff\x1b[31m\tname.mp3")
        shutil.copyfile(os.path.join(SOURCE, "samples", "sample.mp3"), odd)
        files = mixed_files(SOURCE, work, 600, [odd, big, fifo])

        if len(os.sched_getaffinity(0)) < 2:
            print("note: one CPU, so these runs scan on one thread")
        for name, form in FORMS.items():
            want, status = one_at_a_time(form, files)
            run = subprocess.run([BIN] + form + [b"--"] + files, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, timeout=120)
            expect(run.returncode == status == 1, "%s: exit status %d" % (name, run.returncode))
            if not expect(run.stdout == want, "%s: the run over all files differs from one at a time" % name):
                at = next(i for i, (a, b) in enumerate(zip(run.stdout, want)) if a != b)
                print("  first difference at byte %d: %r against %r" %
                      (at, run.stdout[at - 80:at + 80], want[at - 80:at + 80]))
            # The same names in a list from standard input: the same stream.
            run = subprocess.run([BIN] + form + [b"--files0-from=-"], input=listed(files),
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            expect(run.returncode == status, "%s, --files0-from: exit status %d" % (name, run.returncode))
            expect(run.stdout == want, "%s, --files0-from: the run differs from one at a time" % name)

        if "long" not in PARTS:
            return
        long_list(work)

        if SANITIZED:
            print("note: the memory bound is not checked under the sanitizers")
        else:
            status, kib = peak_kib([BIN, b"--"] + [big] * 512, work)
            expect(status == 0, "512 large reports: exit status %d" % status)
            expect(kib < MOST_KIB, "512 large reports: peak %d KiB, at most %d" % (kib, MOST_KIB))
    finally:
        shutil.rmtree(work)


def long_list(work):
    """Names a command line cannot hold (more bytes than the system lets
    exec pass), read through a pipe: every name reported, each as alone,
    with the memory of a short list."""
    sample = os.path.join(work, "sample.mp3")
    shutil.copyfile(os.path.join(SOURCE, "samples", "sample.mp3"), sample)
    odd = os.path.join(work.encode(), b"odd \n\xff name.mp3")
    shutil.copyfile(sample, odd)
    # The same two files under names made long by "./" steps.
    kinds = [os.fsencode(sample), odd, os.path.join(work.encode(), b"./" * 100 + b"sample.mp3")]
    names = [kinds[i % len(kinds)] for i in range(50000)]
    try:
        subprocess.run([BIN, b"--json", b"--"] + names, stdout=subprocess.DEVNULL, timeout=600)
        expect(False, "the long list fits a command line: it tests nothing")
    except OSError as e:
        expect(e.errno == errno.E2BIG, "the long list on a command line: %s" % e)
    alone = {k: subprocess.run([BIN, b"--json", b"--", k], capture_output=True, timeout=60).stdout
             for k in kinds}
    run = subprocess.run([BIN, b"--json", b"--files0-from=-"], input=listed(names), capture_output=True,
                         timeout=600)
    expect(run.returncode == 0 and run.stderr == b"", "long list: exit status %d, %r" % (run.returncode, run.stderr))
    expect(run.stdout == b"".join(alone[n] for n in names), "long list: the lines differ from each name's alone")
    if SANITIZED:
        return
    short_status, short_kib = peak_kib([BIN, b"--json", b"--files0-from=-"], work, listed(names[:600]))
    status, kib = peak_kib([BIN, b"--json", b"--files0-from=-"], work, listed(names), timeout=600)
    expect(status == short_status == 0, "long list: exit status %d" % status)
    expect(kib < short_kib + 2048, "long list: peak %d KiB, %d KiB for 600 of its names" % (kib, short_kib))


main()
finish()
