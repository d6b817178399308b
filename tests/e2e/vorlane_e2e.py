#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Drives the real vorlane binary in its own Xvfb display with openbox, the
way a user meets it, and checks what the X server sees.

Usage: vorlane_e2e.py VORLANE CASE
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "badinput"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "samples"))
from testkit import SLOWER, Failure, check, ends, holds, run_named_case  # noqa: E402
from xdisplay import Display, SilentDisplay  # noqa: E402
from id3_bytes import AUDIO_FRAME, V2_HEADER, frame  # noqa: E402
from bad_input import twelve_big_frames, twelve_frames_of_line_breaks  # noqa: E402

CAPTION = "Vorlane   v" + os.environ["VORLANE_VERSION"]
BOX_CAPTION = "Vorlane"
SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples", "sample.mp3")


def viewer(display, path=SAMPLE):
    process = display.start(VORLANE, path)
    wid = display.mapped_window(CAPTION)
    return process, wid


# --- cases -----------------------------------------------------------------

def case_window_properties(display):
    process, wid = viewer(display)
    types = display.prop(wid, "_NET_WM_WINDOW_TYPE") or ""
    # An ordinary window that the window manager frames and lists, held above
    # the others by the EWMH state alone, transient for nothing.
    check(types == "_NET_WM_WINDOW_TYPE_NORMAL", "window type: " + types)
    check(display.prop(wid, "WM_TRANSIENT_FOR") is None, "transient for %s" % display.prop(wid, "WM_TRANSIENT_FOR"))
    states = display.prop(wid, "_NET_WM_STATE") or ""
    check("_NET_WM_STATE_ABOVE" in states, "not above other windows: " + states)
    # Its own taskbar and Alt+Tab entry, named after the file.
    check("_NET_WM_STATE_SKIP_TASKBAR" not in states, "kept off the taskbar: " + states)
    check(display.prop(wid, "_NET_WM_ICON_NAME") == '"sample.mp3"', "icon name: %s" % display.prop(wid, "_NET_WM_ICON_NAME"))
    check(display.prop(wid, "WM_CLASS") == '"vorlane", "Vorlane"', "class: %s" % display.prop(wid, "WM_CLASS"))
    hints = display.x("xprop", "-id", wid, "WM_NORMAL_HINTS")
    smallest = re.search(r"minimum size: (\d+) by (\d+)", hints)
    largest = re.search(r"maximum size: (\d+) by (\d+)", hints)
    check(smallest and largest and smallest.groups() == largest.groups(), "resizable: " + hints)
    x, y, w, h, viewable = display.geometry(wid)
    check(viewable, "not viewable")
    check((str(w), str(h)) == smallest.groups(), "size %dx%d differs from the hints" % (w, h))
    # The window manager placed it somewhere on the screen, not at the corner.
    check(x >= 0 and y >= 0, "placed off screen at %d,%d" % (x, y))
    process.terminate()
    ends(process, -signal.SIGTERM, 5, "SIGTERM")


def case_moved_partly_off_the_screen_stays(display):
    # Held to the screen as it is placed, not against the user's own move.
    process, wid = viewer(display)
    display.wait_for(lambda: display.prop(wid, "_NET_FRAME_EXTENTS"), 10 * SLOWER, "never framed")
    display.at_rest(wid)
    display.x("xdotool", "windowmove", wid, "-100", "-50")
    display.wait_for(lambda: display.geometry(wid)[:2] == (-100, -50), 5, "not moved: %r" % (display.geometry(wid),))
    holds(lambda: display.geometry(wid)[:2] == (-100, -50), 1.5, "moved back")
    process.terminate()
    ends(process, -signal.SIGTERM, 5, "SIGTERM")


