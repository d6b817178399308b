#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real vorlane under the window managers most Linux desktops run:
openbox (LXQt and others), xfwm4 (Xfce), kwin_x11 (KDE Plasma), mutter
(GNOME), marco (MATE), muffin (Cinnamon) and metacity (GNOME Flashback),
each on its own Xvfb with a D-Bus session, driven with real key events.

Usage: desktops_e2e.py VORLANE WINDOW_MANAGER CASE
"""
import contextlib
import functools
import math
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "samples"))
from testkit import SLOWER, Failure, check, ends, holds, run_case  # noqa: E402
from xdisplay import NUDGE, WINDOW_MANAGERS, Display  # noqa: E402
from id3_bytes import AUDIO_FRAME, V2_HEADER, frame, text_frame  # noqa: E402

CAPTION = "Vorlane   v" + os.environ["VORLANE_VERSION"]
SAMPLE = os.path.join(HERE, "..", "..", "samples", "sample.mp3")
SCREEN = (2560, 1600)
# What a window manager may log about how a window asked for things. Qt's
# stay-on-top hint asks for KDE's old state beside the standard one, which
# xfwm4 notes and passes over: nothing a user sees.
OUR_WARNINGS = ("WM_TRANSIENT_FOR", "net_wm_state", "_NET_WM_STATE")
PASSED_OVER = "_NET_WM_STATE_STAYS_ON_TOP"
WAIT = 15 * SLOWER


def viewer(display, path=SAMPLE):
    process = display.start(VORLANE, path)
    return process, display.mapped_window(CAPTION)


def stacking(display):
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", display.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING"))]


def above(display, upper, lower):
    order = stacking(display)
    return int(upper) in order and int(lower) in order and order.index(int(upper)) > order.index(int(lower))


def case_keyboard_and_stacking(display):
    """Launched from another window as from a file manager: it comes up active
    and above, listed, reachable with Alt+Tab, stays above, Escape ends it."""
    other, other_wid = display.other_program()
    try:
        process, wid = viewer(display)
        display.wait_for(lambda: display.active_window() == int(wid), 10,
                         "the viewer did not become the active window")
        # Up and settled, as a person sees it before typing: the focus stays.
        holds(lambda: display.active_window() == int(wid), SLOWER, "the viewer lost the focus")
        states = display.prop(wid, "_NET_WM_STATE") or ""
        print("_NET_WM_STATE: " + states)
        check("_NET_WM_STATE_ABOVE" in states, "not above other windows: " + states)
        check("_NET_WM_STATE_SKIP_TASKBAR" not in states, "left off the taskbar: " + states)
        check("_NET_WM_STATE_SKIP_PAGER" not in states, "left off the pager: " + states)
        # The user goes back to the other program, which comes to the front:
        # the viewer stays above it.
        display.activate(other_wid)
        display.x("xdotool", "windowraise", other_wid)
        display.wait_for(lambda: above(display, wid, other_wid), 5,
                         "the viewer went below the raised window: %r" % stacking(display))
        # Alt+Tab, typed as a person types, from the other window.
        display.alt_tab()
        display.wait_for(lambda: display.active_window() == int(wid), 10,
                         "Alt+Tab did not reach the viewer (active: %#x)" % display.active_window())
        display.x("xdotool", "key", "Escape")
        ends(process, 0, 10, "Escape")
        # A second file opened while a viewer is up: the new viewer comes
        # forward, and Escape ends it alone.
        process, wid = viewer(display)
        second = display.start(VORLANE, SAMPLE)
        second_wid = display.wait_for(lambda: next(iter(display.windows_of(second.pid)), None), WAIT,
                                      "the second viewer showed no window")
        display.wait_for(lambda: display.active_window() == int(second_wid), WAIT,
                         "the second viewer did not become active (active: %#x)" % display.active_window())
        display.x("xdotool", "key", "Escape")
        ends(second, 0, 10, "Escape in the second viewer")
        check(process.poll() is None, "Escape ended the first viewer too")
        process.terminate()
        ends(process, -signal.SIGTERM, 10, "SIGTERM")
        said = [line for line in display.wm_said().splitlines()
                if any(w in line for w in OUR_WARNINGS) and PASSED_OVER not in line]
        check(not said, "the window manager complained: %r" % said)
    finally:
        other.terminate()
        other.wait(5)


# mutter refuses, as the window offers no minimise ("cannot be minimized,
# but something tried anyways"); the others, muffin, mutter's own fork,
# among them, minimise it all the same.
MINIMISES = {"openbox": True, "xfwm4": True, "kwin_x11": True, "mutter": False,
             "marco": True, "muffin": True, "metacity": True}


def states(display, wid):
    return display.prop(wid, "_NET_WM_STATE") or ""


def kept_above(display, wid, what):
    check("_NET_WM_STATE_ABOVE" in states(display, wid), "%s: no longer kept above: %s" % (
        what, states(display, wid)))


@contextlib.contextmanager
def ended_by_sigterm(process):
    """The block, after which SIGTERM ends process as a session's end does,
    with the signal's status; a process the block leaves by a failure is
    killed."""
    try:
        yield
        process.terminate()
        ends(process, -signal.SIGTERM, 10, "SIGTERM")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def hidden(display, wid):
    return "_NET_WM_STATE_HIDDEN" in states(display, wid)


def escape_ends(display, process, wid):
    """Back from the taskbar (the request a taskbar sends), it has the
    keyboard: Escape, typed, ends it."""
    display.x("wmctrl", "-i", "-a", wid)
    display.wait_for(lambda: not hidden(display, wid) and display.active_window() == int(wid), WAIT,
                     "not back from the taskbar: %s" % states(display, wid))
    display.x("xdotool", "key", "Escape")
    ends(process, 0, 10, "Escape")


def case_minimise(display):
    """Minimised, as its caption's button or a taskbar asks it: it stays as
    the window manager left it, typing does not reach it while it is hidden,
    and the taskbar brings it back."""
    other, other_wid = display.other_program()
    try:
        process, wid = viewer(display)
        display.wait_for(lambda: display.active_window() == int(wid), WAIT, "the viewer did not become active")
        allowed = MINIMISES[display.window_manager]
        display.x("xdotool", "windowminimize", wid)
        if allowed:
            display.wait_for(lambda: hidden(display, wid), WAIT, "not minimised: %s" % states(display, wid))
            holds(lambda: hidden(display, wid), 1.5, "the minimise was undone")
            # Typed while it is hidden: never its keys.
            display.x("xdotool", "key", "Escape")
        else:
            holds(lambda: not hidden(display, wid), 1.5, "minimised though the window manager refuses")
        print("minimise %s" % ("taken" if allowed else "refused"))
        check(not hidden(display, other_wid), "the other window was minimised too")
        escape_ends(display, process, wid)
    finally:
        other.terminate()
        other.wait(5)


def showing_desktop(display):
    return display.x("xprop", "-root", "_NET_SHOWING_DESKTOP").strip().endswith("= 1")


def viewable(display, wid):
    return not hidden(display, wid)


def case_show_desktop(display):
    """Show desktop, on and off, twice: the desktop stays shown until turned
    off, then the viewer and the other window are both back. (Whether the
    viewer hides with the rest is the window manager's: KWin leaves windows
    kept above on the desktop it shows.)"""
    other, other_wid = display.other_program()
    try:
        process, wid = viewer(display)
        display.wait_for(lambda: display.active_window() == int(wid), WAIT, "the viewer did not become active")
        for turn in (1, 2):
            display.x("wmctrl", "-k", "on")
            display.wait_for(lambda: showing_desktop(display), WAIT, "turn %d: the desktop is not shown" % turn)
            holds(lambda: showing_desktop(display), 1.5, "turn %d: the desktop is no longer shown" % turn)
            print("turn %d: the viewer %s, the other window %s" % (
                turn, *("hides" if hidden(display, w) else "stays" for w in (wid, other_wid))))
            display.x("wmctrl", "-k", "off")
            display.wait_for(lambda: viewable(display, wid) and viewable(display, other_wid), WAIT,
                             "turn %d: not both back: viewer %s, other %s" % (
                                 turn, states(display, wid), states(display, other_wid)))
        escape_ends(display, process, wid)
    finally:
        other.terminate()
        other.wait(5)


def case_shade(display):
    """Shaded to its caption it stays so until unshaded."""
    process, wid = viewer(display)
    display.x("wmctrl", "-i", "-r", wid, "-b", "add,shaded")
    shaded = lambda: "_NET_WM_STATE_SHADED" in states(display, wid)
    display.wait_for(shaded, WAIT, "not shaded: %s" % states(display, wid))
    holds(shaded, 1.5, "the shade was undone")
    display.x("wmctrl", "-i", "-r", wid, "-b", "remove,shaded")
    display.wait_for(lambda: not shaded(), WAIT, "still shaded")
    escape_ends(display, process, wid)


def tall_report(lines, title=b"Tall"):
    return V2_HEADER + text_frame(b"TIT2", title) + frame(b"COMM", b"\0eng\0" + b"line\r\n" * lines) + AUDIO_FRAME


def screen_size(display):
    info = display.x("xwininfo", "-root")
    return tuple(int(re.search(key + r":\s*(\d+)", info).group(1)) for key in ("Width", "Height"))


def work_area(display):
    """The first desktop's work area: the screen until the window manager
    says otherwise."""
    said = [int(v) for v in re.findall(r"\d+", display.x("xprop", "-root", "_NET_WORKAREA").partition("=")[2])]
    return tuple(said[:4]) if len(said) >= 4 else (0, 0) + screen_size(display)


def frame_inside(display, wid, area=None):
    """The frame on area (x, y, width, height; the work area unless named),
    or None while the window manager has not framed the window. The window
    itself is looked at too, where it really is: xfwm4 may state a frame
    smaller than the one it draws around it."""
    if not display.prop(wid, "_NET_FRAME_EXTENTS"):
        return None
    ax, ay, aw, ah = area or work_area(display)
    inside = lambda x, y, w, h: x >= ax and y >= ay and x + w <= ax + aw and y + h <= ay + ah
    frame = display.frame(wid)
    return frame if inside(*frame) and inside(*display.geometry(wid)[:4]) else None


# The scales a report taller than the screen is held at: the X resources'
# DPI, integral and fractional, and Qt's own factor.
SCALES = (
    ("96 dpi", 96, {}, 1),
    ("192 dpi", 192, {}, 2),
    ("120 dpi", 120, {}, 1.25),
    ("144 dpi", 144, {}, 1.5),
    ("QT_SCALE_FACTOR=1.25", 96, {"QT_SCALE_FACTOR": "1.25"}, 1.25),
    ("QT_SCALE_FACTOR=1.5", 96, {"QT_SCALE_FACTOR": "1.5"}, 1.5),
    ("QT_SCALE_FACTOR=1.75", 96, {"QT_SCALE_FACTOR": "1.75"}, 1.75),
)


def short_of_edge(scale):
    """How far short of the screen's edge a frame held to it may stop: a
    device pixel of rounding, and at a fractional scale the two pixels of
    the window's own that the viewer leaves to rounding."""
    return 2 if scale == int(scale) else 2 + math.ceil(2 * scale)


