# SPDX-License-Identifier: MIT
"""An X display of a test's own: Xvfb on a free display number, with a window
manager where stacking and frames matter (openbox, or the one of Xfce, KDE
Plasma, GNOME, MATE, Cinnamon or GNOME Flashback in a D-Bus session of its
own), and the X tools that drive and read it."""
import ctypes
import ctypes.util
import os
import re
import signal
import socket
import subprocess
import tempfile
import threading
import time

from testkit import SLOWER, Failure, busier, check, wait_for


# How each window manager is started on a display that has one, and the root
# property it sets last as it starts: a window mapped before that may never be
# managed.
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], "_NET_CLIENT_LIST"),
    "xfwm4": (["xfwm4", "--replace", "--compositor=off"], "_NET_WORKAREA"),
    # Without compositing: Xvfb has no OpenGL for it, and the frame is the same.
    "kwin_x11": (["kwin_x11", "--replace"], "_NET_CLIENT_LIST"),
    "mutter": (["mutter", "--x11", "--replace", "--sm-disable"], "_NET_CLIENT_LIST"),
    "marco": (["marco", "--replace", "--sm-disable"], "_NET_WORKAREA"),
    "muffin": (["muffin", "--x11", "--replace", "--sm-disable"], "_NET_ACTIVE_WINDOW"),
    "metacity": (["metacity", "--replace", "--sm-disable"], "_NET_WORKAREA"),
}
WM_ENV = {"kwin_x11": {"KWIN_COMPOSE": "N"}}
# A root property whose changes wake a window manager.
NUDGE = "_VORLANE_TEST_NUDGE"


