#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real vorlane in a Wayland session: weston's headless compositor, with
and without Xwayland, each started by the case that needs it; and weston and
mutter in a window on an X display, where a click reaches the viewer.

Usage: wayland_test.py VORLANE CASE
"""
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "samples"))
from testkit import SLOWER, Failure, check, ends, holds, run_named_case, wait_for  # noqa: E402
from xdisplay import Display, SilentDisplay  # noqa: E402
from id3_bytes import AUDIO_FRAME, V2_HEADER, frame  # noqa: E402

CAPTION = "Vorlane   v" + os.environ["VORLANE_VERSION"]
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

    def scene_graph(self):
        return subprocess.run(["weston-debug", "scene-graph"], env=self.env, capture_output=True, text=True,
                              timeout=5).stdout

    def toplevels(self):
        return re.findall(r"top-level window '([^']*)'", self.scene_graph())

    def placed(self, title):
        """(x1, y1, x2, y2) of the top-level window named title as weston
        placed it, or None."""
        found = re.search(r"top-level window '%s'[^\n]*\n\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)"
                          % re.escape(title), self.scene_graph())
        return tuple(int(v) for v in found.groups()) if found else None

    def output(self):
        """The size of weston's one output."""
        return tuple(int(v) for v in re.search(r"mode: (\d+)x(\d+)", self.scene_graph()).groups())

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
    wait_for(lambda: CAPTION in weston.toplevels(), 10 * SLOWER, "no toplevel %r: %r" % (CAPTION, weston.toplevels()))
    # The session closing it, as the compositor has no pointer to click with.
    process.send_signal(signal.SIGTERM)
    ends(process, -signal.SIGTERM, 5, "closed")
    wait_for(lambda: CAPTION not in weston.toplevels(), 5 * SLOWER, "the toplevel is still there")


def case_tall_report_on_weston(weston):
    """Without X, a report taller than the output: where weston places the
    window, below its panel, the whole of it (Qt's frame, the last line and
    the scroll bar) is on the output."""
    with tempfile.TemporaryDirectory() as tmp:
        process = subprocess.Popen([VORLANE, tall_file(tmp)], env=weston.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            placed = wait_for(lambda: weston.placed(CAPTION), 10 * SLOWER, "no toplevel %r" % CAPTION)
            output = weston.output()
            check(placed[0] >= 0 and placed[1] >= 0 and placed[2] <= output[0] and placed[3] <= output[1],
                  "the window lies at %r on a %dx%d output" % ((placed,) + output))
        finally:
            process.send_signal(signal.SIGTERM)
        ends(process, -signal.SIGTERM, 5, "closed")


def case_xwayland_is_preferred(weston):
    """DISPLAY and WAYLAND_DISPLAY both set: the window goes to Xwayland, where
    it can stay on top."""
    process = subprocess.Popen([VORLANE, SAMPLE], env=weston.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        def x_window():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % CAPTION], env=weston.env,
                                 capture_output=True, text=True, timeout=5).stdout
            return out.split()
        wait_for(x_window, 15 * SLOWER, "no X window named %r on Xwayland" % CAPTION)
        check(weston.xwayland_running(), "the window is not on weston's Xwayland")
        # weston's X window manager frames and focuses ordinary top-level
        # windows only: a utility window would be a bare surface.
        wait_for(lambda: CAPTION in weston.toplevels(), 10 * SLOWER,
                 "weston lists no top-level window %r: %r" % (CAPTION, weston.toplevels()))
    finally:
        process.send_signal(signal.SIGTERM)
    ends(process, -signal.SIGTERM, 5, "closed")