def double_click_text(display, wid):
    x, y, w, h, _ = display.geometry(wid)
    display.x("xdotool", "mousemove", str(x + w // 3), str(y + h // 3), "click", "--repeat", "2",
              "--delay", "80", "1")


def case_close_button_closes(display):
    process, wid = viewer(display)
    x, y, w, h, _ = display.geometry(wid)
    extents = [int(v) for v in display.prop(wid, "_NET_FRAME_EXTENTS").split(",")]
    left, right, top, bottom = extents
    # openbox puts the close button last in the title bar, at its right end.
    display.x("xdotool", "mousemove", str(x + w + right - 11), str(y - top // 2), "click", "1")
    ends(process, 0, 10, "the close button")


def case_window_manager_close_closes(display):
    process, wid = viewer(display)
    display.activate(wid)
    display.x("xdotool", "key", "alt+F4")
    ends(process, 0, 10, "the window manager's close request")


# _MOTIF_WM_HINTS: flags, functions, decorations.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 0x1, 0x2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 0x1, 0x8, 0x10
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x1, 0x20, 0x40


def case_offers_only_move_and_close(display):
    process, wid = viewer(display)
    hints = [int(v, 16) for v in (display.prop(wid, "_MOTIF_WM_HINTS") or "").split(",") if v.strip()]
    check(len(hints) >= 3, "no Motif hints: %r" % hints)
    flags, functions, decorations = hints[:3]
    check(flags & MWM_HINTS_FUNCTIONS and flags & MWM_HINTS_DECORATIONS, "Motif hints leave it to the WM: %r" % hints)
    check(not functions & (MWM_FUNC_ALL | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE),
          "minimise or maximise allowed: functions %#x" % functions)
    check(not decorations & (MWM_DECOR_ALL | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE),
          "minimise or maximise button: decorations %#x" % decorations)
    double_click_text(display, wid)
    ends(process, 0, 10, "double click on the text")


def listening_on_root(display, heard):
    """xev on the root window, writing to heard, once it is seen to listen."""
    listener = subprocess.Popen(["xev", "-root", "-event", "property"], env=display.env, stdout=heard,
                                stderr=subprocess.DEVNULL)

    def said(what):
        heard.seek(0)
        return what in heard.read()
    try:
        display.wait_for(lambda: display.x("xprop", "-root", "-f", "_VORLANE_E2E", "8s", "-set", "_VORLANE_E2E", "x")
                         is not None and said("_VORLANE_E2E"), 5, "xev does not listen")
    except BaseException:
        listener.terminate()
        raise
    return listener, said


def case_startup_notification_is_consumed(display):
    # Started by a launcher, the window ends the launch's notification (and
    # the busy cursor with it) once it is up.
    with tempfile.TemporaryFile(mode="w+") as heard:
        listener, said = listening_on_root(display, heard)
        try:
            env = dict(display.env, DESKTOP_STARTUP_ID="vorlane-e2e_TIME4242")
            process = subprocess.Popen([VORLANE, SAMPLE], env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            wid = display.mapped_window(CAPTION)
            display.wait_for(lambda: said("_NET_STARTUP_INFO_BEGIN"), 5, "the launch was never said to be over")
        finally:
            listener.terminate()
            listener.wait(5)
    display.activate(wid)
    display.x("xdotool", "key", "Escape")
    ends(process, 0, 10, "Escape")


def started(display, args, caption, env=None, preexec_fn=None):
    process = subprocess.Popen([VORLANE] + args, env=env or display.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, preexec_fn=preexec_fn)
    return process, display.mapped_window(caption)


def case_session_signals(display):
    # A signal ends it at any moment, as it ends any program: the window has
    # nothing to save. One ignored when it started (nohup vorlane f.mp3)
    # stays ignored: of two pending signals the lower-numbered is taken
    # first, so SIGHUP would end it before the SIGTERM sent after it.
    for ignored, sent, ended_by in ((None, signal.SIGTERM, signal.SIGTERM), (None, signal.SIGINT, signal.SIGINT),
                                    (signal.SIGHUP, signal.SIGHUP, signal.SIGTERM)):
        process, _ = started(display, [SAMPLE], CAPTION,
                             preexec_fn=(lambda: signal.signal(ignored, signal.SIG_IGN)) if ignored else None)
        process.send_signal(sent)
        if ignored:
            process.send_signal(signal.SIGTERM)
        ends(process, -ended_by, 5, "%s%s" % (sent.name, " ignored at the start" if ignored else ""))


def case_closed_standard_streams(display):
    # Launchers may start it with any of them closed: the window or the box
    # still comes, nothing of Qt's goes into the display connection, and a
    # signal still ends it.
    for closed in ((0,), (1,), (2,), (0, 1, 2)):
        for args, caption in (([SAMPLE], CAPTION), ([], BOX_CAPTION)):
            what = "%s with %s closed" % ("viewer" if args else "box", closed)
            try:
                process, _ = started(display, args, caption, preexec_fn=lambda: [os.close(fd) for fd in closed])
            except Failure as e:
                raise Failure("%s: %s" % (what, e))
            process.send_signal(signal.SIGTERM)
            ends(process, -signal.SIGTERM, 5, what)


def launched_for(display):
    """The session buses libdbus has started for programs on the display."""
    found = []
    for pid in subprocess.run(["pgrep", "-f", "dbus-launch --autolaunch"], capture_output=True,
                              text=True).stdout.split():
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                if ("DISPLAY=" + display.env["DISPLAY"]).encode() in f.read().split(b"\0"):
                    found.append(pid)
        except OSError:
            pass
    return found


def case_no_session_bus_started(display):
    # Started where the session has no bus (over ssh, say), it starts none
    # that would outlive it.
    with tempfile.TemporaryDirectory() as runtime:
        env = {k: v for k, v in display.env.items() if not k.startswith("DBUS_")}
        env["XDG_RUNTIME_DIR"] = runtime
        process, _ = started(display, [SAMPLE], CAPTION, env=env)
        process.send_signal(signal.SIGTERM)
        ends(process, -signal.SIGTERM, 5, "SIGTERM")
        check(not launched_for(display), "a session bus was started for the viewer and outlives it")


def case_display_that_never_answers(_display):
    # Qt waits for ever on a display that accepted the connection; the wait
    # is bounded, says what failed, and a signal ends it meanwhile.
    base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for kind, args, status in (("X", [SAMPLE], 1), ("Wayland", [], 101)):
        with tempfile.TemporaryDirectory() as tmp:
            silent = SilentDisplay(kind, tmp)
            try:
                for signalled in (True, False):
                    process = subprocess.Popen([VORLANE] + args, env=dict(base, **silent.env),
                                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                               stderr=subprocess.PIPE, text=True)
                    silent.connected.clear()
                    check(silent.connected.wait(10 * SLOWER), "%s: vorlane never connected" % kind)
                    what = "%s display, %s" % (kind, "signalled" if signalled else "left alone")
                    if signalled:
                        process.send_signal(signal.SIGTERM)
                        ends(process, -signal.SIGTERM, 2, what)
                        continue
                    ends(process, status, 20, what)
                    said = [line for line in process.stderr.read().splitlines() if line.startswith("vorlane:")]
                    check(len(said) == 1 and "did not answer" in said[0], "%s: stderr %r" % (what, said))
            finally:
                silent.close()


SANITIZED = os.environ.get("VORLANE_SANITIZED") == "1"
UNSHOWN = "vorlane: needs a desktop display to show the tags of "
# The bound on a start stuck after the display answered, and some time to
# end after it.
STUCK_BOUND = 30 + 10


def limited(resource_name, value):
    import resource
    which = getattr(resource, resource_name)
    return lambda: resource.setrlimit(which, (value, value))


def alarm_blocked():
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGALRM})


def alarm_ignored():
    signal.signal(signal.SIGALRM, signal.SIG_IGN)


def one_line(process, bound, status, what):
    """process ends within bound with status and says why in one line of
    its own on stderr; returns that line."""
    ends(process, status, bound, what)
    said = process.stderr.read()
    lines = said.splitlines()
    check(said.endswith("\n"), "%s: the line is not ended: %r" % (what, said[-100:]))
    check(len(lines) == 1 and lines[0].startswith("vorlane: "), "%s: stderr %r" % (what, lines))
    return lines[0]


def show_or_end(display, preexec, seconds, **options):
    """How the viewer fares with preexec run before it starts: "shown", or
    "ended", or "stuck" when it has done neither within seconds (the process
    still running)."""
    process = subprocess.Popen([options.pop("binary", VORLANE), options.pop("path", SAMPLE)], env=display.env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               preexec_fn=preexec, **options)
    end = time.monotonic() + seconds * SLOWER
    while time.monotonic() < end:
        if process.poll() is not None:
            return "ended", process
        if display.windows_of(process.pid):
            return "shown", process
        time.sleep(0.1)
    return "stuck", process


def case_starts_that_cannot_go_on(display):
    # Every start either shows or ends with one line that says why, within a
    # bound, whatever limits, signal mask or platform it is given.
    no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    rows = []
    if not SANITIZED:
        # The sanitizers need descriptors of their own.
        rows += [("nofile %d" % n, display.env, limited("RLIMIT_NOFILE", n), 1, 10) for n in (4, 5, 6)]
    rows += [(platform, dict(no_display, QT_QPA_PLATFORM=platform), None, 1, 10)
             for platform in ("eglfs", "minimalegl", "linuxfb")]
    for what, env, preexec, status, bound in rows:
        process = subprocess.Popen([VORLANE, SAMPLE], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, preexec_fn=preexec)
        print("%-36s -> status %s: %s" % (what, status, one_line(process, bound, status, what)))

    with tempfile.TemporaryDirectory() as tmp:
        silent = SilentDisplay("X", tmp)
        # A path of over 2,000 bytes: the line keeps its reason all the same.
        folder = os.path.join(tmp, *["d" * 200] * 10)
        os.makedirs(folder)
        long_path = os.path.join(folder, "sample.mp3")
        with open(SAMPLE, "rb") as source, open(long_path, "wb") as copy:
            copy.write(source.read())
        try:
            for what, preexec in (("silent display, SIGALRM blocked", alarm_blocked),
                                  ("silent display, SIGALRM ignored", alarm_ignored)):
                process = subprocess.Popen([VORLANE, long_path], env=dict(no_display, **silent.env),
                                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                           text=True, preexec_fn=preexec)
                line = one_line(process, 20, 1, what)
                check(line == UNSHOWN + long_path + ": the display did not answer within 10 s", "%s: %r" % (what, line))
                line = line.replace(long_path, "<%d-byte path>" % len(long_path))
                print("%-36s -> status 1: %s" % (what, line))
        finally:
            silent.close()

    if SANITIZED:
        print("ulimit -v rows left out: the sanitizers reserve terabytes of address space")
        return
    # Every few MB of address space up to where the window is shown with
    # room to spare: below that, Qt, GLib or fontconfig ran out of memory in
    # a thread it then waited for, a plugin it could not map or a crash of
    # its own. The loader's own line, with its status, is one line too.
    outcomes = []
    for limit in range(16 * 1024, 200 * 1024 + 1, 4 * 1024):
        what = "ulimit -v %d" % limit
        outcome, process = show_or_end(display, limited("RLIMIT_AS", limit * 1024), 10)
        if outcome == "shown":
            process.kill()
            process.wait()
            outcomes.append((limit, "shown"))
            continue
        check(outcome == "ended", "%s: neither shown nor ended within 10 s" % what)
        if process.returncode == 127:
            # The loader could not map a library, and said so.
            lines = process.stderr.read().splitlines()
            check(len(lines) == 1 and "error while loading shared libraries" in lines[0], "%s: %r" % (what, lines))
            outcomes.append((limit, "the loader's line, status 127"))
            continue
        line = one_line(process, 1, 1, what)
        said = line[line.index(": ", len(UNSHOWN)) + 2:].replace(str(limit), "N")
        outcomes.append((limit, "status 1: " + said))
    check(outcomes[-1][1] == "shown", "ulimit -v %d: not shown" % outcomes[-1][0])
    first_shown = next(limit for limit, outcome in outcomes if outcome == "shown")
    check(all(outcome == "shown" for limit, outcome in outcomes if limit > first_shown),
          "shown, then not: %r" % outcomes)
    for (limit, outcome), (_, previous) in zip(outcomes, [(None, None)] + outcomes):
        if outcome != previous:
            print("%-36s -> %s" % ("ulimit -v %d KB and above" % limit, outcome))


# The least the viewer's start takes, as it checks them: address space,
# data and stack in KB, free descriptors, threads besides its own.
FLOORS_KB = {"RLIMIT_AS": 128 * 1024, "RLIMIT_DATA": 48 * 1024, "RLIMIT_STACK": 256}
LEAST_FREE_DESCRIPTORS = 10
START_THREADS = 5
NOBODY = 65534


def tasks_of(uid):
    """The threads of every process of user uid: what a limit on processes
    counts."""
    count = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/status" % pid) as f:
                status = f.read()
        except OSError:
            continue
        if int(re.search(r"^Uid:\s*(\d+)", status, re.M).group(1)) == uid:
            count += int(re.search(r"^Threads:\s*(\d+)", status, re.M).group(1))
    return count


def descriptors_taken(limit, free):
    """Run in the child: a limit on descriptors with all but free of the
    numbers below it taken (the program to be started with close_fds off)."""
    def take():
        import resource
        os.closerange(3, limit)
        for _ in range(limit - 3 - free):
            os.set_inheritable(os.open(os.devnull, os.O_RDONLY), True)
        resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
    return take


def closes_or_refuses(display, what, preexec, path, **options):
    """The viewer under preexec's limits: "closed on Escape" once its window
    is up, or the reason of the one line it ends with, status 1."""
    outcome, process = show_or_end(display, preexec, 20, path=path, **options)
    if outcome == "shown":
        wid = next(iter(display.windows_of(process.pid)))
        display.activate(wid)
        display.x("xdotool", "key", "Escape")
        ends(process, 0, 10, what + ": Escape")
        return "closed on Escape"
    check(outcome == "ended", "%s: neither shown nor ended" % what)
    line = one_line(process, 1, 1, what)
    check(line.startswith(UNSHOWN + path + ": "), "%s: %r" % (what, line))
    return line[len(UNSHOWN + path) + 2:]


def case_limits_at_their_floors(display):
    # Just below each floor the viewer says why in one line, status 1; at it
    # and just above, the window with a large report comes up and answers:
    # Qt's painter never waits on a thread it could not start, nor Qt on a
    # descriptor it could not open, nor does fontconfig crash.
    if SANITIZED:
        print("left out: the sanitizers reserve terabytes of address space and need descriptors and stack")
        return
    with tempfile.TemporaryDirectory() as tmp:
        os.chmod(tmp, 0o755)
        # Readable by nobody, whose limit on processes binds.
        binary, path = os.path.join(tmp, "vorlane"), os.path.join(tmp, "large.mp3")
        shutil.copy(VORLANE, binary)
        with open(path, "wb") as f:
            f.write(twelve_big_frames())
        os.chmod(path, 0o644)
        rows = []
        for name, floor in FLOORS_KB.items():
            rows += [("%s %d KB" % (name, kb), limited(name, kb * 1024), {}, kb >= floor)
                     for kb in (floor - 1, floor, floor + 1)]
        # A limit far above the descriptors open, and most of them taken.
        limit = 200
        rows += [("RLIMIT_NOFILE %d, %d free" % (limit, free), descriptors_taken(limit, free),
                  {"close_fds": False}, free >= LEAST_FREE_DESCRIPTORS)
                 for free in (LEAST_FREE_DESCRIPTORS - 1, LEAST_FREE_DESCRIPTORS, LEAST_FREE_DESCRIPTORS + 1)]
        if os.geteuid() == 0:
            # The user's processes and threads, the viewer's own thread and
            # the ones its start needs.
            least = tasks_of(NOBODY) + 1 + START_THREADS
            rows += [("RLIMIT_NPROC %d for nobody" % n, limited("RLIMIT_NPROC", n),
                      {"user": NOBODY, "group": NOBODY, "extra_groups": []}, n >= least)
                     for n in (least - 1, least, least + 1)]
        for what, preexec, options, shown in rows:
            said = closes_or_refuses(display, what, preexec, path, binary=binary, **options)
            print("%-36s -> %s" % (what, said))
            check((said == "closed on Escape") == shown, "%s: %s" % (what, said))


SIGALRM_BIT = 1 << (signal.SIGALRM - 1)


def case_alarm_left_as_it_was(display):
    # A launcher that blocks SIGALRM and sets an alarm: the viewer outlives
    # it as any program does, and every thread of it keeps SIGALRM blocked
    # and pending.
    def blocked_alarm():
        signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGALRM})
        signal.alarm(1)
    process, wid = started(display, [SAMPLE], CAPTION, preexec_fn=blocked_alarm)
    holds(lambda: process.poll() is None, 3, "ended by the alarm: status %s" % process.poll())
    for task in os.listdir("/proc/%d/task" % process.pid):
        with open("/proc/%d/task/%s/status" % (process.pid, task)) as f:
            status = f.read()
        blocked = int(re.search(r"^SigBlk:\s*([0-9a-f]+)", status, re.M).group(1), 16)
        check(blocked & SIGALRM_BIT, "thread %s: SIGALRM not blocked" % task)
        pending = int(re.search(r"^ShdPnd:\s*([0-9a-f]+)", status, re.M).group(1), 16)
        check(pending & SIGALRM_BIT, "thread %s: the alarm is not pending" % task)
    display.activate(wid)
    display.x("xdotool", "key", "Escape")
    ends(process, 0, 10, "Escape")


