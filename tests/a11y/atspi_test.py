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

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "samples"))
from testkit import check, run_case  # noqa: E402
from xdisplay import Display  # noqa: E402
from id3_bytes import AUDIO_FRAME, V2_HEADER, text_frame  # noqa: E402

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
    """An X display with openbox and the accessibility bus, for one viewer
    at a time."""

    def __init__(self):
        check(os.environ.get("DBUS_SESSION_BUS_ADDRESS"), "no private session bus (run under dbus-run-session)")
        import pyatspi  # noqa: E402  (needs the session bus above)
        self.pyatspi = pyatspi
        self.display = Display()
        self.viewer = None
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         env=self.display.env, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        self.display.wait_for(self.bus_answers, 10, "the accessibility bus did not come up")

    def bus_answers(self):
        return "unix:" in subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.display.env, capture_output=True, text=True, timeout=5).stdout

    def show(self, vorlane, path):
        """The accessible text of a viewer showing path."""
        self.close_viewer()
        # Qt talks to the accessibility bus when a screen reader asks for it.
        env = dict(self.display.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.viewer = subprocess.Popen([vorlane, path], env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.display.mapped_window(CAPTION)
        name = "ID3 tags of " + os.path.basename(path)
        desktop = self.pyatspi.Registry.getDesktop(0)
        return self.display.wait_for(lambda: find(desktop, lambda n: n.name == name), 15,
                                     "no accessible object named %r" % name)

    def close_viewer(self):
        if self.viewer is not None and self.viewer.poll() is None:
            self.viewer.terminate()
            self.viewer.wait(5)

    def close(self):
        self.close_viewer()
        self.launcher.terminate()
        self.display.close()


def no_break_space_file(tmp):
    """A title holding the byte 0xA0: a no-break space in Windows-1250."""
    path = os.path.join(tmp, "nbsp.mp3")
    with open(path, "wb") as f:
        f.write(V2_HEADER + text_frame(b"TIT2", b"no\xA0break") + AUDIO_FRAME)
    return path


def case_reads_the_report(vorlane, report):
    """The text is named, focused, inside the captioned window, holds the
    report as vorlane-report prints it, every character kept, and cannot be
    edited."""
    s = Session()
    try:
        with tempfile.TemporaryDirectory() as tmp:
            for path in (SAMPLE, no_break_space_file(tmp)):
                reads(s, vorlane, report, path)
    finally:
        s.close()


def reads(s, vorlane, report, path):
    pyatspi, text_object = s.pyatspi, s.show(vorlane, path)
    chain, node = [], text_object.parent
    while node is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
        chain.append((node.getRoleName(), node.name))
        node = node.parent
    check(("frame", CAPTION) in chain, "no frame named %r above the text: %r" % (CAPTION, chain))
    states = text_object.getState()
    check(states.contains(pyatspi.STATE_FOCUSED), "the text does not have the focus")
    check(states.contains(pyatspi.STATE_READ_ONLY) or not states.contains(pyatspi.STATE_EDITABLE),
          "the text claims to be editable")

    shown = text_object.queryText().getText(0, -1)
    printed = subprocess.run([report, path], capture_output=True, text=True, timeout=10).stdout
    check(shown == printed.rstrip("\n"), "the text is not the report:\n%r\n%r" % (shown, printed))

    # An assistive technology's editing calls change nothing; each call
    # has been handled when it returns.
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
    check(text_object.queryText().getText(0, -1) == shown, "the text was changed over AT-SPI")


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        sys.exit("usage: atspi_test.py VORLANE VORLANE_REPORT CASE\ncases: " + " ".join(sorted(CASES)))
    vorlane, report = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    sys.exit(run_case(sys.argv[3], lambda _: CASES[sys.argv[3]](vorlane, report), lambda: None))
