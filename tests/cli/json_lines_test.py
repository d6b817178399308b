#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""`vorlane-report --json` over many files in one run, read with a JSON
parser line by line: one object per file, in order; each value is what the
text report shows after that field's label; failures carry the reason the
one-file run gives on stderr.

Usage: json_lines_test.py VORLANE_REPORT SOURCE_DIR"""
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from testkit import expect, finish  # noqa: E402

BIN, SOURCE = sys.argv[1], sys.argv[2]

# Each field: (key, indent, label, trimmed). A trimmed line loses the
# label's trailing space when the value is empty.
V1 = [("title", 9, "Title: ", True), ("artist", 8, "Artist: ", True), ("album", 6, "Album: ", True),
      ("year", 8, "Year: ", True), ("genre", 6, "Genre: ", True), ("comment", 0, " Comment: ", False)]
V2 = [("title", 14, "Title: ", True), ("artist", 13, "Artist: ", True), ("album", 11, "Album: ", True),
      ("year", 13, "Year: ", True), ("genre", 11, "Genre: ", True), ("comment", 6, "Comment: ", False),
      ("composer", 5, "Composer: ", False), ("orig_artist", 5, "Orig. Artist: ", False),
      ("copyright", 6, "Copyright: ", False), ("url", 13, "URL: ", False),
      ("encoded_by", 1, "Encoded by: ", False), ("track", 11, "Track: ", False)]
COMMENT_MORE_INDENT = 23

def field_text(indent, label, trimmed, key, value, in_v2):
    if in_v2 and key == "comment":
        pieces = value.split("\n")
        more = ["\r\n" + " " * COMMENT_MORE_INDENT + p for p in pieces[1:]]
        return " " * indent + label + pieces[0] + "".join(more)
    if trimmed and value == "":
        return " " * indent + label.rstrip(" ")
    return " " * indent + label + value


def check_block(name, report, block, table, in_v2):
    if not expect(isinstance(block, dict) and list(block) == [k for k, *_ in table] +
                 ([] if in_v2 else ["genre_number"]), "%s: keys %r" % (name, block)):
        return
    for key, indent, label, trimmed in table:
        value = block[key]
        if not expect(isinstance(value, str), "%s: %s is no string" % (name, key)):
            continue
        text = field_text(indent, label, trimmed, key, value, in_v2)
        expect("\r\n" + text + "\r\n" in report, "%s: %s %r is not in the report" % (name, key, text))
    if not in_v2:
        expect(isinstance(block["genre_number"], int) and 0 <= block["genre_number"] <= 255,
              "%s: genre_number %r" % (name, block["genre_number"]))


def main():
    work = tempfile.mkdtemp()
    try:
        sample = os.path.join(SOURCE, "samples", "sample.mp3")
        odd_name = os.path.join(work.encode(), b"odd\xff\x1b[31m\tname.mp3")
        shutil.copyfile(sample, odd_name)
        files = [sample.encode()]
        files += sorted(p.encode() for p in glob.glob(os.path.join(SOURCE, "fuzz", "corpus", "*")))
        files += sorted(p.encode() for p in glob.glob(os.path.join(SOURCE, "fuzz", "regressions", "*")))
        files.insert(len(files) // 2, os.path.join(work.encode(), b"missing.mp3"))
        files += [odd_name, work.encode()]

        run = subprocess.run([BIN, b"--json", b"--"] + files, capture_output=True, timeout=60)
        expect(run.returncode == 1, "exit status %d with failures among the files" % run.returncode)
        lines = run.stdout.split(b"\n")
        expect(lines[-1] == b"", "output does not end with a line break")
        lines = lines[:-1]
        if not expect(len(lines) == len(files), "%d lines for %d files" % (len(lines), len(files))):
            return
        for path, line in zip(files, lines):
            name = os.fsdecode(path)
            expect(all(b >= 0x20 for b in line), "%s: a raw control character in %r" % (name, line))
            try:
                obj = json.loads(line.decode("utf-8"))
            except ValueError as e:
                expect(False, "%s: not one JSON object: %s: %r" % (name, e, line[:200]))
                continue
            expect(obj.get("path") == path.decode("utf-8", "replace"), "%s: path %r" % (name, obj.get("path")))

            alone = subprocess.run([BIN, b"--raw", b"--", path], capture_output=True, timeout=60)
            if alone.returncode != 0:
                expect(list(obj) == ["path", "error"], "%s: keys %r of a failure" % (name, list(obj)))
                expect(alone.stderr.decode("utf-8").endswith(": %s\n" % obj.get("error")),
                      "%s: error %r, stderr %r" % (name, obj.get("error"), alone.stderr))
                continue
            expect(list(obj) == ["path", "id3v1", "id3v2"], "%s: keys %r" % (name, list(obj)))
            report = "\r\n" + alone.stdout.decode("cp1250", "replace") + "\r\n"
            lines_shown = [l.strip() for l in report.split("\r\n")]
            for key, title, table, in_v2 in (("id3v1", "ID3v1:", V1, False), ("id3v2", "ID3v2:", V2, True)):
                block = obj.get(key)
                expect((block is not None) == (title in lines_shown),
                      "%s: %s is %r but the report %s the block" %
                      (name, key, block, "has" if title in lines_shown else "lacks"))
                if block is not None:
                    check_block("%s %s" % (name, key), report, block, table, in_v2)
    finally:
        shutil.rmtree(work)


main()
finish()