def case_display_lost(display):
    # The X server gone under the window: the one line, status 1, whatever
    # Qt and Xlib would say, and however the race between them goes.
    runtime = tempfile.TemporaryDirectory()
    # Qt's warning of a runtime folder it made up is passed on as the window
    # comes up.
    os.chmod(runtime.name, 0o700)
    for run in range(5):
        lost = display if run == 0 else Display(window_manager=None)
        try:
            process = lost.start(VORLANE, SAMPLE, env={"XDG_RUNTIME_DIR": runtime.name})
            lost.mapped_window(CAPTION)
            lost.xvfb.kill()
            lost.xvfb.wait()
            line = one_line(process, 10, 1, "run %d" % run)
            check(line == UNSHOWN + SAMPLE + ": the connection to the display broke", "run %d: %r" % (run, line))
        finally:
            if lost is not display:
                lost.close()
    runtime.cleanup()


def case_unusable_scale_factor(display):
    # Qt shows nothing, or a window too small or too large to read, for
    # these; the viewer is shown unscaled, and says so with the value's
    # bytes made visible. The usable factors are left to Qt.
    unscaled = None
    for factor, said in (("1", None), ("0", "0"), ("nan", "nan"), ("-1", "-1"), ("1e300", "1e300"),
                         ("1e-300", "1e-300"), ("0.0001", "0.0001"), ("0.01", "0.01"), ("0.9", "0.9"),
                         ("100000", "100000"), ("\x1b[31m", "\u241b[31m"), ("0x2", "0x2"), ("2", None)):
        process, wid = started(display, [SAMPLE], CAPTION, env=dict(display.env, QT_SCALE_FACTOR=factor))
        _, _, w, h, _ = display.geometry(wid)
        unscaled = unscaled or (w, h)
        display.activate(wid)
        display.x("xdotool", "key", "Escape")
        ends(process, 0, 5, "Escape")
        lines = [line for line in process.stderr.read().splitlines() if line.startswith("vorlane:")]
        print("QT_SCALE_FACTOR=%r: %dx%d, %r" % (factor, w, h, lines))
        if said is None:
            check(not lines, "%r: stderr %r" % (factor, lines))
            if factor == "2":
                check(w > unscaled[0] and h > unscaled[1], "%r: %dx%d, unscaled %r" % (factor, w, h, unscaled))
            continue
        check((w, h) == unscaled, "QT_SCALE_FACTOR=%r: a window of %dx%d, unscaled %r" % (factor, w, h, unscaled))
        check(len(lines) == 1 and lines[0].startswith("vorlane: QT_SCALE_FACTOR=" + said + " is not a scale factor")
              and "\x1b" not in lines[0], "%r: stderr %r" % (factor, lines))