def case_nothing_to_show_wakes_no_xwayland(weston):
    """A file without tags shows nothing, so it must not start a lazy
    Xwayland: with DISPLAY and WAYLAND_DISPLAY both set, where a window would
    go to X, nothing connects to the X display, a socket standing for the one
    such a compositor listens on."""
    with tempfile.TemporaryDirectory() as tmp:
        # A display of the case's own: weston's display number may be one a
        # process of another test, ending beside it, still has in DISPLAY.
        lazy_x = SilentDisplay("X", tmp)
        process = None
        try:
            untagged = os.path.join(tmp, "untagged.mp3")
            with open(untagged, "wb") as f:
                f.write(b"\xFF\xFB\x90\x64" + b"\0" * 4000)
            process = subprocess.Popen([VORLANE, untagged], env=dict(weston.env, **lazy_x.env),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       text=True)
            # A connection never answered would hold the viewer: seen first.
            wait_for(lambda: process.poll() is not None or lazy_x.connected.is_set(), 10 * SLOWER,
                     "untagged file: the viewer neither ended nor connected to X")
            check(not lazy_x.connected.is_set(), "the viewer connected to X, which starts Xwayland, for nothing")
            ends(process, 0, 10, "untagged file")
        finally:
            if process and process.poll() is None:
                process.kill()
                process.wait()
            lazy_x.close()


# A report taller than the 1280 x 800 output, under the compositors of GNOME
# and KDE Plasma run headless without X: what the viewer commits, with the
# frame around it, fits the output.
OUTPUT = (1280, 800)
# KWin's Breeze title bar, as kwin_x11 states it for the viewer here.
KWIN_TITLE_BAR = 41
SHOWN = r"create_buffer\(new id [^,]+, \d+, (\d+), (\d+),"


def tall_file(tmp):
    path = os.path.join(tmp, "tall.mp3")
    body = b"\0eng\0" + b"line\r\n" * 120
    with open(path, "wb") as f:
        f.write(V2_HEADER + frame(b"COMM", body) + AUDIO_FRAME)
    return path


def committed(start_compositor, tmp):
    """Runs the viewer as the session of the compositor that
    start_compositor(session command) starts, until it has committed a
    buffer; returns the Wayland protocol log of the viewer."""
    log = os.path.join(tmp, "wayland.log")
    script = os.path.join(tmp, "session.sh")
    # The viewer, closed by SIGTERM once it has shown something.
    with open(script, "w") as f:
        f.write("WAYLAND_DEBUG=1 QT_QPA_PLATFORM=wayland %s %s 2>%s & p=$!\n"
                "for i in $(seq 1200); do grep -q create_buffer %s && break; sleep 0.05; done\n"
                "kill -TERM $p; wait $p\n" % (shlex.quote(VORLANE), shlex.quote(tall_file(tmp)),
                                               shlex.quote(log), shlex.quote(log)))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["XDG_RUNTIME_DIR"] = tmp
    subprocess.run(["dbus-run-session", "--"] + start_compositor("sh " + shlex.quote(script)), env=env,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=150)
    check(os.path.exists(log), "the compositor did not start the viewer")
    with open(log, errors="replace") as f:
        return f.read()


def case_tall_report_on_mutter(_):
    with tempfile.TemporaryDirectory(prefix="vorlane-mutter-") as tmp:
        os.chmod(tmp, 0o700)
        said = committed(lambda session: ["mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor",
                                          "%dx%d" % OUTPUT, "--wayland-display", "wayland-vorlane", "--"]
                         + session.split(" "), tmp)
    shown = re.findall(SHOWN, said)
    check(shown, "nothing was shown")
    # No server-side frame here: Qt draws its own, inside what it commits.
    for w, h in shown:
        check(int(w) <= OUTPUT[0] and int(h) <= OUTPUT[1], "a %sx%s window on a %dx%d output" % ((w, h) + OUTPUT))


