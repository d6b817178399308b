#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the files the tool comparison reads into the folder given:
small.mp3 (about 6 KiB), sparse.mp3 (3 GiB, sparse), bigframes.mp3 (twelve
frames of 65 535 bytes), and many/00000.mp3 to many/09999.mp3: small files
like small.mp3, each with a title of its own."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples"))
from id3_bytes import AUDIO_FRAME, frame, v1_record, v2_tag  # noqa: E402

V1 = v1_record(b"Title", b"Artist", b"Album", b"2026", b"Comment", genre=17)
IDS = [b"TIT2", b"TPE1", b"TALB", b"TYER", b"TCON", b"COMM", b"TCOM", b"TOPE", b"TCOP",
       b"WXXX", b"TENC", b"TRCK"]

out = sys.argv[1]
small = v2_tag(b"".join(frame(i, b"\x00" + i * 4) for i in IDS))
with open(os.path.join(out, "small.mp3"), "wb") as f:
    f.write(small + AUDIO_FRAME * 14 + V1)

with open(os.path.join(out, "sparse.mp3"), "wb") as f:
    f.write(small + AUDIO_FRAME * 2)
    f.seek(3 * 1024 ** 3 - 128)
    f.write(V1)

with open(os.path.join(out, "bigframes.mp3"), "wb") as f:
    f.write(v2_tag(b"".join(frame(i, b"\x00" + b"x" * 65534) for i in IDS)) + AUDIO_FRAME * 14 + V1)

many = os.path.join(out, "many")
os.makedirs(many, exist_ok=True)
for n in range(10000):
    title = b"Track %05d" % n
    frames = v2_tag(frame(b"TIT2", b"\x00" + title) +
                 b"".join(frame(i, b"\x00" + i * 4) for i in IDS if i != b"TIT2"))
    with open(os.path.join(many, "%05d.mp3" % n), "wb") as f:
        f.write(frames + AUDIO_FRAME * 14 + V1)
