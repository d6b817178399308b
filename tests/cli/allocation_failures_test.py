#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""`vorlane-report` when memory runs out: each allocation of a run is made
to fail in turn (one per run). A file whose report could not be made is
said to be "out of memory", on stderr and in --json's "error", and the other
files are reported; a failure outside any one file's report (the run's own
buffers, before the first file) ends the run with "vorlane-report: out of
memory". Never a crash, a hang, or an
allocation failure taken for a broken file.

Usage: allocation_failures_test.py VORLANE_REPORT_FAILING_ALLOCATOR SOURCE_DIR"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from testkit import expect, finish  # noqa: E402

BIN, SOURCE = sys.argv[1], sys.argv[2]
SAMPLE = os.path.join(SOURCE, "samples", "sample.mp3")
# Only a hang runs into it, sanitizer builds included.
DEADLINE = 120
# Runs in a row that go as if nothing failed: the allocations are all past.
UNTOUCHED_RUNS = 10
OUT_OF_MEMORY = "vorlane-report: out of memory\n"


def run(args, failing=None):
    env = dict(os.environ)
    if failing:
        env["VORLANE_FAILING_ALLOCATION"] = str(failing)
    return subprocess.run([BIN] + args, capture_output=True, env=env, timeout=DEADLINE)


def sweep(form, count, step=1):
    """Fails each `step`th allocation of a run over `count` samples in turn;
    returns the kinds of failure seen."""
    name = "%s, %d file%s" % (" ".join(form) or "text", count, "s" if count > 1 else "")
    args = form + ["--"] + [SAMPLE] * count
    normal = run(args)
    expect(normal.returncode == 0 and not normal.stderr, "%s: the run fails untold" % name)
    file_said = ("vorlane-report: %s: out of memory\n" % SAMPLE).encode()
    json_said = json.dumps({"path": SAMPLE, "error": "out of memory"}, separators=(",", ":")).encode()
    # The files are all the same: which one failed shows only in --json.
    others = run(args[:-1]).stdout if count > 1 else b""
    seen = set()
    failing, untouched = 1 - step, 0
    while untouched < UNTOUCHED_RUNS:
        failing += step
        got = run(args, failing)
        what = "%s, allocation %d fails" % (name, failing)
        if got.returncode == 0 and got.stdout == normal.stdout and not got.stderr:
            untouched += 1
            continue
        untouched = 0
        if got.stderr == file_said:
            seen.add("file")
            if form == ["--json"]:
                lines = got.stdout.splitlines(keepends=True)
                want = normal.stdout.splitlines(keepends=True)
                at = [i for i, line in enumerate(lines) if line == json_said + b"\n"]
                if at:
                    want[at[0]] = lines[at[0]]
                expect(len(at) == 1 and lines == want, "%s: stdout is not the others' reports and the failure: %r"
                      % (what, got.stdout[:300]))
            else:
                expect(got.stdout == others, "%s: stdout is not the other reports" % what)
            expect(got.returncode == 1, "%s: exit status %d" % (what, got.returncode))
        elif got.stderr.decode() == OUT_OF_MEMORY:
            seen.add("run")
            expect(normal.stdout.startswith(got.stdout), "%s: stdout is not a start of the reports" % what)
            expect(got.returncode == 1, "%s: exit status %d" % (what, got.returncode))
        else:
            expect(False, "%s: exit status %d, stderr %r" % (what, got.returncode, got.stderr[:300]))
    return seen


def main():
    for form in ([], ["--json"], ["--raw"]):
        # One file: the writer copies no report, so only its own is lost.
        seen = sweep(form, 1)
        expect(seen == {"file"}, "%s: failures seen: %s" % (form, seen))
    # On several threads (more than one batch of files): which allocation is
    # whose differs from run to run. Each file allocates a few times; a file
    # whose allocation fails is out of memory on whichever thread it fails.
    for form in ([], ["--json"]):
        seen = sweep(form, 70, step=3)
        expect("run" in seen and seen <= {"file", "run"}, "%s over 70 files: failures seen: %s" % (form, seen))


main()
finish()
