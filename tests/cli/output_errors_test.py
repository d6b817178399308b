#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""`vorlane-report` when its stdout fails, as GNU tools take it: the first
write that fails ends the run with exit status 1 and one line on stderr that
says why ("vorlane-report: write error: REASON"), and no file after it is
reported, not even as a failure; a non-blocking stdout that fills up is
waited on, so every byte arrives.

Usage: output_errors_test.py VORLANE_REPORT SOURCE_DIR"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from testkit import expect, finish  # noqa: E402

BIN, SOURCE = sys.argv[1], sys.argv[2]
# Only a hang runs into it, sanitizer builds included.
DEADLINE = 120
SAMPLE = os.path.join(SOURCE, "samples", "sample.mp3")
MISSING = os.path.join(SOURCE, "samples", "no-such-file.mp3")


def write_error(reason):
    return "vorlane-report: write error: %s\n" % reason


def close_stdout():
    os.close(1)


def check_one_line(name, run, want):
    expect(run.returncode == 1, "%s: exit status %d" % (name, run.returncode))
    expect(run.stderr.decode() == want, "%s: stderr %r, not %r" % (name, run.stderr[:300], want))


def failing_stdout():
    """/dev/full (ENOSPC) and a closed stdout (EBADF), for each output and
    for a run on several threads with failures after the first report."""
    many = [SAMPLE, MISSING] + [SAMPLE] * 200 + [MISSING] * 10
    for args in (["--", SAMPLE], ["--json", "--", SAMPLE], ["--raw", "--", SAMPLE], ["--version"],
                 ["--help"], ["--"] + many, ["--json", "--"] + many):
        name = " ".join(a for a in args[:2] if a.startswith("-"))
        name += " (%d files)" % (len(args) - args.index("--") - 1) if "--" in args else ""
        with open("/dev/full", "wb") as full:
            run = subprocess.run([BIN] + args, stdout=full, stderr=subprocess.PIPE, timeout=DEADLINE)
        check_one_line("/dev/full: " + name, run, write_error(os.strerror(28)))
        run = subprocess.run([BIN] + args, preexec_fn=close_stdout, stderr=subprocess.PIPE, timeout=DEADLINE)
        check_one_line("closed stdout: " + name, run, write_error(os.strerror(9)))


def broken_pipe():
    """SIGPIPE ignored, as a service or a Python parent has it, piped into
    `head -1`: the run ends at the first write after head has gone, and the
    missing files at the end are never reached (the pipe holds a few
    hundred reports at most)."""
    files = [SAMPLE] * 10000 + [MISSING] * 100
    for form in ([], ["--json"]):
        name = "SIGPIPE ignored, %s | head -1" % (" ".join(form) or "text")
        report = subprocess.Popen([BIN] + form + ["--"] + files, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE,
                                  preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        head = subprocess.run(["head", "-1"], stdin=report.stdout, capture_output=True)
        report.stdout.close()
        try:
            _, err = report.communicate(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            report.kill()
            expect(False, "%s: still running after %d s" % (name, DEADLINE))
            continue
        expect(head.stdout.count(b"\n") == 1, "%s: head printed %r" % (name, head.stdout))
        check_one_line(name, subprocess.CompletedProcess(report.args, report.returncode, None, err),
                       write_error(os.strerror(32)))


def non_blocking():
    """A non-blocking pipe read slowly: what arrives is byte for byte the
    output to a file, and every JSON line parses."""
    corpus = os.path.join(SOURCE, "fuzz", "corpus")
    files = ([os.path.join(corpus, f) for f in sorted(os.listdir(corpus))] + [SAMPLE] * 20) * 40
    for form in ([], ["--json"]):
        name = "non-blocking stdout, %s" % (" ".join(form) or "text")
        want = subprocess.run([BIN] + form + ["--"] + files, capture_output=True, timeout=DEADLINE)
        read_end, write_end = os.pipe()
        os.set_blocking(write_end, False)
        # stderr to a file: a pipe left unread might fill and stop the run.
        err = tempfile.TemporaryFile()
        report = subprocess.Popen([BIN] + form + ["--"] + files, stdout=write_end, stderr=err)
        os.close(write_end)
        got = []
        with os.fdopen(read_end, "rb", buffering=0) as pipe:
            while True:
                time.sleep(0.001)  # the writer finds the pipe full, over and over
                chunk = pipe.read(8192)
                if not chunk:
                    break
                got.append(chunk)
        report.wait(timeout=DEADLINE)
        err.seek(0)
        err = err.read()
        got = b"".join(got)
        expect(report.returncode == want.returncode == 1,
              "%s: exit status %d, %d to a file" % (name, report.returncode, want.returncode))
        expect(err == want.stderr, "%s: stderr differs: %r" % (name, err[:300]))
        expect(len(got) > 1 << 18, "%s: only %d bytes, too few to fill the pipe" % (name, len(got)))
        if not expect(got == want.stdout, "%s: %d bytes arrived, %d to a file" % (name, len(got), len(want.stdout))):
            continue
        if form:
            lines = got.decode().splitlines()
            parsed = 0
            for line in lines:
                try:
                    json.loads(line)
                    parsed += 1
                except ValueError:
                    pass
            expect(parsed == len(lines) == len(files), "%s: %d of %d lines parse, %d files" %
                  (name, parsed, len(lines), len(files)))


failing_stdout()
broken_pipe()
non_blocking()
finish()