def crafted_report():
    """130 KB: a title of 65 534 characters and 65 000 line breaks; the
    comment ends in a letter, so the trim leaves its line breaks."""
    return (V2_HEADER + frame(b"TIT2", b"\0" + b"W" * 65534)
            + frame(b"COMM", b"\0eng\0" + b"\n" * 65000 + b"x") + AUDIO_FRAME)


def with_file(data, act):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "hostile.mp3")
        with open(path, "wb") as f:
            f.write(data)
        return act(path)


def peak_rss_mib(process):
    with open("/proc/%d/status" % process.pid) as f:
        return int(re.search(r"VmHWM:\s*(\d+) kB", f.read()).group(1)) / 1024


def case_hostile_files_stay_small(display):
    # The window is held to the screen, so a file cannot make the viewer's
    # memory grow with the window it asks for. The other two hostile files
    # are measured alongside; what they take grows with their text alone.
    limits = {} if os.environ.get("VORLANE_SANITIZED") == "1" else {"crafted 130 KB": 200}
    for name, data in (("crafted 130 KB", crafted_report()), ("twelve 65 535-byte frames", twelve_big_frames()),
                       ("262 000 lines", twelve_frames_of_line_breaks())):
        def run(path):
            process, wid = viewer(display, path)
            # Focused, it has handled what came before: its first paint too.
            display.activate(wid)
            peak = peak_rss_mib(process)
            print("%s: peak RSS %.1f MiB" % (name, peak))
            if name in limits:
                check(peak < limits[name], "%s: peak RSS %.0f MiB" % (name, peak))
            display.x("xdotool", "key", "Escape")
            ends(process, 0, 10, name)
        with_file(data, run)


