#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""vorlane-report's text in the locale's character set: UTF-8 in a UTF-8
locale, else the set's own bytes with '?' for a character it lacks and for
one it would write as a byte from 0x80 to 0x9F, which a terminal takes for
a C1 control. --raw and --json are the same bytes in every locale.

Usage: locale_test.py VORLANE_REPORT SOURCE_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from testkit import expect, finish  # noqa: E402

BIN, SOURCE = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SOURCE, "samples"))
from id3_bytes import AUDIO_FRAME, V2_HEADER, frame  # noqa: E402

# A Czech title in Windows-1250 (ě, š) and the euro sign, which Latin-2
# lacks; a file name with a box-drawing line, which KOI8-R writes as 0x80.
TITLE = b"Mil\xec6n \x9a\x80"
NAME = "line\u2500.mp3"
# (locale, how it is made where the system lacks it, the title shown, the
# file name shown)
ROWS = [
    ("C.UTF-8", None, "Mil\u011b6n \u0161\u20ac".encode(), NAME.encode()),
    ("C", None, b"Mil?6n ??", b"line?.mp3"),
    ("cs_CZ.ISO-8859-2", ("cs_CZ", "ISO-8859-2"), b"Mil\xec6n \xb9?", b"line?.mp3"),
    ("ru_RU.KOI8-R", ("ru_RU", "KOI8-R"), b"Mil?6n ??", b"line?.mp3"),
]


def run(env, *args):
    return subprocess.run([BIN] + list(args), capture_output=True, env=env, timeout=60)


def main():
    work = tempfile.mkdtemp()
    try:
        path = os.path.join(work, NAME)
        with open(path, "wb") as f:
            f.write(V2_HEADER + frame(b"TIT2", b"\0" + TITLE) + AUDIO_FRAME)
        missing = os.path.join(work, "missing" + NAME)
        locales = os.path.join(work, "locales")
        os.mkdir(locales)
        base = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
        base["LOCPATH"] = locales + ":/usr/lib/locale"
        same = None
        for locale, made_of, title, name in ROWS:
            if made_of and not os.path.exists(os.path.join("/usr/lib/locale", locale)):
                made = shutil.which("localedef") and subprocess.run(
                    ["localedef", "-i", made_of[0], "-f", made_of[1], os.path.join(locales, locale)],
                    capture_output=True).returncode == 0
                if not made:
                    print("note: %s left out: no localedef or no definitions to make it from" % locale)
                    continue
            env = dict(base, LC_ALL=locale)
            text = run(env, path)
            lines = text.stdout.split(b"\n")
            expect(text.returncode == 0, "%s: status %d" % (locale, text.returncode))
            expect(any(line.strip() == b"Title: " + title for line in lines),
                  "%s: title %r" % (locale, [line for line in lines if b"Title" in line]))
            expect(lines[0].endswith(name), "%s: path %r" % (locale, lines[0]))
            expect(not any(0x80 <= byte <= 0x9F for byte in text.stdout) or locale == "C.UTF-8",
                  "%s: a C1 byte in the text" % locale)
            failed = run(env, missing)
            expect(failed.stderr.startswith(b"vorlane-report: " + os.fsencode(work) + b"/missing" + name + b": "),
                  "%s: stderr %r" % (locale, failed.stderr))
            # The exact forms do not change with the locale.
            exact = (run(env, "--raw", path).stdout, run(env, "--json", path).stdout)
            expect(same is None or exact == same, "%s: --raw or --json differs" % locale)
            same = same or exact
            print("%-18s Title: %r, %r" % (locale, title, name))
    finally:
        shutil.rmtree(work)


main()
finish()
