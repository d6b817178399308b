#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The installed vorlane on an X server of its own: its window comes up
named with the package's version, and a double click on the text closes it
with status 0. Run from the source folder against the installed program by
debian/tests/viewer (autopkgtest) and by chroot_check.sh (a fresh Debian
root).

Usage: installed_viewer.py VERSION COMMAND...
(COMMAND shows the sample in vorlane on the display DISPLAY names)"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from testkit import ends, run_case  # noqa: E402
from xdisplay import Display  # noqa: E402

# Deadlines are generous: a loaded test machine may take seconds.
SHOWS = CLOSES = 30


def shows_and_closes(display, caption, command):
    process = display.start(*command)
    try:
        wid = display.mapped_window(caption, SHOWS, process)
    except BaseException:
        if process.poll() is None:
            process.kill()
            process.wait()
        raise
    print(display.x("xprop", "-id", wid, "_NET_WM_NAME", "WM_CLASS", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE"),
          end="")
    display.x("xdotool", "mousemove", "--window", wid, "40", "40", "click", "--repeat", "2", "--delay", "80", "1")
    ends(process, 0, CLOSES, "vorlane after a double click on its text")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    caption, command = "Vorlane   v" + sys.argv[1], sys.argv[2:]
    sys.exit(run_case("installed viewer", lambda display: shows_and_closes(display, caption, command),
                      lambda: Display(window_manager=None, screen="1024x768")))


if __name__ == "__main__":
    main()