def box(display, *args):
    process = display.start(VORLANE, *args)
    wid = display.mapped_window(BOX_CAPTION)
    return process, wid


def case_no_argument_warns(display):
    process, wid = box(display)
    display.activate(wid)
    display.x("xdotool", "key", "Return")
    ends(process, 101, 10, "the warning box")


def case_without_display(_display):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    # Qt pointed at X or at a Wayland compositor that is not there (or whose
    # plugin is not installed) would abort.
    to_x = {"QT_QPA_PLATFORM": "xcb"}
    to_wayland = {"WAYLAND_DISPLAY": "wayland-0"}
    named_wayland = {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-0"}
    runs = [
        ([SAMPLE], {}, 0, "needs a desktop display"),
        ([], {}, 101, "Use popup menu on .MP3 file ..."),
        (["/nonexistent/x.mp3"], {}, 0, "Error oppening:"),
        ([SAMPLE], {"DISPLAY": ":65000"}, 0, "needs a desktop display"),
        ([SAMPLE], to_x, 0, "needs a desktop display"),
        ([], to_x, 101, "Use popup menu on .MP3 file ..."),
        ([SAMPLE], to_wayland, 0, "needs a desktop display"),
        (["/nonexistent/x.mp3"], to_wayland, 0, "Error oppening:"),
        ([SAMPLE], named_wayland, 0, "needs a desktop display"),
    ]
    for args, extra, status, said in runs:
        p = subprocess.run([VORLANE] + args, env=dict(env, **extra), capture_output=True, text=True,
                           timeout=10 * SLOWER)
        what = "%s with %s" % (args, extra)
        check(p.returncode == status, "%s: status %s, expected %s; stderr %r" % (what, p.returncode, status, p.stderr))
        lines = p.stderr.splitlines()
        check(len(lines) == 1 and said in lines[0], "%s: stderr %r" % (what, p.stderr))


def case_named_wayland_falls_back_to_x(display):
    # Qt tries only the platforms named; with no Wayland to be had it must
    # still come up on the X server that answers.
    env = dict(display.env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY="wayland-vorlane-absent")
    process = subprocess.Popen([VORLANE, SAMPLE], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    wid = display.mapped_window(CAPTION)
    double_click_text(display, wid)
    ends(process, 0, 10, "double click on the text")


NEEDS_NO_DISPLAY = {"without_display", "display_that_never_answers"}

if __name__ == "__main__":
    sys.exit(run_named_case(globals(), lambda name: None if name in NEEDS_NO_DISPLAY else Display()))
