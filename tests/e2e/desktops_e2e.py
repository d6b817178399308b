#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real vorlane under the window managers most Linux desktops run:
openbox (LXQt and others), xfwm4 (Xfce), kwin_x11 (KDE Plasma), mutter
(GNOME), marco (MATE), muffin (Cinnamon) and metacity (GNOME Flashback),
each on its own Xvfb with a D-Bus session, driven with real key events.

Usage: desktops_e2e.py VORLANE WINDOW_MANAGER CASE
"""
import math
import os
import re
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "samples"))
from xdisplay import SLOWER, WINDOW_MANAGERS, Display, Failure, check, ends, holds, run_case  # noqa: E402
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


def frame_inside(display, wid):
    """The frame on the work area, or None while the window manager has not
    framed the window. The window itself is looked at too, where it really
    is: xfwm4 may state a frame smaller than the one it draws around it."""
    if not display.prop(wid, "_NET_FRAME_EXTENTS"):
        return None
    ax, ay, aw, ah = work_area(display)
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
    display.wait_for(lambda: work_area(display) == (0, 0) + size, WAIT,
                     "%s: the screen is %r, the work area %r" % (mode, screen_size(display), work_area(display)))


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
        try:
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
                check("_NET_WM_STATE_ABOVE" in states(display, wid), "%s: no longer kept above: %s" % (
                    mode, states(display, wid)))
            process.terminate()
            ends(process, -signal.SIGTERM, 10, "SIGTERM")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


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


# The screen each case starts on, where it is not the usual one.
SCREENS = {"tall_report_on_screen": DOCKED, "resolution_change": DOCKED, "second_large_viewer": LAPTOP}

if __name__ == "__main__":
    cases = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}
    if len(sys.argv) != 4 or sys.argv[2] not in WINDOW_MANAGERS or sys.argv[3] not in cases:
        sys.exit("usage: %s VORLANE WINDOW_MANAGER CASE\nwindow managers: %s\ncases: %s" % (
            os.path.basename(sys.argv[0]), " ".join(WINDOW_MANAGERS), " ".join(sorted(cases))))
    VORLANE = os.path.abspath(sys.argv[1])
    wm, name = sys.argv[2], sys.argv[3]
    sys.exit(run_case("%s %s" % (wm, name), cases[name],
                      lambda: Display(window_manager=wm, screen="%dx%d" % SCREENS.get(name, SCREEN))))