class Display:
    """An Xvfb server on a free display number, with a window manager on it
    (openbox unless named; none when window_manager is None)."""

    def __init__(self, window_manager="openbox", screen="1280x1024"):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen + "x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number.isdigit():
            self.xvfb.kill()
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"):
            self.env.pop(name, None)
        self.window_manager = window_manager
        self.wm = None
        self.bus_pid = None
        self.wm_log = tempfile.TemporaryFile(mode="w+")
        try:
            if window_manager:
                self._start_window_manager(window_manager)
        except BaseException:
            self.close()
            raise

    def start_session_bus(self):
        out = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, capture_output=True, text=True,
                             timeout=10).stdout
        address = re.search(r"DBUS_SESSION_BUS_ADDRESS='([^']*)'", out)
        pid = re.search(r"DBUS_SESSION_BUS_PID=(\d+)", out)
        check(address and pid, "dbus-launch started no session bus: %r" % out)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address.group(1)
        self.bus_pid = int(pid.group(1))

    def _start_window_manager(self, name):
        command, last_property = WINDOW_MANAGERS[name]
        if name != "openbox":
            self.start_session_bus()
        # The first key the tools type switches the server's keyboard to
        # theirs, and the new keymap makes a window manager take its key
        # bindings anew, missing a chord typed meanwhile: done now, before
        # it has any.
        self.x("xdotool", "key", "shift")
        self.wm = subprocess.Popen(command, env=dict(self.env, **WM_ENV.get(name, {})),
                                   stdout=self.wm_log, stderr=self.wm_log)
        self.wait_for(lambda: self.x("xprop", "-root", last_property).startswith(last_property + "("), 20,
                      "%s did not start" % name)
        if name == "openbox":
            self._wait_until_managing()

    def _wait_until_managing(self):
        """openbox 3.6 can read a window's map request while it starts and then
        leave it unhandled until some other event reaches it: about one start
        in two hundred, that window never shows. Once it has managed a window
        of its own accord, it is past that; a root property changed meanwhile
        is the event that frees a request held so."""
        probe = subprocess.Popen(["xlogo", "-geometry", "1x1"], env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            def managed():
                self.x("xprop", "-root", "-f", NUDGE, "32c", "-set", NUDGE, "1")
                return self.client_list()
            self.wait_for(managed, 20, "openbox managed no window")
        finally:
            probe.kill()
            probe.wait()
        self.x("xprop", "-root", "-remove", NUDGE)
        self.wait_for(lambda: not self.client_list(), 10, "openbox still lists a window that is gone")

    def lost(self):
        """What the display lost under a case that is none of the viewer's
        doing: a window manager that died (xfwm4 now and then, of a BadGC of
        its own). None while it runs."""
        if self.wm is not None and self.wm.poll() is not None:
            return "the window manager died under the case; it is started again on a new display"
        return None

    def state(self):
        """The window manager's state, what a failure needs beside its own
        message; None on a display without one."""
        return self.wm_state() if self.wm is not None else None

    def wm_state(self):
        """Whether the window manager still runs, and the end of what it said:
        what a failure needs beside its own message."""
        status = self.wm.poll()
        return "%s %s; it said: %r" % (self.window_manager, "runs" if status is None else "exited with %s" % status,
                                       self.wm_said()[-2000:])

    def other_program(self):
        """xlogo, up and active: the program the user was in. Its process and
        window id."""
        process = self.start("xlogo")
        try:
            wid = self.wait_for(lambda: self.x("xdotool", "search", "--onlyvisible", "--class", "xlogo").split(),
                                15 * SLOWER, "xlogo did not come up")[0]
        except Failure:
            status = process.poll()
            if status is None:
                process.kill()
            raise Failure("xlogo did not come up: %s; its windows %r; managed %r" % (
                "it runs" if status is None else "it ended with %s, saying %r" % (status, process.stderr.read()),
                self.x("xdotool", "search", "--class", "xlogo").split(), self.client_list()))
        self.activate(wid)
        return process, wid

    def wm_said(self):
        """What the window manager wrote on stdout and stderr so far."""
        self.wm_log.seek(0)
        return self.wm_log.read()

    def close(self):
        for p in (self.wm, self.xvfb):
            if p is not None and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if self.bus_pid is not None:
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        self.wm_log.close()

    def x(self, *args):
        """What an X tool prints; a Failure naming it when it hangs."""
        seconds = 10 * busier()
        try:
            return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=seconds).stdout
        except subprocess.TimeoutExpired:
            raise Failure("%s did not finish within %.0f s" % (" ".join(args), seconds))

    def wait_for(self, test, seconds, message):
        return wait_for(test, seconds, message)

    def start(self, *args, env=None):
        """args started on the display, with env added to its environment."""
        return subprocess.Popen(args, env=dict(self.env, **(env or {})), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def mapped_window(self, caption, seconds=15, process=None):
        """The id of the viewable client window whose _NET_WM_NAME is caption,
        waited for as long as the build needs to show it; a Failure as soon
        as process, the program to show it, has ended."""
        seconds *= SLOWER
        def find():
            if process is not None and process.poll() is not None:
                raise Failure("ended with status %s before a window named %r was mapped; stderr: %s" % (
                    process.returncode, caption, process.stderr.read() if process.stderr else ""))
            for wid in self.x("xdotool", "search", "--onlyvisible", "--name", ".").split():
                if self.prop(wid, "_NET_WM_NAME") == '"%s"' % caption:
                    return wid
            return None
        return self.wait_for(find, seconds, "no window named %r was mapped" % caption)

    def at_rest(self, wid, quiet=0.5, seconds=15):
        """Waits until wid's geometry has not changed for quiet seconds, as a
        person sees a window come up before taking it; its geometry then."""
        seconds *= SLOWER
        last, since, start = None, time.monotonic(), time.monotonic()
        while time.monotonic() - start < seconds * busier():
            now = self.geometry(wid)
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return now
            time.sleep(0.05)
        raise Failure("window %s still moving after %s s: %r" % (wid, seconds, last))

    def activate(self, wid):
        """Gives wid the keyboard focus and waits until the window manager did."""
        self.x("xdotool", "windowactivate", "--sync", wid)
        self.wait_for(lambda: int(self.x("xdotool", "getactivewindow").strip() or 0) == int(wid), 5,
                      "window %s never became active" % wid)

    def alt_tab(self):
        """Alt+Tab as a hand types it: Alt held while Tab goes down and up,
        and let go once the window manager has taken the chord: it switched
        at once, or it holds the keyboard to see Alt let go, where most
        switch. KWin, told of the chord by kglobalaccel, takes the keyboard a
        moment later, and misses a chord let go before."""
        before = self.active_window()
        with KeyboardGrabs(self.env["DISPLAY"], self.x("xdotool", "getwindowfocus", "-f").strip()) as grabs:
            self.x("xdotool", "keydown", "alt")
            try:
                # A grab of the chord alone (kglobalaccel's) ends as Tab
                # comes up, before the first look.
                self.x("xdotool", "key", "Tab")
                self.wait_for(lambda: grabs.held() or self.active_window() != before, 10,
                              "the window manager took no notice of Alt+Tab (active: %#x)" % before)
            finally:
                self.x("xdotool", "keyup", "alt")

    def prop(self, wid, name):
        out = self.x("xprop", "-id", wid, name)
        m = re.match(r"^[^=:]*(?:=|:)\s*(.*)$", out.strip(), re.S)
        return m.group(1).strip() if m and "not found" not in out else None

    def geometry(self, wid):
        info = self.x("xwininfo", "-id", wid)
        val = lambda key: int(re.search(key + r":\s*(-?\d+)", info).group(1))
        return (val("Absolute upper-left X"), val("Absolute upper-left Y"), val("Width"), val("Height"),
                "IsViewable" in info)

    def windows_of(self, pid):
        """{window id: name} of the visible windows of process pid."""
        found = {}
        for wid in self.x("xdotool", "search", "--onlyvisible", "--pid", str(pid)).split():
            found[wid] = self.x("xdotool", "getwindowname", wid).rstrip("\n")
        return found

    def active_window(self):
        return int(self.x("xdotool", "getactivewindow").strip() or 0)

    def frame(self, wid):
        """(x, y, width, height) of wid's frame, caption and borders included."""
        x, y, w, h, _ = self.geometry(wid)
        left, right, top, bottom = [int(v) for v in self.prop(wid, "_NET_FRAME_EXTENTS").split(",")]
        return x - left, y - top, w + left + right, h + top + bottom

    def client_list(self):
        """The windows the window manager manages."""
        return re.findall(r"0x[0-9a-f]+", self.x("xprop", "-root", "_NET_CLIENT_LIST"))


class SilentDisplay:
    """A socket that accepts connections and never answers: what a display
    variable pointing at the wrong thing gives. env is what points at it."""

    def __init__(self, kind, tmp):
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        if kind == "X":
            os.makedirs("/tmp/.X11-unix", exist_ok=True)
            number = next(n for n in range(900, 1000) if not os.path.exists("/tmp/.X11-unix/X%d" % n))
            self.path = "/tmp/.X11-unix/X%d" % number
            self.env = {"DISPLAY": ":%d" % number}
        else:
            self.path = os.path.join(tmp, "wayland-silent")
            self.env = {"WAYLAND_DISPLAY": self.path}
        self.listener.bind(self.path)
        self.listener.listen(4)
        self.connected = threading.Event()
        self.held = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        try:
            while True:
                self.held.append(self.listener.accept()[0])
                self.connected.set()
        except OSError:
            pass

    def close(self):
        self.listener.close()
        os.unlink(self.path)
        for c in self.held:
            c.close()


class _FocusChange(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("mode", ctypes.c_int),
                ("detail", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("focus", _FocusChange), ("pad", ctypes.c_long * 24)]


# An error (the window gone) is no reason to end the test, as Xlib's own
# handler would.
_IGNORE_X_ERROR = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda *_: 0)


class KeyboardGrabs:
    """Whether a client holds the keyboard, as the window with the focus is
    told (in focus events of the grab and ungrab modes), read through
    libX11: none of the X tools says it, and a grab of the test's own to
    try would take the keyboard from the client about to grab it."""

    FOCUS_CHANGE_MASK = 1 << 21
    FOCUS_IN, FOCUS_OUT = 9, 10
    NOTIFY_GRAB, NOTIFY_UNGRAB = 1, 2

    def __init__(self, display, window):
        x = self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XPending.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        x.XSetErrorHandler(ctypes.cast(_IGNORE_X_ERROR, ctypes.c_void_p))
        self.connection = x.XOpenDisplay(display.encode())
        check(self.connection, "libX11 could not open display %s" % display)
        x.XSelectInput(self.connection, int(window, 0), self.FOCUS_CHANGE_MASK)
        # Listening once the server has it: no grab can come unseen.
        x.XSync(self.connection, 0)
        self.grabbed = False

    def held(self):
        """Whether the keyboard is held now: every event the server sent
        before this is read."""
        self.x.XSync(self.connection, 0)
        event = _Event()
        while self.x.XPending(self.connection):
            self.x.XNextEvent(self.connection, ctypes.byref(event))
            if event.type in (self.FOCUS_IN, self.FOCUS_OUT):
                if event.focus.mode == self.NOTIFY_GRAB:
                    self.grabbed = True
                elif event.focus.mode == self.NOTIFY_UNGRAB:
                    self.grabbed = False
        return self.grabbed

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.x.XCloseDisplay(self.connection)