def case_tall_report_on_screen(display):
    """A report taller than the screen, at the usual, twice the usual and
    fractional scales: the whole frame, caption and close button included,
    and the window itself end up on the screen, and reach its bottom edge."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "tall.mp3")
        with open(path, "wb") as f:
            f.write(tall_report(300))
        for what, dpi, env, scale in SCALES:
            subprocess.run(["xrdb", "-merge"], input="Xft.dpi: %d\n" % dpi, text=True, env=display.env, check=True)
            process = display.start(VORLANE, path, env=env)
            wid = display.mapped_window(CAPTION)
            try:
                try:
                    display.wait_for(lambda: frame_inside(display, wid), WAIT, "")
                except Failure:
                    raise Failure("%s: frame %r, window %r not inside %r" % (
                        what, display.frame(wid), display.geometry(wid)[:4], work_area(display)))
                # Where it comes to rest: a busy window manager may place
                # the frame first and move it to its final place after.
                display.at_rest(wid)
                x, y, w, h = display.frame(wid)
                print("%s: frame %dx%d at %d,%d in %r" % (what, w, h, x, y, work_area(display)))
                check(work_area(display)[3] - h <= short_of_edge(scale), "%s: the frame stops short of the edge: %d of %d" % (
                    what, h, work_area(display)[3]))
                holds(lambda: frame_inside(display, wid), 0.5, "%s: the frame left the screen: %r" % (
                    what, display.frame(wid)))
            finally:
                display.activate(wid)
                display.x("xdotool", "key", "Escape")
            ends(process, 0, 10, "Escape")


# A laptop leaving its dock and docked again: xrandr switches Xvfb's one
# output under the open viewer, from the screen it starts on to each of these.
DOCKED = (1920, 1080)
XFWM4_UNSTATED = 5
LAPTOP = (1024, 768)
RESOLUTION_CHANGES = (LAPTOP, DOCKED)


def set_screen(display, size):
    """The output switched to size (a mode Xvfb is given first where it has
    none), once the window manager has the new screen as its work area: no
    panel reserves any of it here."""
    mode = "%dx%d" % size
    if not re.search(r"^\s+%s\s" % mode, display.x("xrandr"), re.M):
        display.x("xrandr", "--newmode", mode, "0", str(size[0]), "0", "0", "0", str(size[1]), "0", "0", "0")
        display.x("xrandr", "--addmode", "screen", mode)
    display.x("xrandr", "--output", "screen", "--mode", mode)
    stale_since = [None]

    def followed():
        if work_area(display) == (0, 0) + size:
            return True
        # mutter, busy, may put back the mode it last set itself.
        if screen_size(display) != size:
            display.x("xrandr", "--output", "screen", "--mode", mode)
            stale_since[0] = None
        elif stale_since[0] is None:
            stale_since[0] = time.monotonic()
        elif time.monotonic() - stale_since[0] > 2 * SLOWER:
            # muffin may give up on a change, the screen's own mode having
            # no refresh rate, and keep the old work area: the change is made
            # again, by way of another mode, for it to take anew.
            print("%s: the work area stays %r: the change made again" % (mode, work_area(display)))
            other = next((m for m in re.findall(r"^\s+(\S+)\s", display.x("xrandr"), re.M) if m != mode), None)
            if other:
                display.x("xrandr", "--output", "screen", "--mode", other)
                display.x("xrandr", "--output", "screen", "--mode", mode)
            stale_since[0] = None
        # A busy window manager may let the change wait for its next event.
        display.x("xprop", "-root", "-f", NUDGE, "32c", "-set", NUDGE, "1")
        return False
    try:
        display.wait_for(followed, WAIT, "")
    except Failure:
        raise Failure("%s: the screen is %r, the work area %r" % (mode, screen_size(display), work_area(display)))
    display.x("xprop", "-root", "-remove", NUDGE)


def fresh_size(display, path):
    """The size of the frame a viewer of path freshly started on the display
    gets, once it is held to the screen."""
    process = display.start(VORLANE, path)
    try:
        wid = display.wait_for(lambda: next(iter(display.windows_of(process.pid)), None), WAIT,
                               "a fresh viewer showed no window")
        try:
            display.wait_for(lambda: frame_inside(display, wid), WAIT, "")
        except Failure:
            raise Failure("a fresh viewer is at %r, its frame %r, not inside %r" % (
                display.geometry(wid), display.frame(wid), work_area(display)))
        size = display.frame(wid)[2:4]
        holds(lambda: display.frame(wid)[2:4] == size, 0.5, "a fresh viewer went on changing its size")
        return size
    finally:
        process.terminate()
        process.wait(10 * SLOWER)


def case_resolution_change(display):
    """The screen changes its size under the open viewer: the viewer is
    fitted again by the sizing rule, to the size a viewer started alone on
    the new screen gets, its whole frame, close button included, is on the
    new screen, and it is still kept above."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "large.mp3")
        with open(path, "wb") as f:
            f.write(tall_report(300, b"Wide " * 40))
        # Ends on the screen it starts on.
        fresh = {}
        for size in RESOLUTION_CHANGES:
            set_screen(display, size)
            fresh[size] = fresh_size(display, path)
        process, wid = viewer(display, path)
        with ended_by_sigterm(process):
            for size in RESOLUTION_CHANGES:
                mode = "%dx%d" % size
                set_screen(display, size)
                # xfwm4 frames a window as wide as the screen without borders
                # and draws 5 pixels more above it than it states. Back on the
                # larger screen, KWin may give the window the size it had
                # there before, once the viewer has fitted itself: held
                # inside the screen all the same.
                at_most = display.window_manager == "kwin_x11" and size == DOCKED
                like = lambda got, want: got <= want + XFWM4_UNSTATED if at_most else abs(got - want) <= XFWM4_UNSTATED
                fitted = lambda: frame_inside(display, wid) and all(
                    like(got, want) for got, want in zip(display.frame(wid)[2:4], fresh[size]))
                try:
                    display.wait_for(fitted, WAIT, "")
                except Failure:
                    x, y, w, h, _ = display.geometry(wid)
                    raise Failure("%s: the viewer is %dx%d at %d,%d, its frame %r; a viewer started there has a %dx%d frame" % (
                        (mode, w, h, x, y, display.frame(wid)) + fresh[size]))
                print("%s: %dx%d, frame %r" % ((mode,) + fresh[size] + (display.frame(wid),)))
                holds(fitted, 0.5, "%s: the viewer left its fitted place: %r, frame %r" % (
                    mode, display.geometry(wid), display.frame(wid)))
                kept_above(display, wid, mode)


