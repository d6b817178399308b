#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints what compare_tools.sh measured.

  compare_report.py one NAME HYPERFINE_JSON
      medians per tool; vorlane-report against the floor (bare-read, at most
      1) and against the fastest of mp3info and id3v2 -l (at most 0.7), and
      a program that does nothing against the same
  compare_report.py many COUNT HYPERFINE_JSON...
      files per second per tool, and vorlane-report against each
  compare_report.py memory VORLANE_REPORT BARE_READ FILE...
      peak memory over the first 100 files and over all of them"""
import json
import subprocess
import sys

PEERS = ("mp3info", "id3v2 -l")


def medians(paths):
    out = {}
    for path in paths:
        with open(path) as f:
            for r in json.load(f)["results"]:
                out[r["command"]] = r["median"]
    return out


def one(name, path):
    runs = medians([path])
    ours, bare = runs["vorlane-report --raw"], runs["bare-read"]
    fastest = min(runs[p] for p in PEERS if p in runs)
    print(f"\n{name}")
    print(f"  {'tool':22} {'median':>9} {'÷ bare':>7}")
    for tool, t in runs.items():
        print(f"  {tool:22} {t * 1e3:7.3f}ms {t / bare:7.2f}")
    peers = "the fastest of " + " and ".join(PEERS)
    for what, ratio, goal in (("bare-read", ours / bare, "1"), (peers, ours / fastest, "0.7")):
        print(f"  {'vorlane-report --raw ÷ ' + what:56} {ratio:5.2f}  (goal: at most {goal})")
    if "no-op" in runs:
        print(f"  {'no-op ÷ ' + peers:56} {runs['no-op'] / fastest:5.2f}  (no program starts faster here)")


def many(count, paths):
    runs = medians(paths)
    print(f"\n  {'tool':22} {'median':>9} {'files/s':>9} {'÷ vorlane-report':>17}")
    ours = runs["vorlane-report"]
    for tool, t in runs.items():
        print(f"  {tool:22} {t * 1e3:7.1f}ms {count / t:9.0f} {t / ours:17.2f}")


def peak_kib(cmd):
    # GNU time is small: what a child holds before exec counts towards its
    # peak, and a Python child would hold far more than vorlane-report.
    run = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    return int(run.stderr.strip().splitlines()[-1])


def memory(binary, bare, files):
    ours = [peak_kib([binary, "--"] + files[:100]), peak_kib([binary, "--"] + files)]
    # bare-read refuses more than one argument at once: what it holds is
    # the command line alone.
    line = [peak_kib([bare] + files[:100]), peak_kib([bare] + files)]
    print(f"\n  peak memory, 100 files and {len(files)} files:")
    print(f"  vorlane-report {ours[0]:6} KiB {ours[1]:6} KiB  (grows by {ours[1] - ours[0]} KiB)")
    print(f"  the command line alone, held by bare-read: {line[0]:6} KiB {line[1]:6} KiB"
          f"  (grows by {line[1] - line[0]} KiB)")


mode = sys.argv[1]
if mode == "one":
    one(sys.argv[2], sys.argv[3])
elif mode == "many":
    many(int(sys.argv[2]), sys.argv[3:])
elif mode == "memory":
    memory(sys.argv[2], sys.argv[3], sys.argv[4:])
else:
    sys.exit(__doc__)
