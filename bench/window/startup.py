#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Time from start to the first exposed window, and peak memory, of
vorlane beside a bare Qt 6 window showing the same text (and zenity
--text-info / kid3-qt when installed), measured from outside in Xvfb with
openbox by a listener the X server tells of each new window and its first
expose (python3-xlib).

Each program runs RUNS times (40 unless given), the programs taking turns;
the medians are printed, after the font set they ran on: the fonts Qt asks
fontconfig about weigh on every start. A desktop's own (fonts-noto and
fonts-noto-cjk, some 2,600 faces, as GNOME and KDE bring) can be given
without installing it, by a FONTCONFIG_FILE that adds its folder.

Usage: startup.py BUILD_DIR [RUNS]   (BUILD_DIR holds window/vorlane,
bench/window/vorlane_bare_window and vorlane-report)
"""
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

try:
    from Xlib import X, display as xdisplay
except ImportError:
    # Debian's python3-xlib serves Debian's own Python.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

here = os.path.dirname(os.path.abspath(__file__))
sample = os.path.join(here, "..", "..", "samples", "sample.mp3")
sys.path.insert(0, os.path.join(here, "..", "..", "tests"))
from testkit import wait_for  # noqa: E402
from xdisplay import Display  # noqa: E402


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))


def settled_peak_kib(pid):
    """The peak once the window has drawn: once it has stopped growing."""
    seen = [peak_kib(pid)]

    def settled():
        time.sleep(0.1)
        seen.append(peak_kib(pid))
        return seen[-1] == seen[-2]
    wait_for(settled, 10, "the peak memory went on growing")
    return seen[-1]


def one_run(env, argv, title):
    """Seconds until a window named title is first exposed (mapped by the
    window manager and due to be drawn), as the X server tells a listener,
    and the peak KiB once it has drawn."""
    d = xdisplay.Display(env["DISPLAY"])
    try:
        root = d.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        name_atom, utf8 = d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING")
        d.sync()
        t0 = time.monotonic()
        p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            elapsed = None
            while elapsed is None:
                if p.poll() is not None or time.monotonic() - t0 > 20:
                    return None, None
                if not d.pending_events():
                    select.select([d.fileno()], [], [], 0.05)
                    continue
                e = d.next_event()
                if e.type == X.CreateNotify:
                    # Heard long before the window manager maps it.
                    e.window.change_attributes(event_mask=X.ExposureMask)
                elif e.type == X.Expose:
                    named = e.window.get_full_property(name_atom, utf8)
                    if named is not None and re.search(title, named.value.decode(errors="replace")):
                        elapsed = time.monotonic() - t0
            return elapsed, settled_peak_kib(p.pid)
        finally:
            p.kill()
            p.wait()
    finally:
        d.close()


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    with tempfile.TemporaryDirectory() as tmp:
        report = os.path.join(build, "vorlane-report")
        text = os.path.join(tmp, "report.txt")
        with open(text, "wb") as f:
            f.write(subprocess.run([report, sample], capture_output=True).stdout)
        # "vorlane-report 2.0": the caption carries the same version.
        version = subprocess.run([report, "--version"], capture_output=True, text=True).stdout.split()[1]
        programs = [
            ("vorlane", [os.path.join(build, "window", "vorlane"), sample], "^Vorlane   v%s$" % version),
            ("bare Qt 6 window", [os.path.join(build, "bench", "window", "vorlane_bare_window"), text],
             "^bare window$"),
        ]
        if shutil.which("zenity"):
            programs.append(("zenity --text-info", ["zenity", "--text-info", "--title=zenity text",
                                                    "--filename=" + text], "^zenity text$"))
        if shutil.which("kid3-qt"):
            programs.append(("kid3-qt", ["kid3-qt", sample], "kid3|Kid3"))
        display = Display("openbox")
        env = display.env
        try:
            for name, argv, title in programs:
                one_run(env, argv, title)  # warm the caches
            # Round by round, each program in turn, so that whatever else
            # the machine does weighs on all of them alike.
            times = {name: [] for name, _, _ in programs}
            peaks = {name: [] for name, _, _ in programs}
            for _ in range(runs):
                for name, argv, title in programs:
                    t, m = one_run(env, argv, title)
                    if t is not None:
                        times[name].append(t)
                        peaks[name].append(m)
            results = {name: (statistics.median(times[name]), max(peaks[name])) if times[name] else None
                       for name, _, _ in programs}
        finally:
            display.close()
    faces = len(subprocess.run(["fc-list"], capture_output=True, text=True).stdout.splitlines())
    sans = subprocess.run(["fc-match", "-f", "%{family[0]}", "sans-serif"], capture_output=True, text=True).stdout
    print("font set: %d faces, sans-serif is %s" % (faces, sans))
    base = results["bare Qt 6 window"][0]
    print("%-22s %14s %10s %14s" % ("program", "to window ms", "vs bare", "peak RSS MiB"))
    for name, r in results.items():
        if r is None:
            print("%-22s %14s" % (name, "no window"))
        else:
            print("%-22s %14.1f %9.2fx %14.1f" % (name, r[0] * 1000, r[0] / base, r[1] / 1024))


if __name__ == "__main__":
    main()
