#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a screen reader gets from the real vorlane: over AT-SPI, in a private
D-Bus session and X display of the test's own, the text object is named, is
focused, holds the report as vorlane-report prints it, and cannot be edited.

Usage: dbus-run-session -- python3 atspi_test.py VORLANE VORLANE_REPORT
"""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from xdisplay import Display, Failure, check  # noqa: E402

SAMPLE = os.path.join(HERE, "..", "..", "samples", "sample.mp3")
CAPTION = "Vorlane   v2.0"
NAME = "ID3 tags of sample.mp3"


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


def main():
    vorlane, report = sys.argv[1], sys.argv[2]
    check(os.environ.get("DBUS_SESSION_BUS_ADDRESS"), "no private session bus (run under dbus-run-session)")
    import pyatspi  # noqa: E402  (needs the session bus above)

    display = Display()
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=display.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    viewer = None
    try:
        time.sleep(0.5)
        # Qt talks to the accessibility bus when a screen reader asks for it.
        env = dict(display.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        viewer = subprocess.Popen([vorlane, SAMPLE], env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        display.mapped_window(CAPTION)
        desktop = pyatspi.Registry.getDesktop(0)
        text_object = display.wait_for(
            lambda: find(desktop, lambda n: n.name == NAME), 15, "no accessible object named %r" % NAME)
        chain, node = [], text_object.parent
        while node is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
            chain.append((node.getRoleName(), node.name))
            node = node.parent
        check(any(name == CAPTION for _, name in chain), "no window named %r above the text: %r" % (CAPTION, chain))
        states = text_object.getState()
        check(states.contains(pyatspi.STATE_FOCUSED), "the text does not have the focus")
        check(states.contains(pyatspi.STATE_READ_ONLY) or not states.contains(pyatspi.STATE_EDITABLE),
              "the text claims to be editable")

        text = text_object.queryText()
        shown = text.getText(0, -1)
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
        if viewer is not None and viewer.poll() is None:
            viewer.terminate()
            viewer.wait(5)
        launcher.terminate()
        display.close()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print("FAIL: %s" % e)
        sys.exit(1)
