#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real vorlane under the window managers most Linux desktops run:
openbox, xfwm4 (Xfce), kwin_x11 (KDE Plasma) and mutter (GNOME), each on
its own Xvfb with a D-Bus session, driven with real key events.

Usage: desktops_e2e.py VORLANE WINDOW_MANAGER CASE
"""
import os
import re
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "badinput"))
from xdisplay import SLOWER, WINDOW_MANAGERS, Display, check, ends, run_case  # noqa: E402
from bad_input import AUDIO, V2_HEADER, frame, text_frame  # noqa: E402

CAPTION = "Vorlane   v" + os.environ["VORLANE_VERSION"]
SAMPLE = os.path.join(HERE, "..", "..", "samples", "sample.mp3")
SCREEN = (1280, 800)
# What a window manager may log about how a window asked for things.
OUR_WARNINGS = ("WM_TRANSIENT_FOR", "net_wm_state", "_NET_WM_STATE")
WAIT = 15 * SLOWER


def viewer(display, path=SAMPLE):
    process = display.start(VORLANE, path)
    return process, display.mapped_window(CAPTION)


def other_window(display):
    """xlogo, up and active: the program the user was in."""
    process = display.start("xlogo")
    wid = display.wait_for(lambda: display.x("xdotool", "search", "--onlyvisible", "--class", "xlogo").split(),
                           WAIT, "xlogo did not come up")[0]
    display.activate(wid)
    return process, wid


def stacking(display):
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", display.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING"))]


def above(display, upper, lower):
    order = stacking(display)
    return int(upper) in order and int(lower) in order and order.index(int(upper)) > order.index(int(lower))


def case_keyboard_and_stacking(display):
    """Launched from another window as from a file manager: it comes up active
    and above, listed, reachable with Alt+Tab, stays above, Escape ends it."""
    other, other_wid = other_window(display)
    try:
        process, wid = viewer(display)
        display.wait_for(lambda: display.active_window() == int(wid), 10,
                         "the viewer did not become the active window")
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
        said = [line for line in display.wm_said().splitlines() if any(w in line for w in OUR_WARNINGS)]
        check(not said, "the window manager complained: %r" % said)
    finally:
        other.terminate()
        other.wait(5)


def tall_report(lines):
    return V2_HEADER + text_frame(b"TIT2", b"Tall") + frame(b"COMM", b"\0eng\0" + b"line\r\n" * lines) + AUDIO


def frame_inside(display, wid):
    """The frame on the screen, or None while the window manager has not
    framed the window."""
    if not display.prop(wid, "_NET_FRAME_EXTENTS"):
        return None
    x, y, w, h = display.frame(wid)
    return (x, y, w, h) if x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1] else None


def case_tall_report_on_screen(display):
    """A report taller than the screen: the whole frame, caption and close
    button included, ends up on the screen."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "tall.mp3")
        with open(path, "wb") as f:
            f.write(tall_report(120))
        process, wid = viewer(display, path)
        try:
            display.wait_for(lambda: frame_inside(display, wid), 10,
                             "frame not inside %dx%d: %r" % (SCREEN + (display.prop(wid, "_NET_FRAME_EXTENTS"),)))
            x, y, w, h = display.frame(wid)
            print("frame %dx%d at %d,%d" % (w, h, x, y))
            # And stays there.
            time.sleep(0.5)
            check(frame_inside(display, wid), "the frame left the screen: %r" % (display.frame(wid),))
        finally:
            display.activate(wid)
            display.x("xdotool", "key", "Escape")
        ends(process, 0, 10, "Escape")


if __name__ == "__main__":
    cases = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}
    if len(sys.argv) != 4 or sys.argv[2] not in WINDOW_MANAGERS or sys.argv[3] not in cases:
        sys.exit("usage: %s VORLANE WINDOW_MANAGER CASE\nwindow managers: %s\ncases: %s" % (
            os.path.basename(sys.argv[0]), " ".join(WINDOW_MANAGERS), " ".join(sorted(cases))))
    VORLANE = os.path.abspath(sys.argv[1])
    wm, name = sys.argv[2], sys.argv[3]
    sys.exit(run_case("%s %s" % (wm, name), cases[name],
                      lambda: Display(window_manager=wm, screen="%dx%d" % SCREEN)))
