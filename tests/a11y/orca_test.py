#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a blind user hears: Orca, the screen reader of GNOME and MATE, reads
the real vorlane line by line, driven with real key strokes, in a private
D-Bus session and X display of the test's own.

Orca speaks to no speech server here: it logs every utterance in its debug
file ("SPEECH OUTPUT: '...'"), which the test reads as it grows.

Usage: dbus-run-session -- python3 orca_test.py VORLANE VORLANE_REPORT CASE
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "samples"))
from testkit import SLOWER, check, run_case, wait_for  # noqa: E402
from atspi_test import CAPTION, SAMPLE, Session  # noqa: E402
from id3_bytes import AUDIO_FRAME, V2_HEADER, text_frame  # noqa: E402

# Read by Orca as it starts: no speech server (with speech-dispatcher and no
# sound card Orca blocks inside it), no echo of the keys the test types, and
# a debug file written line by line instead of in blocks.
CUSTOMIZATIONS = """from orca import debug, settings
settings.speechServerFactory = ""
settings.enableKeyEcho = False
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
"""
UTTERANCE = re.compile(r"^\S+ - SPEECH OUTPUT: '(.*)'(?: ?voice=\S+)? ?(?:\{.*\})?$")
# How Orca names a text a user could type into.
EDITABLE = re.compile(r"\b(editable|entry)\b", re.I)


def other_orcas():
    """Orca will not start while another process of this user is named orca."""
    return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                          capture_output=True, text=True).stdout.split()