def case_second_large_viewer(display):
    """A second viewer of a report larger than the screen, opened while the
    first fills it: the window manager places it elsewhere, and it is held to
    the screen all the same, caption and close button on it."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "large.mp3")
        with open(path, "wb") as f:
            f.write(tall_report(300, b"Wide " * 40))
        viewers = []
        try:
            for which in ("first", "second"):
                process = display.start(VORLANE, path)
                viewers.append(process)
                wid = display.wait_for(lambda: next(iter(display.windows_of(process.pid)), None), WAIT,
                                       "the %s viewer showed no window" % which)
                try:
                    display.wait_for(lambda: frame_inside(display, wid), WAIT, "")
                except Failure:
                    raise Failure("the %s viewer is at %r, its frame %r, not inside %r" % (
                        which, display.geometry(wid)[:4], display.frame(wid), work_area(display)))
            for process in viewers:
                process.terminate()
                ends(process, -signal.SIGTERM, 10, "SIGTERM")
        finally:
            for process in viewers:
                if process.poll() is None:
                    process.kill()
                    process.wait()


# A laptop beside or below a larger monitor: xrandr splits the one screen
# into two monitors, which Qt takes for two screens. Of the window managers,
# those that read Xinerama (openbox, marco, metacity) keep windows to the
# monitors too; the others go by the one output and see one screen.
LARGER = (1920, 1080)
SMALLER = (1366, 768)
# Case: the screen, where the larger and where the smaller monitor is on it.
TWO_MONITORS = {
    "two_monitors": ((3286, 1080), (0, 0), (1920, 0)),
    "two_monitors_left": ((3286, 1080), (1366, 0), (0, 0)),
    "two_monitors_above": ((1920, 1848), (0, 768), (0, 0)),
}
# A dropped window has stopped moving within this, and stays still, hardly
# using the processor, for QUIET after.
COMES_TO_REST = SLOWER
QUIET = 2
IDLE_CPU = 0.1 * SLOWER


def set_monitors(display, *monitors):
    """The screen split into monitors (x, y, width, height), the first on the
    output, each of 96 dpi. xrandr's request tells the window managers before
    it returns, so that they hear of it before any window is mapped."""
    mm = lambda pixels: round(pixels * 25.4 / 96)
    for name, (x, y, w, h) in zip("AB", monitors):
        display.x("xrandr", "--setmonitor", name, "%d/%dx%d/%d+%d+%d" % (w, mm(w), h, mm(h), x, y),
                  "screen" if name == "A" else "none")
    listed = display.x("xrandr", "--listmonitors")
    check("Monitors: %d" % len(monitors) in listed, "xrandr did not set the monitors: %s" % listed)


def centre(rect):
    x, y, w, h = rect[:4]
    return x + w // 2, y + h // 2


def on(rect, point):
    x, y, w, h = rect
    return x <= point[0] < x + w and y <= point[1] < y + h


def cpu_seconds(pid):
    """The processor time process pid has used, user and system."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def near(got, want):
    """Each of got is want's, give or take what xfwm4 leaves unstated."""
    return all(abs(g - w) <= XFWM4_UNSTATED for g, w in zip(got, want))


