#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Hostile and broken input against the real binaries.

Each case makes one path (a device, a FIFO, a cut-short or huge file, a name
no one expects) and states what the user sees:
  - vorlane-report: exit status, stdout and stderr;
  - vorlane in an Xvfb display with openbox: an error box, the viewer window
    or nothing, and exit status 0 once the box or window is closed;
  - vorlane with no display: the one stderr line that stands in for the box
    or the window.
Every run is guarded by a timeout (nothing may wait on a FIFO or a device)
and the file's bytes and modification time must be unchanged afterwards.

Usage: bad_input.py report VORLANE_REPORT
       bad_input.py viewer VORLANE [SCREENSHOT_DIR]
       bad_input.py terminal VORLANE_REPORT
       bad_input.py truncate VORLANE_REPORT
"""
import hashlib
import os
import re
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples"))
from testkit import SLOWER, Failure, busier, check, finish, tally  # noqa: E402
from xdisplay import Display  # noqa: E402
from id3_bytes import AUDIO_FRAME, V2_HEADER, frame, text_frame, v1_record  # noqa: E402,F401

# Seconds any one run may take on a quiet machine; as every deadline of the
# tests, it stretches with a slower build and the machine's load.
GUARD = 30 * SLOWER
SANITIZER_EXIT = 99
NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]

FOOTER = "https://vorlane.example.org/"
NOT_REGULAR = "not a regular file"
TOO_SHORT = "too short or unreadable"
NO_TAG = "no ID3v1 or ID3v2 tag found"


# ---------------------------------------------------------------- file bytes

AUDIO = AUDIO_FRAME
TAGGED = V2_HEADER + text_frame(b"TIT2", b"Bad Input Song") + b"\0" * 64 + AUDIO * 2 + v1_record(b"V1 Title")


def twelve_big_frames():
    """Eleven pictures and a title, each 65 535 bytes, then a thirteenth
    frame the scan must not reach, then the ID3v1 record."""
    picture = frame(b"APIC", b"\x89" * 65535)
    title = frame(b"TIT2", b"\0" + b"x" * 65534)
    return (V2_HEADER + picture * 11 + title + text_frame(b"TALB", b"Thirteenth")
            + AUDIO + v1_record(b"After Twelve"))


def twelve_frames_of_line_breaks():
    """Every field of 21 845 lines: a report of over 260 000 lines, taller
    than any window can be."""
    body = b"\0" + b"A\r\n" * 21844 + b"A"
    ids = b"TRCK TENC WXXX TCOP TOPE TCOM TCON COMM TYER TALB TPE1 TIT2".split()
    return V2_HEADER + b"".join(frame(i, body) for i in ids) + AUDIO


def write(path, data, mode=0o644):
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)
    return path


# ------------------------------------------------------------------- the cases
# Each maker gets the work folder and returns (argument, cwd or None); the
# argument is bytes, passed exactly as it is.

def make_directory(work):
    os.mkdir(os.path.join(work, b"folder.mp3"))
    return os.path.join(work, b"folder.mp3"), None


def make_fifo(work):
    os.mkfifo(os.path.join(work, b"fifo.mp3"))
    return os.path.join(work, b"fifo.mp3"), None


def make_socket(work):
    path = os.path.join(work, b"socket.mp3")
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.bind(path)
    s.listen(1)
    SOCKETS.append(s)  # listening for the whole run, never accepting
    return path, None


def make_loop(work):
    os.symlink(b"loop-b.mp3", os.path.join(work, b"loop-a.mp3"))
    os.symlink(b"loop-a.mp3", os.path.join(work, b"loop-b.mp3"))
    return os.path.join(work, b"loop-a.mp3"), None


def make_dangling(work):
    os.symlink(b"gone.mp3", os.path.join(work, b"dangling.mp3"))
    return os.path.join(work, b"dangling.mp3"), None


def make_unreadable(work):
    # Unreadable by its owner too: a build run by a normal user owns it.
    return write(os.path.join(work, b"private.mp3"), TAGGED, 0o000), None


def make_bytes(data):
    return lambda work: (write(os.path.join(work, b"bytes-%d.mp3" % len(data)), data), None)


def make_sparse(work):
    path = os.path.join(work, b"sparse.mp3")
    with open(path, "wb") as f:
        f.write(V2_HEADER + text_frame(b"TIT2", b"Sparse Title"))
        f.truncate(3 << 30)
        f.seek((3 << 30) - 128)
        f.write(v1_record(b"Sparse V1"))
    return path, None


def make_named(name, relative=False):
    def make(work):
        path = write(os.path.join(work, name), TAGGED)
        return (name, work) if relative else (path, None)
    return make


def make_long_path(work):
    """A path of 4 000 bytes: nested folders of 200 bytes each."""
    folder = work
    while len(folder) + 201 + 20 < 4000:
        folder = os.path.join(folder, b"d" * 200)
    os.makedirs(folder)
    name = b"n" * (4000 - len(folder) - 1)
    return write(os.path.join(folder, name), TAGGED), None


def make_long_name(work):
    """One name of 4 000 bytes: more than any Linux file system allows."""
    return os.path.join(work, b"x" * 3996 + b".mp3"), None


SOCKETS = []

# The first line of a report shows the path; these are the shown forms.
SHOWN_SPACES = "spaced.mp3  "  # the report's final Trim takes the leading spaces
SHOWN_NEWLINE = "new\u240aline.mp3"
SHOWN_BAD_UTF8 = "bad\ufffd\ufffd.mp3"
SHOWN_MARKUP = "<b>bold<i> &amp; <script>alert(1)<br>.mp3"
REPORT_OK = r"\A{path}\n\n ID3v1:\n\n         Title: V1 Title\n(.*\n)*              Title: Bad Input Song\n(.*\n)*" + re.escape(FOOTER) + r"\n\Z"

# name, maker, vorlane-report (status, stdout regex, stderr regex), vorlane
# outcome, runs as nobody, extra vorlane-report arguments before the path.
CASES = [
    ("directory", make_directory, (1, "", NOT_REGULAR), "box", False, []),
    ("fifo with no writer", make_fifo, (1, "", NOT_REGULAR), "box", False, []),
    ("unix socket", make_socket, (1, "", NOT_REGULAR), "box", False, []),
    ("/dev/zero", lambda w: (b"/dev/zero", None), (1, "", NOT_REGULAR), "box", False, []),
    ("/dev/null", lambda w: (b"/dev/null", None), (1, "", NOT_REGULAR), "box", False, []),
    ("symlink loop", make_loop, (1, "", "cannot open: Too many levels of symbolic links"), "box", False, []),
    ("dangling symlink", make_dangling, (1, "", "cannot open: No such file or directory"), "box", False, []),
    ("unreadable, as nobody", make_unreadable, (1, "", "cannot open: Permission denied"), "box", True, []),
    ("empty file", make_bytes(b""), (1, "", TOO_SHORT), "nothing", False, []),
    ("9 bytes", make_bytes(V2_HEADER[:9]), (1, "", TOO_SHORT), "nothing", False, []),
    ("10 bytes", make_bytes(V2_HEADER), (1, "", TOO_SHORT), "nothing", False, []),
    ("127 bytes", make_bytes(v1_record(b"Short")[:127]), (1, "", TOO_SHORT), "nothing", False, []),
    ("128 bytes, ID3v1 only", make_bytes(v1_record(b"Exactly")),
     (0, r"\A.*\n\n ID3v1:\n\n         Title: Exactly\n", ""), "window", False, []),
    ("128 bytes, no tag", make_bytes(b"\xFB" * 128), (1, "", NO_TAG), "nothing", False, []),
    ("3 GiB sparse", make_sparse,
     (0, r"         Title: Sparse V1\n(.*\n)*              Title: Sparse Title\n", ""), "window", False, []),
    ("twelve frames of 65 535 bytes", make_bytes(twelve_big_frames()),
     (0, r"         Title: After Twelve\n(.*\n)*              Title: x{65534}\n(.*\n)*           Album:\n", ""),
     "window", False, []),
    ("twelve frames of line breaks", make_bytes(twelve_frames_of_line_breaks()),
     (0, r"\n              Title: A\n(A\n){21843}A\n", ""), "window", False, []),
    ("frame size with upper bytes set",
     make_bytes(V2_HEADER + frame(b"TIT2", b"\0Upper", 0x7FFF0006) + AUDIO + v1_record()),
     (0, r"\n              Title: Upper\n", ""), "window", False, []),
    ("spaces at both ends", make_named(b"  spaced.mp3  ", relative=True),
     (0, REPORT_OK.format(path=re.escape(SHOWN_SPACES)), ""), "window", False, []),
    ("leading dash, bare", make_named(b"-dash.mp3", relative=True),
     (2, "", "unknown option -dash.mp3"), "window", False, []),
    ("leading dash, after --", make_named(b"-dash.mp3", relative=True),
     (0, REPORT_OK.format(path="-dash\\.mp3"), ""), "window", False, ["--"]),
    ("newline in the name", make_named(b"new\nline.mp3"),
     (0, REPORT_OK.format(path=".*/" + re.escape(SHOWN_NEWLINE)), ""), "window", False, []),
    ("invalid UTF-8 in the name", make_named(b"bad\xff\xfe.mp3"),
     (0, REPORT_OK.format(path=".*/" + re.escape(SHOWN_BAD_UTF8)), ""), "window", False, []),
    ("HTML markup in the name", make_named(SHOWN_MARKUP.encode()),
     (0, REPORT_OK.format(path=".*/" + re.escape(SHOWN_MARKUP)), ""), "window", False, []),
    ("HTML markup, missing file", lambda w: (os.path.join(w, SHOWN_MARKUP.encode()), None),
     (1, "", re.escape(SHOWN_MARKUP) + ": cannot open: No such file"), "box", False, []),
    ("path of 4 000 bytes", make_long_path,
     (0, REPORT_OK.format(path="/.{3999}"), ""), "window", False, []),
    ("name of 4 000 bytes", make_long_name, (1, "", "cannot open: File name too long"), "box", False, []),
]


# ------------------------------------------------------------------ snapshots

def snapshot(path):
    """What must not change: type, size, modification time and bytes (head
    and tail of a large file, all of a small one)."""
    try:
        st = os.lstat(path)
    except OSError as e:
        return ("missing", e.errno)
    if path.startswith(b"/dev/"):
        return ("device", st.st_mode, st.st_rdev)
    digest = None
    if stat.S_ISREG(st.st_mode) and os.access(path, os.R_OK):
        h = hashlib.sha256()
        with open(path, "rb") as f:
            if st.st_size <= 1 << 24:
                h.update(f.read())
            else:
                h.update(f.read(1 << 20))
                f.seek(-(1 << 20), os.SEEK_END)
                h.update(f.read())
        digest = h.hexdigest()
    elif stat.S_ISDIR(st.st_mode):
        digest = sorted(os.listdir(path))
    return (st.st_mode, st.st_size, st.st_mtime_ns, digest)


def absolute(arg, cwd):
    return arg if cwd is None or arg.startswith(b"/") else os.path.join(cwd, arg)


# ----------------------------------------------------------------- processes

LEAKS_ALLOWED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lsan.supp")


def program_env(base, work):
    """A sanitizer report must not pass for the program's own status 1; the
    desktop libraries' own leaks are not ours. The reports are compared as
    UTF-8, which text is only in a UTF-8 locale: a package build may run its
    tests under LC_ALL=C."""
    env = dict(base, LC_ALL="C.UTF-8")
    for name, extra in (("ASAN_OPTIONS", "exitcode=%d" % SANITIZER_EXIT),
                        ("UBSAN_OPTIONS", "exitcode=%d" % SANITIZER_EXIT),
                        ("LSAN_OPTIONS", "suppressions=" + work.leaks_allowed.decode())):
        env[name] = ":".join(filter(None, [env.get(name, ""), extra]))
    return env


def run(argv, env, cwd=None, guard=GUARD):
    guard *= busier()
    try:
        p = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=guard)
    except subprocess.TimeoutExpired:
        raise Failure("still running after %.0f s" % guard)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def check_sane(status, err):
    check(status != SANITIZER_EXIT and status >= 0 and "Sanitizer" not in err and "runtime error" not in err,
          "crashed or a sanitizer spoke: status %d\n%s" % (status, err[-2000:]))


def matches(regex, text):
    return re.search(regex, text) is not None if regex else text == ""


class Work:
    """A folder every user can traverse, holding a copy of the binary so an
    unprivileged user can run it wherever the build tree lives."""

    def __init__(self, binary):
        self.dir = tempfile.mkdtemp(prefix="vorlane-badinput-").encode()
        os.chmod(self.dir, 0o755)
        self.binary = os.path.join(self.dir, b"bin")
        shutil.copy2(binary, self.binary)
        os.chmod(self.binary, 0o755)
        self.leaks_allowed = os.path.join(self.dir, b"lsan.supp")
        shutil.copy(LEAKS_ALLOWED, self.leaks_allowed)
        os.chmod(self.leaks_allowed, 0o644)
        self.runtime = {}

    def case_dir(self, index):
        d = os.path.join(self.dir, b"case%02d" % index)
        os.mkdir(d)
        os.chmod(d, 0o755)
        return d

    def as_user(self, nobody, argv):
        return (NOBODY + argv) if nobody and os.geteuid() == 0 else argv

    def runtime_dir(self, nobody):
        """Qt wants a private runtime folder owned by the user it runs as."""
        if nobody not in self.runtime:
            d = os.path.join(self.dir, b"runtime-nobody" if nobody else b"runtime")
            os.mkdir(d, 0o700)
            if nobody and os.geteuid() == 0:
                shutil.chown(d, "nobody", "nogroup")
            self.runtime[nobody] = d
        return self.runtime[nobody]

    def close(self):
        for s in SOCKETS:
            s.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def for_each_case(binary, one):
    work = Work(binary)
    try:
        for index, case in enumerate(CASES):
            name = case[0]
            try:
                arg, cwd = case[1](work.case_dir(index))
                watched = absolute(arg, cwd)
                before = snapshot(watched)
                outcome = one(work, case, arg, cwd)
                check(snapshot(watched) == before, "the file changed")
                tally(True)
                print("ok   %-34s %s" % (name, outcome))
            except Failure as e:
                tally(False)
                print("FAIL %-34s %s" % (name, e))
    finally:
        work.close()


# ------------------------------------------------------------ vorlane-report

def report_case(work, case, arg, cwd):
    _, _, (want_status, out_re, err_re), _, nobody, extra = case
    env = program_env(os.environ, work)
    status, out, err = run(work.as_user(nobody, [work.binary] + extra + [arg]), env, cwd)
    check_sane(status, err)
    check(status == want_status, "exit %d, want %d; stderr: %s" % (status, want_status, err[-300:]))
    check(matches(out_re, out), "stdout does not match %r: %r" % (out_re[:80], out[:300]))
    check(matches(err_re, err), "stderr does not match %r: %r" % (err_re, err[:300]))
    if want_status == 1:
        check(err.count("\n") == 1 and err.startswith("vorlane-report: "), "not one line: %r" % err)
    return "exit %d %s" % (status, (err.strip().split("\n")[0] if err else "report")[-70:])


# -------------------------------------------------------------- vorlane

BOX_CAPTION = "Vorlane"


def viewer_case(display, shots, work, case, arg, cwd):
    """What vorlane shows in the display; the box or window is then closed
    as a user would (Return, a double click) and the status must be 0."""
    name, want, nobody = case[0], case[3], case[4]
    viewer_caption = "Vorlane   v" + os.environ["VORLANE_VERSION"]
    env = program_env(display.env, work)
    env["XDG_RUNTIME_DIR"] = work.runtime_dir(nobody).decode()
    p = subprocess.Popen(work.as_user(nobody, [work.binary, arg]), env=env, cwd=cwd,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def shown():
        """What the program shows first: a box, the window, or nothing at its end."""
        if p.poll() is not None:
            return "nothing", None
        for w, caption in display.windows_of(p.pid).items():
            if caption in (BOX_CAPTION, viewer_caption):
                return ("box" if caption == BOX_CAPTION else "window"), w
        return None

    try:
        seen, wid = display.wait_for(shown, GUARD, "neither a window nor an exit after %d s" % GUARD)
        if seen != "nothing":
            # Focused, it has handled what came before: its first paint too.
            display.activate(wid)
            if shots:
                slug = re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")
                display.x("import", "-window", "root", os.path.join(shots, slug + ".png"))
            if seen == "box":
                states = display.prop(wid, "_NET_WM_STATE") or ""
                check("_NET_WM_STATE_ABOVE" in states and "_NET_WM_STATE_MODAL" in states,
                      "the error box is not modal and on top: " + states)
                check(viewer_caption not in display.windows_of(p.pid).values(), "a viewer window beside the box")
                display.x("xdotool", "windowactivate", "--sync", wid, "key", "Return")
            else:
                display.x("xdotool", "mousemove", "--window", wid, "30", "30",
                          "click", "--repeat", "2", "--delay", "80", "1")
        try:
            out, err = p.communicate(timeout=GUARD * busier())
        except subprocess.TimeoutExpired:
            raise Failure("the %s did not end the program when closed" % seen)
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
    err = err.decode("utf-8", "replace")
    check_sane(p.returncode, err)
    check(seen == want, "saw %s, want %s; status %d, stderr %r" % (seen, want, p.returncode, err[-300:]))
    check(p.returncode == 0, "exit %d after the %s" % (p.returncode, seen))
    check(seen != "nothing" or not err.strip(), "said something with nothing to show: %r" % err)
    return "%s, exit 0" % seen


# What vorlane says on stderr in place of each outcome when no display answers.
TERMINAL_LINE = {
    "box": r"\Avorlane: Error oppening: {14} .+\n\Z",
    "window": r"\Avorlane: needs a desktop display to show the tags of .+\n\Z",
    "nothing": "",
}


def viewer_terminal_case(work, case, arg, cwd):
    want, nobody = case[3], case[4]
    env = program_env(os.environ, work)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    status, out, err = run(work.as_user(nobody, [work.binary, arg]), env, cwd)
    check_sane(status, err)
    check(status == 0, "exit %d, want 0" % status)
    check(out == "", "stdout: %r" % out[:200])
    check(matches(TERMINAL_LINE[want], err), "stderr for %s: %r" % (want, err[:300]))
    return "exit 0 %s" % (err.strip()[-60:] or "(nothing)")


# ------------------------------------------------------- terminal escapes

ESCAPES = (b"Song \x1b[31mred\x1b[0m "  # CSI colour
           b"\x1b]8;;http://evil.example/\x07link\x1b]8;;\x07 "  # OSC 8 hyperlink, BEL ended
           b"\x07bell \x08\x08back \x1b[2J\x1b[H\x7f")  # BEL, backspace, clear screen, DEL


def terminal_safety(work):
    """Escape sequences in tags reach the terminal as visible symbols; --raw
    keeps the bytes as they are."""
    path = write(os.path.join(work.dir, b"escapes.mp3"),
                 V2_HEADER + text_frame(b"TIT2", ESCAPES) + text_frame(b"TCOM", ESCAPES)
                 + AUDIO + v1_record(ESCAPES[:30], ESCAPES[30:60]))
    env = program_env(os.environ, work)
    p = subprocess.run([work.binary, path], env=env, capture_output=True, timeout=GUARD * busier())
    check_sane(p.returncode, p.stderr.decode("utf-8", "replace"))
    check(p.returncode == 0, "exit %d" % p.returncode)
    out = p.stdout.decode("utf-8")  # strict: the output is valid UTF-8
    bad = [c for c in out if (ord(c) < 0x20 and c not in "\n\t") or 0x7F <= ord(c) <= 0x9F]
    check(not bad, "control characters reach the terminal: %r" % bad[:10])
    for symbol in ("\u241b[31mred\u241b[0m", "\u241b]8;;http://evil.example/\u2407link",
                   "\u2407bell \u2408\u2408back \u241b[2J\u241b[H\u2421"):
        check(symbol in out, "missing %r in %r" % (symbol, out[:400]))
    check(re.search(r"^              Title: Song \u241b\[31mred", out, re.M), "title line: %r" % out[:400])

    raw = subprocess.run([work.binary, "--raw", path], env=env, capture_output=True, timeout=GUARD * busier())
    check(raw.returncode == 0 and ESCAPES in raw.stdout, "--raw does not keep the bytes")
    return "escapes print as \u241b \u2407 \u2408 \u2421; --raw keeps them"


# --------------------------------------------------- truncated while read

def truncated_while_read(work, runs=60):
    """Best effort from outside: the file keeps shrinking to 100 bytes and
    growing back while vorlane-report reads it. Every run must end in time
    with the report, a short-file failure or no tag found; never a crash."""
    data = twelve_big_frames()
    path = write(os.path.join(work.dir, b"shrinking.mp3"), data)
    stop = threading.Event()

    def churn():
        with open(path, "r+b") as f:
            while not stop.is_set():
                f.truncate(100)
                time.sleep(0.0005)
                f.seek(0)
                f.write(data)
                f.flush()
                time.sleep(0.003)

    t = threading.Thread(target=churn)
    t.start()
    seen = {}
    try:
        env = program_env(os.environ, work)
        for _ in range(runs):
            status, out, err = run([work.binary, path], env)
            check_sane(status, err)
            if status == 0:
                check(out.endswith(FOOTER + "\n"), "a report without its footer")
                kind = "report"
            else:
                check(status == 1 and (TOO_SHORT in err or NO_TAG in err), "exit %d: %r" % (status, err))
                kind = TOO_SHORT if TOO_SHORT in err else NO_TAG
            seen[kind] = seen.get(kind, 0) + 1
    finally:
        stop.set()
        t.join()
    return "truncated while read: %s" % seen


def single_check(binary, body):
    """Runs one check that is not a table, with the table's output."""
    work = Work(binary)
    try:
        outcome = body(work)
        tally(True)
        print("ok   %s" % outcome)
    except Failure as e:
        tally(False)
        print("FAIL %s: %s" % (body.__name__, e))
    finally:
        work.close()


def main():
    mode, binary = sys.argv[1], sys.argv[2]
    if mode == "report":
        for_each_case(binary, report_case)
    elif mode == "terminal":
        single_check(binary, terminal_safety)
    elif mode == "truncate":
        single_check(binary, truncated_while_read)
    elif mode == "viewer":
        shots = sys.argv[3] if len(sys.argv) > 3 else None
        for_each_case(binary, viewer_terminal_case)
        display = Display()
        try:
            for_each_case(binary, lambda *a: viewer_case(display, shots, *a))
        finally:
            display.close()
    else:
        raise SystemExit(__doc__)
    finish()


if __name__ == "__main__":
    main()
