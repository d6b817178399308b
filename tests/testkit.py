# SPDX-License-Identifier: MIT
"""What the test scripts are made of: checks that end a case (check) or are
counted while the script goes on (expect, then finish), waits on a condition
with deadlines that stretch with a slower build and a busy machine, and the
running of a script's named cases."""
import os
import signal
import sys
import time


class Failure(Exception):
    pass


# A sanitizer build starts and draws several times slower: every deadline
# for the program stretches with it.
SANITIZED = os.environ.get("VORLANE_SANITIZED") == "1"
SLOWER = 4 if SANITIZED else 1


def busier():
    """How many times longer than on a quiet machine anything takes now: the
    load on each core, from 1 to 8 (a load of 15 on two cores has been seen).
    Every deadline here stretches with it, read anew while it runs, as the
    load of a shared machine comes and goes."""
    return min(8.0, max(1.0, os.getloadavg()[0] / (os.cpu_count() or 1)))


def check(condition, message):
    """A check the rest of the case stands on: a Failure saying message
    unless condition holds."""
    if not condition:
        raise Failure(message)


def wait_for(test, seconds, message):
    """test()'s first true answer within seconds (stretched on a busy
    machine); a Failure saying message else."""
    start = time.monotonic()
    while time.monotonic() - start < seconds * busier():
        result = test()
        if result:
            return result
        time.sleep(0.05)
    raise Failure(message)


def holds(test, seconds, message):
    """test() stays true for seconds: what a change that is undone, or comes
    a moment late, shows within that; a Failure saying message else."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        check(test(), message)
        time.sleep(0.05)


def ends(process, status, seconds, what):
    """process ends within seconds (stretched for a slower build) with status
    (killed, and a Failure, else)."""
    seconds *= SLOWER
    try:
        wait_for(lambda: process.poll() is not None, seconds, "")
    except Failure:
        process.kill()
        process.wait()
        raise Failure("%s: still running after %.0f s; stderr: %s" % (
            what, seconds * busier(), process.stderr.read() if process.stderr else ""))
    if process.returncode != status:
        raise Failure("%s: exit status %s, expected %s; stderr: %s" % (
            what, process.returncode, status, process.stderr.read() if process.stderr else ""))


# The checks of a script that goes on past a failure, counted for finish().
counted = {"passed": 0, "failed": 0}


def tally(ok):
    """Counts one check's outcome, for a script that says its failures in
    its own words; returns ok."""
    counted["passed" if ok else "failed"] += 1
    return ok


def expect(ok, what):
    """A check the script goes on after: counted, and a failure said at
    once. Returns ok, so that checks standing on it can be left out."""
    if not tally(ok):
        print("FAIL:", what)
    return ok


def finish():
    """Ends the script with the count of its checks, as ctest's closing
    line reads, and their status."""
    print("%d passed, %d failed" % (counted["passed"], counted["failed"]))
    sys.exit(1 if counted["failed"] else 0)


def run_case(name, case, setup):
    """Runs case(setup()) and says how it went; the SIGTERM of a test timeout
    still ends in the session's close(). A session may have lost under the
    case what is none of the program's doing (its lost() says what, and
    state() what a failure needs beside its own message): the case is then
    tried once more on a new session, and the log says so. Returns the exit
    status."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    for attempt in (1, 2):
        session = None
        try:
            session = setup()
            case(session)
        except Exception as e:
            lost = getattr(session, "lost", lambda: None)()
            state = getattr(session, "state", lambda: None)()
            if attempt == 1 and lost:
                print("RETRY %s: %s: %s" % (name, type(e).__name__, e))
                print(state)
                print("RETRY %s: %s and the case tried once more" % (name, lost))
                continue
            if not isinstance(e, Failure):
                raise
            print("FAIL %s: %s" % (name, e))
            if state:
                print(state)
            return 1
        finally:
            if session is not None:
                session.close()
        print("ok %s" % name)
        return 0


def run_named_case(scope, setup_for):
    """The whole of a driver whose cases are its case_* functions, run as
    DRIVER VORLANE CASE: sets the driver's VORLANE, then runs the case on
    setup_for(case name). Returns the exit status."""
    cases = {name[5:]: fn for name, fn in scope.items() if name.startswith("case_")}
    if len(sys.argv) != 3 or sys.argv[2] not in cases:
        sys.exit("usage: %s VORLANE CASE\ncases: %s" %
                 (os.path.basename(sys.argv[0]), " ".join(sorted(cases))))
    scope["VORLANE"] = os.path.abspath(sys.argv[1])
    name = sys.argv[2]
    return run_case(name, cases[name], lambda: setup_for(name))
