#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a screen reader gets from the real vorlane: over AT-SPI, in a private
D-Bus session and X display of the test's own.

Usage: dbus-run-session -- python3 atspi_test.py VORLANE VORLANE_REPORT CASE
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from xdisplay import Display, Failure, check  # noqa: E402

SAMPLE = os.path.join(HERE, "..", "..", "samples", "sample.mp3")
CAPTION = "Vorlane   v" + os.environ["VORLANE_VERSION"]


def find(node, test, depth=0):
    if node is None or depth > 12:
        return None
    if test(node):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), test, depth + 1)
        if found is not None:
            return found
    return None


class Session:
    """An X display with openbox, the accessibility bus, and vorlane on path."""

    def __init__(self, vorlane, path, screen="1280x1024"):
        check(os.environ.get("DBUS_SESSION_BUS_ADDRESS"), "no private session bus (run under dbus-run-session)")
        import pyatspi  # noqa: E402  (needs the session bus above)
        self.pyatspi = pyatspi
        self.display = Display(screen=screen)
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         env=self.display.env, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        # Qt talks to the accessibility bus when a screen reader asks for it.
        env = dict(self.display.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.viewer = subprocess.Popen([vorlane, path], env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.wid = self.display.mapped_window(CAPTION)
        name = "ID3 tags of " + os.path.basename(path)
        desktop = pyatspi.Registry.getDesktop(0)
        self.text = self.display.wait_for(lambda: find(desktop, lambda n: n.name == name), 15,
                                          "no accessible object named %r" % name)

    def close(self):
        if self.viewer.poll() is None:
            self.viewer.terminate()
            self.viewer.wait(5)
        self.launcher.terminate()
        self.display.close()


def case_reads_the_report(vorlane, report):
    """The text is named, focused, inside the captioned window, holds the
    report as vorlane-report prints it, and cannot be edited."""
    s = Session(vorlane, SAMPLE)
    try:
        pyatspi, text_object = s.pyatspi, s.text
        chain, node = [], text_object.parent
        while node is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
            chain.append((node.getRoleName(), node.name))
            node = node.parent
        check(any(name == CAPTION for _, name in chain), "no window named %r above the text: %r" % (CAPTION, chain))
        states = text_object.getState()
        check(states.contains(pyatspi.STATE_FOCUSED), "the text does not have the focus")
        check(states.contains(pyatspi.STATE_READ_ONLY) or not states.contains(pyatspi.STATE_EDITABLE),
              "the text claims to be editable")

        shown = text_object.queryText().getText(0, -1)
        printed = subprocess.run([report, SAMPLE], capture_output=True, text=True, timeout=10).stdout
        check(shown == printed.rstrip("\n"), "the text is not the report:\n%r\n%r" % (shown, printed))

        # An assistive technology's editing calls change nothing.
        try:
            editable = text_object.queryEditableText()
        except NotImplementedError:
            editable = None
        if editable is not None:
            for call in (lambda: editable.insertText(0, "inserted", 8), lambda: editable.deleteText(0, 10),
                         lambda: editable.setTextContents("replaced")):
                try:
                    call()
                except Exception:  # noqa: BLE001  (a refusal is as good as nothing)
                    pass
        time.sleep(0.3)
        check(text_object.queryText().getText(0, -1) == shown, "the text was changed over AT-SPI")
    finally:
        s.close()


def case_last_line_reachable_on_a_small_screen(vorlane, _report):
    """300 lines on an 800 x 600 screen: Ctrl+End, typed, brings the last
    line into view, on the screen."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "tall.mp3")
        comment = b"\0eng\0" + b"\r\n".join(b"line %d" % i for i in range(300))
        with open(path, "wb") as f:
            f.write(b"ID3\3\0\0\0\0\0\0" + b"COMM" + len(comment).to_bytes(4, "big") + b"\0\0" + comment
                    + b"\xFF\xFB\x90\x64" + b"\0" * 413)
        s = Session(vorlane, path, screen="800x600")
        try:
            pyatspi = s.pyatspi
            text = s.text.queryText()
            last = text.characterCount - 1
            x, y, w, h = text.getCharacterExtents(last, pyatspi.DESKTOP_COORDS)
            check(y + h > 600 or y < 0 or h <= 0, "the last line was in view before scrolling: %d,%d" % (x, y))
            s.display.activate(s.wid)
            s.display.x("xdotool", "key", "ctrl+End")

            def in_view():
                x, y, w, h = text.getCharacterExtents(last, pyatspi.DESKTOP_COORDS)
                return h > 0 and 0 <= x and x + w <= 800 and 0 <= y and y + h <= 600
            s.display.wait_for(in_view, 5, "after Ctrl+End the last character is at %r"
                               % (text.getCharacterExtents(last, pyatspi.DESKTOP_COORDS),))
        finally:
            s.close()


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        sys.exit("usage: atspi_test.py VORLANE VORLANE_REPORT CASE\ncases: " + " ".join(sorted(CASES)))
    try:
        CASES[sys.argv[3]](os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    except Failure as e:
        print("FAIL %s: %s" % (sys.argv[3], e))
        sys.exit(1)
    print("ok %s" % sys.argv[3])