class Orca:
    """Orca on a display, with its settings and debug file in a directory of
    its own."""

    def __init__(self, env):
        self.home = tempfile.mkdtemp(prefix="vorlane-orca-")
        self.log_path = os.path.join(self.home, "debug.out")
        self.process = None
        self.said = []
        self.heard = 0
        self._read = 0
        prefs = os.path.join(self.home, "prefs")
        os.mkdir(prefs)
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write(CUSTOMIZATIONS)
        # Settings in a key file of the test's own, not the user's dconf;
        # messages untranslated, so that an empty line is "blank".
        self.env = dict(env, GSETTINGS_BACKEND="keyfile", XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"), LC_ALL="C.UTF-8", LANGUAGE="")
        subprocess.run(["gsettings", "set", "org.gnome.desktop.a11y.applications", "screen-reader-enabled", "true"],
                       env=self.env, check=True, timeout=10)
        wait_for(lambda: not other_orcas(), 120 * SLOWER,
                 "another orca still runs: %s" % " ".join(other_orcas()))
        self.output = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen(["orca", "--user-prefs", prefs, "--debug-file", self.log_path],
                                        env=self.env, stdin=subprocess.DEVNULL, stdout=self.output,
                                        stderr=subprocess.STDOUT)
        try:
            # Its greeting: Orca listens from then on.
            self.next_utterance(60 * SLOWER, "Orca did not start")
        except BaseException:
            self.close()
            raise

    def _update(self):
        try:
            with open(self.log_path, "rb") as f:
                f.seek(self._read)
                data = f.read()
        except FileNotFoundError:
            return
        complete = data[:data.rfind(b"\n") + 1]
        self._read += len(complete)
        for line in complete.decode("utf-8", errors="replace").splitlines():
            m = UTTERANCE.match(line)
            if m:
                self.said.append(m.group(1))

    def next_utterance(self, seconds, message):
        """What Orca says after what the test has heard so far, once it has
        said it."""
        def spoken():
            check(self.process.poll() is None, "%s: Orca ended with %s: %s" % (
                message, self.process.returncode, self.printed()))
            self._update()
            return len(self.said) > self.heard
        wait_for(spoken, seconds, "%s; Orca last said %r" % (message, self.said[-5:]))
        self.heard += 1
        return self.said[self.heard - 1]

    def skip_said(self):
        """Leaves unheard what Orca has said so far."""
        self._update()
        self.heard = len(self.said)

    def printed(self):
        self.output.seek(0)
        return self.output.read()[-2000:]

    def close(self):
        # Orca ignores SIGTERM.
        if self.process is not None:
            self.process.kill()
            self.process.wait()
            self.output.close()
        shutil.rmtree(self.home, ignore_errors=True)


class OrcaSession:
    """The display and accessibility bus of atspi_test, with Orca on them."""

    def __init__(self):
        self.session = Session()
        self.display = self.session.display
        try:
            self.orca = Orca(self.display.env)
        except BaseException:
            self.session.close()
            raise

    def close(self):
        try:
            self.orca.close()
        finally:
            self.session.close()


def spoken_line(line):
    """A report line as Orca says it: runs of white space are one, an empty
    line is "blank"."""
    return " ".join(line.split()) or "blank"


def press(s, keys, expected):
    """What Orca says for keys typed as a hand does: the modifiers held until
    it has spoken. Orca takes them from the last key event it has seen, and
    says the character at the caret for Home or End without Ctrl."""
    *modifiers, key = keys.split("+")
    for modifier in modifiers:
        s.display.x("xdotool", "keydown", modifier)
    s.display.x("xdotool", "key", key)
    try:
        return s.orca.next_utterance(10 * SLOWER, "Orca said nothing for %s, expecting %r" % (keys, expected))
    finally:
        for modifier in reversed(modifiers):
            s.display.x("xdotool", "keyup", modifier)


def heard(s, vorlane, report, path):
    """[(what was done, what Orca should say, what it said)] for a viewer of
    path: as the window opens (the line at the caret, after a pause Orca marks
    with a full stop after a letter or digit), then Down through every line of
    the report, then Ctrl+Home and Ctrl+End."""
    printed = subprocess.run([report, path], capture_output=True, text=True, timeout=10 * SLOWER).stdout
    lines = [spoken_line(line) for line in printed.rstrip("\n").split("\n")]
    first = lines[0] + ("." if lines[0][-1].isalnum() else "")
    steps = [("Down", line) for line in lines[1:]] + [("ctrl+Home", lines[0]), ("ctrl+End", lines[-1])]

    name = "ID3 tags of " + os.path.basename(path)
    s.orca.skip_said()
    start = s.orca.heard
    s.session.show(vorlane, path)
    wid = s.display.mapped_window(CAPTION)
    s.display.wait_for(lambda: s.display.active_window() == int(wid), 10 * SLOWER, "the viewer never became active")
    while name not in s.orca.next_utterance(30 * SLOWER, "Orca never named the text %r" % name):
        pass
    rows = [("opening", first, s.orca.next_utterance(10 * SLOWER, "Orca read no line as the window opened"))]
    for keys, expected in steps:
        rows.append((keys, expected, press(s, keys, expected)))
    editable = [u for u in s.orca.said[start:] if EDITABLE.search(u)]
    return rows, editable


def white_space_file(tmp):
    """A title holding a tab, an artist a no-break space (the byte 0xA0 in
    Windows-1250): both are spoken as the space they are."""
    path = os.path.join(tmp, "white_space.mp3")
    with open(path, "wb") as f:
        f.write(V2_HEADER + text_frame(b"TIT2", b"tab\there") + text_frame(b"TPE1", b"no\xA0break") + AUDIO_FRAME)
    return path


def said_table(path, rows, wrong, editable):
    """What Orca said for each step, the wrong ones marked with what it should
    have said."""
    lines = ["%s: Orca said" % os.path.basename(path)]
    for row in rows:
        key, expected, said = row
        lines.append("  %s %-9s %r%s" % ("!" if row in wrong else " ", key, said,
                                         ", not %r" % expected if row in wrong else ""))
    if editable:
        lines.append("  spoken as editable: %r" % editable)
    return "\n".join(lines)


def case_reads_every_line(s, vorlane, report):
    """Orca says each line of the report as the arrow keys reach it, every
    character kept, and never calls the text editable."""
    faulty = False
    with tempfile.TemporaryDirectory() as tmp:
        for path in (os.path.normpath(SAMPLE), white_space_file(tmp)):
            rows, editable = heard(s, vorlane, report, path)
            s.session.close_viewer()
            wrong = [row for row in rows if spoken_line(row[2]) != row[1]]
            print(said_table(path, rows, wrong, editable))
            faulty = faulty or wrong or editable
    check(not faulty, "Orca did not say every line as the report has it (marked !)")


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        sys.exit("usage: orca_test.py VORLANE VORLANE_REPORT CASE\ncases: " + " ".join(sorted(CASES)))
    vorlane, report, name = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    sys.exit(run_case(name, lambda s: CASES[name](s, vorlane, report), OrcaSession))
