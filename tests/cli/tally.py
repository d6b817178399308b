# SPDX-License-Identifier: MIT
"""The checks of a test script, counted: each failure is printed as it is
found, and the script ends with the "N passed, M failed" line and status."""
import sys

passed = failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL:", what)
    return ok


def finish():
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)