def point_into(display, monitor):
    """The pointer to the middle of monitor: the viewer asks to open on the
    screen under it."""
    display.x("xdotool", "mousemove", *(str(v) for v in centre(monitor)))


def drag(display, wid, onto, steps=8):
    """wid dragged by its caption as a hand drags it, in steps the window
    manager follows, and dropped on the monitor onto, its caption an eighth
    of the way down, across the middle, as a hand drops it: not level with
    the top, so that a window taller than the room below has to move up to
    keep its size. Returns the frame it had as it was dropped."""
    frame = display.frame(wid)
    caption = int(display.prop(wid, "_NET_FRAME_EXTENTS").split(",")[2])
    # The middle of the caption, clear of the buttons at either end.
    grab = (frame[0] + frame[2] // 2, frame[1] + caption // 2)
    ox, oy, ow, oh = onto
    move = (ox + ow // 2 - grab[0], oy + oh // 8 - frame[1])
    display.x("xdotool", "mousemove", *(str(v) for v in grab))
    display.x("xdotool", "mousedown", "1")
    seen = [frame]
    try:
        for step in range(1, steps + 1):
            carried = [g + m * step // steps for g, m in zip(grab, move)]
            display.x("xdotool", "mousemove", *(str(v) for v in carried))
            # Carried along: its top-left as far from the pointer as at the
            # grab. A window manager that holds it back (at an edge, or for
            # the program to catch up) has the next step all the same.
            followed = lambda: display.frame(wid)[:2] == tuple(f + c - g for f, c, g in zip(frame, carried, grab))
            try:
                display.wait_for(followed, 0.5 * SLOWER, "")
            except Failure:
                pass
            seen.append(display.frame(wid))
        def over_onto():
            now = display.frame(wid)
            return now if on(onto, centre(now)) else None
        try:
            return display.wait_for(over_onto, 5 * SLOWER, "")
        except Failure:
            raise Failure("dragged to %r, the window did not follow onto the monitor %r: frames %r" % (
                carried, onto, seen + [display.frame(wid)]))
    finally:
        display.x("xdotool", "mouseup", "1")


def rests(display, process, wid, monitor, size, what, dropped_at=None):
    """Placed, or dropped with the frame dropped_at, the window stops moving
    within COMES_TO_REST, inside monitor at size, moved from where it was
    dropped as little as brings it inside, and stays so for QUIET, its
    program idle and the window kept above. Returns the frames it went
    through."""
    seen = [display.frame(wid)]
    start = quiet_since = time.monotonic()
    cpu = cpu_seconds(process.pid)
    while time.monotonic() - quiet_since < QUIET:
        time.sleep(0.05)
        frame = display.frame(wid)
        if frame != seen[-1]:
            seen.append(frame)
            quiet_since = time.monotonic()
            cpu = cpu_seconds(process.pid)
            check(quiet_since - start <= COMES_TO_REST, "%s: still moving %.1f s later; frames %r" % (
                what, quiet_since - start, seen))
    used = cpu_seconds(process.pid) - cpu
    check(used < IDLE_CPU, "%s: at rest, it used %.2f s of processor time in %s s; frames %r" % (
        what, used, QUIET, seen))
    check(frame_inside(display, wid, monitor) and near(seen[-1][2:], size),
          "%s: came to rest with its frame at %r, not inside %r at the %dx%d of a viewer on a screen that size; "
          "frames %r" % ((what, seen[-1], monitor) + size + (seen,)))
    if dropped_at:
        # Each way the least move that brings it inside.
        least = tuple(min(max(at, m), m + room - extent)
                      for at, m, room, extent in zip(dropped_at, monitor[:2], monitor[2:], seen[-1][2:]))
        check(near(seen[-1][:2], least), "%s: dropped at %r, it came to rest at %r, not moved as little as "
              "brings it inside %r; frames %r" % (what, dropped_at, seen[-1], monitor, seen))
    kept_above(display, wid, what)
    return seen


def drag_between_monitors(display, layout):
    """A viewer dragged by its caption from the larger monitor onto the
    smaller one and back, as a report that fits both and as one taller than
    either: dropped, it comes to rest at once, inside the monitor, at the size
    a viewer gets on a screen of that monitor's size, moved no further than
    that takes, and its program goes idle."""
    screen, larger_at, smaller_at = layout
    larger, smaller = larger_at + LARGER, smaller_at + SMALLER
    with tempfile.TemporaryDirectory() as tmp:
        tall = os.path.join(tmp, "tall.mp3")
        with open(tall, "wb") as f:
            f.write(tall_report(300))
        reports = (("fits both", SAMPLE), ("taller than both", tall))
        # Measured where the window manager cannot place the viewer on
        # another monitor: most place a new window by their own rule, not
        # on the monitor under the pointer.
        fresh = {}
        for monitor in (smaller, larger):
            set_screen(display, monitor[2:])
            for report, path in reports:
                fresh[report, monitor] = fresh_size(display, path)
        set_screen(display, screen)
        set_monitors(display, larger, smaller)
        for report, path in reports:
            point_into(display, larger)
            process = display.start(VORLANE, path)
            with ended_by_sigterm(process):
                wid = display.mapped_window(CAPTION)
                size = fresh[report, larger]
                placed = lambda: frame_inside(display, wid, larger) and near(display.frame(wid)[2:], size)
                try:
                    display.wait_for(placed, WAIT, "")
                except Failure:
                    raise Failure("%s: started with the pointer on %r, the viewer's frame is %r, not inside it "
                                  "at %dx%d" % ((report, larger, display.frame(wid)) + size))
                rests(display, process, wid, larger, size, "%s, once placed" % report)
                for onto, name in ((smaller, "onto the smaller monitor"), (larger, "back onto the larger")):
                    what = "%s, dragged %s" % (report, name)
                    dropped_at = drag(display, wid, onto)
                    seen = rests(display, process, wid, onto, fresh[report, onto], what, dropped_at)
                    print("%s: at rest at %r after %d moves" % (what, seen[-1], len(seen) - 1))


# The screen each case starts on, where it is not the usual one.
SCREENS = {"tall_report_on_screen": DOCKED, "resolution_change": DOCKED, "second_large_viewer": LAPTOP}
SCREENS.update((case, layout[0]) for case, layout in TWO_MONITORS.items())

if __name__ == "__main__":
    cases = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}
    cases.update((case, functools.partial(drag_between_monitors, layout=layout))
                 for case, layout in TWO_MONITORS.items())
    if len(sys.argv) != 4 or sys.argv[2] not in WINDOW_MANAGERS or sys.argv[3] not in cases:
        sys.exit("usage: %s VORLANE WINDOW_MANAGER CASE\nwindow managers: %s\ncases: %s" % (
            os.path.basename(sys.argv[0]), " ".join(WINDOW_MANAGERS), " ".join(sorted(cases))))
    VORLANE = os.path.abspath(sys.argv[1])
    wm, name = sys.argv[2], sys.argv[3]
    sys.exit(run_case("%s %s" % (wm, name), cases[name],
                      lambda: Display(window_manager=wm, screen="%dx%d" % SCREENS.get(name, SCREEN))))