def case_tall_report_on_kwin(_):
    with tempfile.TemporaryDirectory(prefix="vorlane-kwin-") as tmp:
        os.chmod(tmp, 0o700)
        # The installed binary carries a file capability that a container
        # refuses to execute: a copy without it runs.
        kwin = os.path.join(tmp, "bin", "kwin_wayland")
        os.mkdir(os.path.dirname(kwin))
        shutil.copy(shutil.which("kwin_wayland"), kwin)
        said = committed(lambda session: [kwin, "--virtual", "--width", str(OUTPUT[0]), "--height",
                                          str(OUTPUT[1]), "--socket", "wayland-vorlane", "--exit-with-session",
                                          session], tmp)
    shown = re.findall(SHOWN, said)
    check(shown, "nothing was shown")
    check(re.search(r"zxdg_toplevel_decoration_v1@\d+\.configure\(2\)", said), "KWin does not draw the frame")
    for w, h in shown:
        check(int(h) + KWIN_TITLE_BAR <= OUTPUT[1], "a %sx%s window under a %d px title bar on a %dx%d output"
              % ((w, h, KWIN_TITLE_BAR) + OUTPUT))


def case_on_xwayland_under_mutter(_):
    """GNOME's own session: a Wayland compositor with Xwayland. The viewer
    goes to Xwayland, comes up above and focused, and a report taller than
    the output is held to it, frame and all."""
    with tempfile.TemporaryDirectory(prefix="vorlane-mutter-x-") as tmp:
        os.chmod(tmp, 0o700)
        seen = os.path.join(tmp, "seen")
        script = os.path.join(tmp, "session.sh")
        # What X says of the window once mutter has framed and focused it
        # and the window has been held to the output; or, when that never
        # comes, at the deadline.
        with open(script, "w") as f:
            f.write("%s %s 2>/dev/null & p=$!\n"
                    "for i in $(seq 1200); do\n"
                    "  w=$(xdotool search --onlyvisible --name %s 2>/dev/null | head -n1)\n"
                    "  if [ -n \"$w\" ] && xprop -id $w _NET_WM_STATE | grep -q FOCUSED; then\n"
                    "    top=$(xprop -id $w _NET_FRAME_EXTENTS | sed -n 's/.*= [0-9]*, [0-9]*, \\([0-9]*\\),.*/\\1/p')\n"
                    "    h=$(xwininfo -id $w | sed -n 's/^ *Height: //p')\n"
                    "    [ -n \"$top\" ] && [ $((h + top)) -le %d ] && break\n"
                    "  fi\n"
                    "  sleep 0.05\n"
                    "done\n"
                    "{ echo \"DISPLAY=$DISPLAY\"; xwininfo -id $w; xprop -id $w _NET_FRAME_EXTENTS _NET_WM_STATE; }"
                    " >%s\n"
                    "kill -TERM $p; wait $p\n" % (shlex.quote(VORLANE), shlex.quote(tall_file(tmp)),
                                                    shlex.quote("^%s$" % CAPTION), OUTPUT[1], shlex.quote(seen)))
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env["XDG_RUNTIME_DIR"] = tmp
        subprocess.run(["dbus-run-session", "--", "mutter", "--headless", "--wayland", "--virtual-monitor",
                        "%dx%d" % OUTPUT, "--wayland-display", "wayland-vorlane", "--", "sh", script], env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=150)
        check(os.path.exists(seen), "the compositor did not start the session")
        with open(seen) as f:
            said = f.read()
    print(said)
    check(re.search(r"DISPLAY=:\d+", said), "mutter set no DISPLAY")
    check("_NET_WM_STATE_ABOVE" in said and "_NET_WM_STATE_FOCUSED" in said, "not above and focused: " + said)
    value = lambda key: int(re.search(key + r":\s*(-?\d+)", said).group(1))
    left, right, top, bottom = [int(v) for v in re.search(r"_NET_FRAME_EXTENTS\(CARDINAL\) = ([\d, ]+)", said)
                                .group(1).split(",")]
    x, y = value("Absolute upper-left X") - left, value("Absolute upper-left Y") - top
    w, h = value("Width") + left + right, value("Height") + top + bottom
    check(x >= 0 and y >= 0 and x + w <= OUTPUT[0] and y + h <= OUTPUT[1],
          "frame %dx%d at %d,%d on a %dx%d output" % ((w, h, x, y) + OUTPUT))


