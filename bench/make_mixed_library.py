#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a mixed library of COUNT files (10,000 unless said) into FOLDER,
from what the repository already holds, nothing downloaded: half are the
sample with an ID3v1 title of their own; the other half take turns among the
fuzz corpus and its regressions (small, odd and broken tags), files whose
tag begins with a cover picture of 16, 40 or 64 KiB before the text frames,
files with ID3v1 alone and files with no tag.

Usage: make_mixed_library.py FOLDER [COUNT]"""
import glob
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "samples"))
from id3_bytes import AUDIO_FRAME, frame, text_frame, v1_record, v2_tag  # noqa: E402

SOURCE = os.path.join(HERE, "..")
TEXT_IDS = [b"TIT2", b"TPE1", b"TALB", b"TYER", b"TCON", b"COMM", b"TRCK"]


def pictured(kib, n):
    picture = frame(b"APIC", b"\x00image/jpeg\x00\x03\x00" + bytes((n * 7 + i) & 0xFF for i in range(kib * 1024)))
    texts = b"".join(text_frame(i, b"%s %d" % (i, n)) for i in TEXT_IDS)
    return v2_tag(picture + texts, padding=256) + AUDIO_FRAME * 20 + v1_record(b"Pictured %d" % n, genre=17)


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(SOURCE, "samples", "sample.mp3"), "rb") as f:
        sample = f.read()
    others = []
    for path in sorted(glob.glob(os.path.join(SOURCE, "fuzz", "corpus", "*")) +
                       glob.glob(os.path.join(SOURCE, "fuzz", "regressions", "*"))):
        with open(path, "rb") as f:
            others.append(lambda n, data=f.read(): data)
    others += [lambda n, k=k: pictured(k, n) for k in (16, 40, 64)]
    others.append(lambda n: AUDIO_FRAME * 30 + v1_record(b"Only v1 %d" % n, b"Artist", genre=n & 0xFF))
    others.append(lambda n: AUDIO_FRAME * 30)
    for n in range(count):
        if n % 2 == 0:
            title = b"Variant %05d" % n
            data = sample[:-125] + title + sample[-125 + len(title):]
        else:
            data = others[(n // 2) % len(others)](n)
        with open(os.path.join(folder, "%05d.mp3" % n), "wb") as f:
            f.write(data)


main()
