#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints what compare_tools.sh measured.

  compare_report.py one NAME HYPERFINE_JSON...
      medians per tool over all the runs of every round; vorlane-report
      against the same reads in a program that loads the C++ runtime (goal:
      at most 1.15) and against mp3info (goal: at most 1.5)
  compare_report.py many COUNT HYPERFINE_JSON...
      files per second per tool, and vorlane-report against each (goal:
      mp3info and id3v2 -l take at least twice as long)
  compare_report.py memory VORLANE_REPORT BARE_READ FILE...
      peak memory over the first 100 files and over all of them"""
import json
import statistics
import subprocess
import sys


def medians(paths):
    """Each command's median over its runs in all the files, in the order
    the commands were first met."""
    times = {}
    for path in paths:
        with open(path) as f:
            for r in json.load(f)["results"]:
                times.setdefault(r["command"], []).extend(r["times"])
    return {command: statistics.median(t) for command, t in times.items()}


def one(name, paths):
    runs = medians(paths)
    bare, mp3info = runs["bare-read, C++ runtime"], runs["mp3info"]
    ours = runs["vorlane-report"]
    print(f"\n{name}")
    print(f"  {'tool':40} {'median':>9} {'÷ bare C++':>11} {'÷ mp3info':>10}")
    for tool, t in runs.items():
        print(f"  {tool:40} {t * 1e3:7.3f}ms {t / bare:11.2f} {t / mp3info:10.2f}")
    print(f"  {'vorlane-report ÷ bare-read, C++ runtime':40} {ours / bare:5.2f}  (goal: at most 1.15)")
    print(f"  {'vorlane-report ÷ mp3info':40} {ours / mp3info:5.2f}  (goal: at most 1.5)")


def many(count, paths):
    runs = medians(paths)
    print(f"\n  {'tool':22} {'median':>9} {'files/s':>9} {'÷ vorlane-report':>17}")
    ours = runs["vorlane-report"]
    for tool, t in runs.items():
        print(f"  {tool:22} {t * 1e3:7.1f}ms {count / t:9.0f} {t / ours:17.2f}")
    for tool in ("mp3info", "id3v2 -l"):
        print(f"  {tool + ' ÷ vorlane-report':40} {runs[tool] / ours:5.2f}  (goal: at least 2)")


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
    one(sys.argv[2], sys.argv[3:])
elif mode == "many":
    many(int(sys.argv[2]), sys.argv[3:])
elif mode == "memory":
    memory(sys.argv[2], sys.argv[3], sys.argv[4:])
else:
    sys.exit(__doc__)