# Maximise clicked for real. Neither weston nor mutter draws a frame for a
# Wayland window: Qt 6.4 draws its own, with a maximise button whatever the
# window asks for. Each compositor runs in a window on an X display of the
# test's own, so that xdotool's pointer and keys reach the viewer through it.
NESTED_SOCKET = "wayland-vorlane"
# The text view's background where no desktop gives colours: Qt's own
# tooltip yellow. Its extent on the screen is the text area.
REPORT_BASE = b"\xff\xff\xdc"
# Qt's frame: a title bar above the window and a border round the rest; its
# buttons square, centred in the bar, close at the right, maximise left of it.
VIEW_BORDER = 1
FRAME_TOP, FRAME_SIDE = 30, 3
BUTTON, BUTTON_GAP, BUTTONS_MARGIN = 18, 5, 8
CLOSE, MAXIMISE = 0, 1


class Nested:
    """A compositor in a window on an Xvfb display of its own; the viewer on
    its Wayland socket, without X, logging what it asks and is told."""

    def __init__(self, command, session_bus=False):
        self.display = Display(window_manager=None)
        self.process = None
        self.runtime = tempfile.mkdtemp(prefix="vorlane-nested-")
        self.log = os.path.join(self.runtime, "viewer.log")
        try:
            os.chmod(self.runtime, 0o700)
            if session_bus:
                self.display.start_session_bus()
            self.process = subprocess.Popen(command, env=dict(self.display.env, XDG_RUNTIME_DIR=self.runtime),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for(lambda: os.path.exists(os.path.join(self.runtime, NESTED_SOCKET)), 20 * SLOWER,
                     "%s did not start" % command[0])
        except BaseException:
            self.close()
            raise
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=NESTED_SOCKET, WAYLAND_DEBUG="1")

    def start_viewer(self, path):
        # The protocol log goes to a file: a pipe nobody reads would fill and
        # stop the viewer.
        with open(self.log, "w") as log:
            return subprocess.Popen([VORLANE, path], env=self.env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=log)

    def said(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def report_area(self):
        """(x, y, width, height) of the viewer's text area on the screen, or None."""
        shot = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.display.env,
                              capture_output=True, timeout=10).stdout
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", shot)
        if not header:
            return None
        width, height = int(header.group(1)), int(header.group(2))
        found = []
        for y in range(height):
            row = shot[header.end() + y * width * 3:header.end() + (y + 1) * width * 3]
            first = row.find(REPORT_BASE)
            while first != -1 and first % 3:
                first = row.find(REPORT_BASE, first + 1)
            if first == -1:
                continue
            last = row.rfind(REPORT_BASE)
            while last % 3:
                last = row.rfind(REPORT_BASE, 0, last + len(REPORT_BASE) - 1)
            found.append((y, first // 3, last // 3))
        if not found:
            return None
        left, right = min(f[1] for f in found), max(f[2] for f in found)
        return left, found[0][0], right - left + 1, found[-1][0] - found[0][0] + 1

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.display.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


def frame_button(area, from_right):
    """Where Qt's frame has the button `from_right` (0 for close, 1 for
    maximise), for a text area on the screen."""
    x, y, width, _ = area
    right = x + width + VIEW_BORDER + FRAME_SIDE
    top = y - VIEW_BORDER - FRAME_TOP
    return right - BUTTONS_MARGIN - from_right * (BUTTON + BUTTON_GAP) - BUTTON // 2, top + FRAME_TOP // 2


def window_surface(said):
    """The number of the viewer's window surface, the latest one."""
    return re.findall(r"get_xdg_surface\(new id xdg_surface@\d+, wl_surface@(\d+)\)", said)[-1]


def drawn_since(said, offset):
    return re.search(r"wl_surface@%s\.attach\(wl_buffer" % window_surface(said), said[offset:])


def maximise_clicked(nested, stays_in_place):
    """Qt's maximise button clicked: the compositor maximises the window and
    the viewer has it made normal again before it draws. It is drawn again
    at its own size (where it was, on a compositor that answers the request
    to unmaximise), still runs, and ends with status 0 when closed."""
    process = nested.start_viewer(SAMPLE)

    def running():
        ended = process.poll()
        check(ended is None, "the viewer ended with status %s: %s" % (
            ended, re.findall(r".*error.*", nested.said())[-3:]))
        return True

    def shown():
        # Drawn whole at the size the viewer gave its window last.
        sizes = re.findall(r"set_window_geometry\(\d+, \d+, (\d+), (\d+)\)", nested.said())
        area = nested.report_area() if sizes else None
        if not area:
            return None
        width, height = (int(v) for v in sizes[-1])
        return area if area[2:] == (width - 2 * (FRAME_SIDE + VIEW_BORDER),
                                    height - FRAME_TOP - FRAME_SIDE - 2 * VIEW_BORDER) else None

    try:
        before = wait_for(lambda: running() and shown(), 15 * SLOWER, "the viewer was never drawn whole")
        x, y = frame_button(before, MAXIMISE)
        nested.display.x("xdotool", "mousemove", str(x), str(y), "click", "1")
        # Off the window, where the pointer hides none of it.
        nested.display.x("xdotool", "mousemove", "0", "0")
        asked = wait_for(lambda: running() and re.search(r"\.set_maximized\(\)", nested.said()), 10 * SLOWER,
                         "the click on %d,%d did not reach Qt's maximise button" % (x, y)).end()
        # Something to draw: the caret a line down. Drawn at its own size in
        # the maximised state, it would end the viewer on weston.
        nested.display.x("xdotool", "key", "Down")
        wait_for(lambda: running() and drawn_since(nested.said(), asked), 10 * SLOWER,
                 "the viewer did not draw again after maximise")
        seen = [None]

        def back():
            if process.poll() is not None:
                return True
            seen[0] = shown()
            return seen[0] is not None and seen[0][2:] == before[2:] and (seen[0] == before or not stays_in_place)
        try:
            wait_for(back, 10 * SLOWER, "")
        except Failure:
            raise Failure("the text area is drawn at %r, was at %r" % (seen[0], before))
        running()
        # Closed with a click: a key counts only once Qt has made the window
        # active, a round trip after the compositor gave it the keyboard.
        x, y = frame_button(seen[0], CLOSE)
        nested.display.x("xdotool", "mousemove", str(x), str(y), "click", "1")
        ends(process, 0, 10, "closed after maximise")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def case_maximise_on_weston(nested):
    # weston 10 never answers the request to unmaximise (it compares it with
    # the state last drawn): the viewer shows the window anew, where weston
    # places a new one.
    maximise_clicked(nested, stays_in_place=False)


def case_maximise_on_mutter(nested):
    maximise_clicked(nested, stays_in_place=True)


NESTED = {
    "maximise_on_weston": lambda: Nested(["weston", "--backend=x11-backend.so", "--use-pixman", "--width=1280",
                                          "--height=800", "--socket=" + NESTED_SOCKET, "--idle-time=0"]),
    "maximise_on_mutter": lambda: Nested(["mutter", "--wayland", "--nested", "--no-x11", "--wayland-display",
                                          NESTED_SOCKET], session_bus=True),
}


WITH_XWAYLAND = {"xwayland_is_preferred"}

OWN_COMPOSITOR = {"tall_report_on_mutter", "tall_report_on_kwin", "on_xwayland_under_mutter"}

if __name__ == "__main__":
    sys.exit(run_named_case(globals(), lambda name: None if name in OWN_COMPOSITOR
                            else NESTED[name]() if name in NESTED
                            else Weston(xwayland=name in WITH_XWAYLAND)))
