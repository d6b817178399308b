#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real vorlane in a Wayland session: weston's headless compositor, with
and without Xwayland, each started by the case that needs it.

Usage: wayland_test.py VORLANE CASE
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from xdisplay import check, ends, run_named_case, wait_for  # noqa: E402

CAPTION = "Vorlane   v2.0"
SAMPLE = os.path.join(HERE, "..", "..", "samples", "sample.mp3")


class Weston:
    """weston's headless backend on a socket of its own, with Xwayland if asked."""

    def __init__(self, xwayland):
        for tool in ("weston", "weston-debug"):
            check(shutil.which(tool), "%s is not installed" % tool)
        self.runtime = tempfile.mkdtemp(prefix="vorlane-wayland-")
        os.chmod(self.runtime, 0o700)
        self.log = os.path.join(self.runtime, "weston.log")
        self.socket = "wayland-vorlane"
        args = ["weston", "--backend=headless-backend.so", "--socket=" + self.socket, "--idle-time=0",
                "--debug", "--log=" + self.log]
        if xwayland:
            args.append("--xwayland")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket)
        self.process = subprocess.Popen(args, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(os.path.join(self.runtime, self.socket)), 10, "weston did not start")
        if xwayland:
            number = wait_for(lambda: re.search(r"xserver listening on display (:\d+)", self.read_log()), 10,
                              "weston started no Xwayland")
            self.env["DISPLAY"] = number.group(1)

    def read_log(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def toplevels(self):
        out = subprocess.run(["weston-debug", "scene-graph"], env=self.env, capture_output=True, text=True,
                             timeout=5).stdout
        return re.findall(r"top-level window '([^']*)'", out)

    def xwayland_running(self):
        # weston starts its Xwayland on the first X connection and says so.
        return "Spawned Xwayland" in self.read_log()

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
        shutil.rmtree(self.runtime, ignore_errors=True)


def case_native_without_x(weston):
    """No DISPLAY: the window is a Wayland toplevel with its caption."""
    process = subprocess.Popen([VORLANE, SAMPLE], env=weston.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    wait_for(lambda: CAPTION in weston.toplevels(), 10, "no toplevel %r: %r" % (CAPTION, weston.toplevels()))
    # The session closing it, as the compositor has no pointer to click with.
    process.send_signal(signal.SIGTERM)
    ends(process, 0, 5, "closed")
    wait_for(lambda: CAPTION not in weston.toplevels(), 5, "the toplevel is still there")


def case_xwayland_is_preferred(weston):
    """DISPLAY and WAYLAND_DISPLAY both set: the window goes to Xwayland, where
    it can stay on top."""
    process = subprocess.Popen([VORLANE, SAMPLE], env=weston.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        def x_window():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Vorlane   v2.0$"], env=weston.env,
                                 capture_output=True, text=True, timeout=5).stdout
            return out.split()
        wait_for(x_window, 15, "no X window named %r on Xwayland" % CAPTION)
        check(weston.xwayland_running(), "the window is not on weston's Xwayland")
        # weston's X window manager frames and focuses ordinary top-level
        # windows only: a utility window would be a bare surface.
        wait_for(lambda: CAPTION in weston.toplevels(), 10,
                 "weston lists no top-level window %r: %r" % (CAPTION, weston.toplevels()))
    finally:
        process.send_signal(signal.SIGTERM)
    ends(process, 0, 5, "closed")


def case_nothing_to_show_wakes_no_xwayland(weston):
    """A file without tags shows nothing, so it must not start a lazy Xwayland."""
    with tempfile.TemporaryDirectory() as tmp:
        untagged = os.path.join(tmp, "untagged.mp3")
        with open(untagged, "wb") as f:
            f.write(b"\xFF\xFB\x90\x64" + b"\0" * 4000)
        check(not weston.xwayland_running(), "Xwayland runs before the test")
        process = subprocess.Popen([VORLANE, untagged], env=weston.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        ends(process, 0, 10, "untagged file")
        time.sleep(0.5)
        check(not weston.xwayland_running(), "Xwayland was started for nothing")


WITH_XWAYLAND = {"xwayland_is_preferred", "nothing_to_show_wakes_no_xwayland"}

if __name__ == "__main__":
    sys.exit(run_named_case(globals(), lambda name: Weston(xwayland=name in WITH_XWAYLAND)))
