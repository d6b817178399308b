#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""vorlane-report over a whole library, beside the floor program (floor.c:
what any reader of these tags must do per file) and mp3info, in one run in
which the tools take turns. On the mixed library of make_mixed_library.py
it prints, per tool:
  - instructions per file (callgrind, the whole run over the count);
  - allocations per file (valgrind's heap summary) and system calls per
    file (strace -c -f), for vorlane-report;
  - files per second with the page cache warm and CPU time (user and
    system) per file: the medians of ROUNDS rounds, every tool given all
    the files at once; beside them the same over the floor's CPU time and
    over mp3info's files per second, as the median of each round's ratio;
  - the most threads vorlane-report ran at once, warm and cold;
then, where the page cache can be dropped (root: /proc/sys/vm/drop_caches),
the seconds each tool takes over the library read from the disk, the
median of COLD rounds, beside the floor run as 8 processes at once (a bound
for reading with 8 reads in flight); then the peak memory of
vorlane-report --json --files0-from=- over 100,000 names (the library's
repeated) and, with --million, over 1,000,000.
Give a second vorlane-report with --before to measure it side by side.

Usage: library_bench.py VORLANE_REPORT [--before OLD_VORLANE_REPORT]
                        [--count N] [--rounds R (15)] [--cold R (3)] [--million]"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def instructions(cmd, cwd):
    out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + cmd, cwd=cwd,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True).stderr
    return int(re.search(r"refs:\s+([\d,]+)", out).group(1).replace(",", ""))


def allocations(cmd, cwd):
    out = subprocess.run(["valgrind", "--tool=memcheck"] + cmd, cwd=cwd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True).stderr
    return int(re.search(r"total heap usage: ([\d,]+) allocs", out).group(1).replace(",", ""))


def syscalls(cmd, cwd, work):
    log = os.path.join(work, "strace")
    subprocess.run(["strace", "-c", "-f", "-o", log] + cmd, cwd=cwd, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    with open(log) as f:
        total = [line for line in f if line.rstrip().endswith("total")]
    # % time, seconds, usecs/call, calls, errors, "total"
    return int(total[-1].split()[3])


def peak_kib(cmd, stdin_bytes, work):
    measure = os.path.join(work, "peak")
    start = time.monotonic()
    subprocess.run(["/usr/bin/time", "-o", measure, "-f", "%M"] + cmd, input=stdin_bytes,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.monotonic() - start
    with open(measure) as f:
        return int(f.read().split()[-1]), seconds


def most_threads(cmd, cwd):
    """The most threads the process ran at once, looked at every
    millisecond: a run of its own, as the looking takes a processor."""
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    most = 1
    while proc.poll() is None:
        try:
            most = max(most, len(os.listdir("/proc/%d/task" % proc.pid)))
        except OSError:
            pass
        time.sleep(0.001)
    return most


def drop_page_cache():
    """Whether the page cache could be dropped: the files come from the disk."""
    os.sync()
    try:
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
        return True
    except OSError:
        return False


def run_at_once(cmd, files, processes, cwd):
    """cmd over the files split in `processes` parts run at once."""
    n = len(files)
    procs = [subprocess.Popen(cmd + files[i * n // processes:(i + 1) * n // processes], cwd=cwd,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for i in range(processes)]
    for proc in procs:
        proc.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("report")
    parser.add_argument("--before")
    parser.add_argument("--count", type=int, default=10000)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--cold", type=int, default=3)
    parser.add_argument("--million", action="store_true")
    args = parser.parse_args()

    work = tempfile.mkdtemp()
    try:
        library = os.path.join(work, "library")
        subprocess.run([sys.executable, os.path.join(HERE, "make_mixed_library.py"), library, str(args.count)],
                       check=True)
        floor = os.path.join(work, "floor")
        subprocess.run(["cc", "-O2", "-o", floor, os.path.join(HERE, "floor.c")], check=True)
        files = sorted(os.listdir(library))
        tools = [("floor", [floor])]
        if args.before:
            tools += [("vorlane-report, before", [os.path.abspath(args.before), "--"]),
                      ("vorlane-report --json, before", [os.path.abspath(args.before), "--json", "--"])]
        tools += [("vorlane-report", [os.path.abspath(args.report), "--"]),
                  ("vorlane-report --json", [os.path.abspath(args.report), "--json", "--"])]
        if shutil.which("mp3info"):
            tools.append(("mp3info", ["mp3info"]))
        else:
            print("note: mp3info is not installed (apt-get install mp3info): left out")
        n = len(files)
        print("%d files, %.0f MB" % (n, sum(os.path.getsize(os.path.join(library, f)) for f in files) / 1e6))

        # Warm: every file read once first; the tools take turns each round.
        for f in files:
            with open(os.path.join(library, f), "rb") as fh:
                fh.read()
        times = {name: [] for name, _ in tools}
        cpu = {name: [] for name, _ in tools}
        for _ in range(args.rounds):
            for name, cmd in tools:
                before = resource.getrusage(resource.RUSAGE_CHILDREN)
                start = time.monotonic()
                subprocess.run(cmd + files, cwd=library, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                times[name].append(time.monotonic() - start)
                after = resource.getrusage(resource.RUSAGE_CHILDREN)
                cpu[name].append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
        # Ratios round by round: the tools of one round ran side by side in
        # time, so what the machine was doing then weighs on both.
        def ratio(measure, name, base):
            return statistics.median(a / b for a, b in zip(measure[name], measure[base]))

        print("\n%-32s %12s %10s %10s %10s %10s %12s %10s" % (
            "tool", "instr/file", "allocs/f", "syscalls/f", "CPU µs/f", "÷ floor", "files/s warm", "÷ mp3info"))
        for name, cmd in tools:
            instr = instructions(cmd + files, library) / n
            ours = name.startswith("vorlane-report")
            allocs = "%.2f" % (allocations(cmd + files, library) / n) if ours else "-"
            calls = syscalls(cmd + files, library, work) / n
            rate = n / statistics.median(times[name])
            print("%-32s %12.0f %10s %10.2f %10.1f %10.2f %12.0f %10s" % (
                name, instr, allocs, calls, 1e6 * statistics.median(cpu[name]) / n, ratio(cpu, name, "floor"),
                rate, "%.2f" % (1 / ratio(times, name, "mp3info")) if "mp3info" in times else "-"))

        # Cold: the tools take turns, the page cache dropped before each.
        ours = [(name, cmd) for name, cmd in tools if name.startswith("vorlane-report")]
        if not drop_page_cache():
            print("\nnote: the page cache cannot be dropped here (root is needed): no cold runs")
            cold_threads = None
        else:
            cold = [("floor, 8 processes", lambda: run_at_once([floor], files, 8, library))]
            cold += [(name, lambda cmd=cmd: subprocess.run(cmd + files, cwd=library, stdout=subprocess.DEVNULL,
                                                           stderr=subprocess.DEVNULL))
                     for name, cmd in tools]
            seconds = {name: [] for name, _ in cold}
            for _ in range(args.cold):
                for name, go in cold:
                    drop_page_cache()
                    start = time.monotonic()
                    go()
                    seconds[name].append(time.monotonic() - start)
            bound = statistics.median(seconds["floor, 8 processes"])
            print("\n%-32s %12s %14s" % ("cold, page cache dropped", "seconds", "÷ floor ×8"))
            for name, _ in cold:
                print("%-32s %12.2f %14.2f" % (name, statistics.median(seconds[name]),
                                               statistics.median(seconds[name]) / bound))
            cold_threads = {}
            for name, cmd in ours:
                drop_page_cache()
                cold_threads[name] = most_threads(cmd + files, library)
        print("\n%-32s %12s %12s" % ("threads at most", "warm", "cold"))
        for name, cmd in ours:
            print("%-32s %12d %12s" % (name, most_threads(cmd + files, library),
                                        cold_threads[name] if cold_threads else "-"))

        lists = [100000] + ([1000000] if args.million else [])
        print()
        for count in lists:
            names = b"".join(os.fsencode(files[i % n]) + b"\0" for i in range(count))
            for name, cmd in tools:
                if not name.startswith("vorlane-report --json"):
                    continue
                binary = cmd[0]
                cwd = os.getcwd()
                os.chdir(library)
                try:
                    kib, seconds = peak_kib([binary, "--json", "--files0-from=-"], names, work)
                finally:
                    os.chdir(cwd)
                print("%-32s %9d names through --files0-from=-: peak %6.1f MB, %.1f s" % (
                    name, count, kib / 1024, seconds))
    finally:
        shutil.rmtree(work)


main()
