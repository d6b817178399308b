#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes MP3 files with common taggers (and a few by hand), mutates each of them
many times, and checks that `vorlane-report --raw` prints exactly what the
independent reading in reference.py expects, or fails when it expects no report.

Usage: check_corpus.py VORLANE_REPORT GENRE_TABLE [MUTANTS_PER_FILE [K/N]]
(with K/N, the K-th of every N cases alone: one of N runs side by side that
check the same cases together)"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

import reference

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from id3_bytes import AUDIO_FRAME, frame, v1_record, v2_tag  # noqa: E402
from testkit import counted, finish, tally  # noqa: E402

AUDIO = AUDIO_FRAME * 12


def run(*cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def have(tool):
    """Whether the tagger is here; a missing one is said, as its files go unchecked."""
    if shutil.which(tool) is None:
        print("note: %s is not installed: the files it writes are not checked" % tool)
        return False
    return True


def make_corpus(folder):
    """Returns the paths of the files written."""
    made = []

    def blank(name):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(AUDIO)
        made.append(path)
        return path

    def by_hand(name, data):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        made.append(path)

    if have("id3v2"):
        p = blank("id3v2-both.mp3")
        run("id3v2", "-a", "Artist", "-A", "Album", "-t", "Title", "-c", "A comment", "-g", "17",
            "-y", "2001", "-T", "3/12", "--TCOM", "Composer", "--TENC", "Encoder", "--TCOP", "(c) 2001",
            "--TOPE", "Original", "--WXXX", "http://example.org/", p)
        p = blank("id3v2-v1only.mp3")
        run("id3v2", "-1", "-a", "Only v1", "-t", "Thirty characters exactly here", "-g", "255", p)
    if have("eyeD3"):
        for enc, ver in (("utf16", "2.3"), ("utf8", "2.4"), ("latin1", "2.3"), ("utf16-be", "2.4")):
            p = blank(f"eyed3-{enc}-{ver}.mp3")
            run("eyeD3", "--quiet", f"--to-v{ver}", "--encoding", enc, "-a", "Artist", "-A", "Album",
                "-t", "Title", "-G", "Rock", "-Y", "1999", "-n", "4", "-c", "Comment text",
                "--text-frame", "TCOM:Composer", "--text-frame", "TPOS:1", "--text-frame", "TBPM:120",
                "--user-text-frame", "KEY:value", "--publisher", "Label", p)
        for size in (40_000, 70_000):
            img = os.path.join(folder, f"cover{size}.jpg")
            with open(img, "wb") as f:
                f.write(b"\xFF\xD8\xFF\xE0" + bytes(random.Random(size).randrange(256) for _ in range(size)))
            p = blank(f"eyed3-picture-{size}.mp3")
            run("eyeD3", "--quiet", "--to-v2.3", "--add-image", f"{img}:FRONT_COVER", "-t", "Pictured",
                "-a", "Artist", p)
            os.remove(img)
    try:
        from mutagen.id3 import ID3, TIT2, TPE1, COMM, TCON, TALB, TRCK, TXXX, USLT
        p = blank("mutagen-v24-many.mp3")
        tags = ID3()
        tags.add(TXXX(encoding=3, desc="before", text="x"))
        tags.add(USLT(encoding=1, lang="eng", desc="", text="la la\nla"))
        tags.add(TIT2(encoding=1, text="Ünïcode title"))
        tags.add(TPE1(encoding=3, text="Ärtist"))
        tags.add(COMM(encoding=0, lang="eng", desc="", text="first\r\nsecond"))
        tags.add(COMM(encoding=0, lang="deu", desc="desc", text="with description"))
        tags.add(TCON(encoding=0, text="(17)Rock"))
        tags.add(TALB(encoding=0, text="Album"))
        tags.add(TRCK(encoding=0, text="7"))
        tags.save(p, v2_version=4)
        p = blank("mutagen-v23-cp1250.mp3")
        tags = ID3()
        # Central European text stored as single bytes: Windows-1250 bytes
        # written through the Latin-1 encoding byte.
        tags.add(TIT2(encoding=0, text="Žluťoučký kůň".encode("cp1250").decode("latin-1")))
        tags.add(TPE1(encoding=0, text="Dvořák".encode("cp1250").decode("latin-1")))
        tags.save(p, v2_version=3, v1=2)
    except ImportError:
        pass

    # ID3v2.2: three-character identifiers, six-byte frame headers.
    v22 = b"TT2\x00\x00\x05\x00Song" + b"TP1\x00\x00\x05\x00Band"
    by_hand("v22.mp3", v2_tag(v22, version=2) + AUDIO)
    # Thirteen frames: the thirteenth is never read.
    frames = b"".join(frame(i, b"\x00" + i) for i in
                      (b"TXXX", b"TIT2", b"TPE1", b"TALB", b"TYER", b"TCON", b"COMM", b"TCOM", b"TOPE",
                       b"TCOP", b"WXXX", b"TENC", b"TRCK"))
    by_hand("thirteen-frames.mp3", v2_tag(frames, padding=100) + AUDIO + v1_record(b"T", genre=1))
    # Frames of 64 KiB and more: only the lower 16 bits of the size count.
    by_hand("big-frames.mp3", v2_tag(frame(b"TIT2", b"\x00" + b"x" * 70_000) + frame(b"TALB", b"\x00A"))
            + AUDIO + v1_record(b"Big"))
    by_hand("v1-cp1250.mp3", AUDIO + v1_record("Příliš žluťoučký".encode("cp1250"), genre=140))
    # A frame no field keeps is passed over by its size, unread: one that runs
    # past the end of the file, one that ends exactly at it; and a kept one
    # that ends exactly at it.
    rest = AUDIO + v1_record(b"End")
    title = frame(b"TIT2", b"\x00Song")
    by_hand("skipped-past-end.mp3", v2_tag(title + frame(b"APIC", rest, len(rest) + 500)))
    by_hand("skipped-to-end.mp3", v2_tag(title + frame(b"APIC", rest)))
    by_hand("kept-to-end.mp3", v2_tag(title + frame(b"TALB", b"\x00" + rest)))
    return made


def mutants(data: bytes, rng: random.Random, count: int):
    for _ in range(count):
        m = bytearray(data)
        kind = rng.randrange(5)
        if kind == 0:  # flip bytes near the tags
            for _ in range(rng.randrange(1, 8)):
                region = rng.choice((range(0, min(len(m), 400)), range(max(0, len(m) - 128), len(m))))
                if len(region):
                    m[rng.choice(region)] = rng.randrange(256)
        elif kind == 1:  # cut the file short
            del m[rng.randrange(len(m) + 1):]
        elif kind == 2:  # a frame size byte set to anything
            if len(m) > 30:
                m[rng.randrange(10, min(len(m), 200))] = rng.choice((0, 1, 2, 0x7F, 0x80, 0xFF))
        elif kind == 3:  # control bytes and line breaks inside text
            for _ in range(rng.randrange(1, 6)):
                if m:
                    m[rng.randrange(len(m))] = rng.choice(b"\x00\r\n\t\x1b\x7f )(")
        else:  # keep only the start, or only the end
            cut = rng.randrange(len(m) + 1)
            m = m[:cut] if rng.randrange(2) else m[cut:]
        yield bytes(m)


def main():
    binary, genre_table = sys.argv[1], sys.argv[2]
    per_file = int(sys.argv[3]) if len(sys.argv) > 3 else 150
    part, parts = map(int, sys.argv[4].split("/")) if len(sys.argv) > 4 else (1, 1)
    genres = reference.load_genres(genre_table)
    rng = random.Random(20261215)
    with tempfile.TemporaryDirectory() as folder:
        corpus = make_corpus(folder)
        print(f"{len(corpus)} files from taggers and by hand, {per_file} mutants each"
              + (f": case {part} of every {parts}" if parts > 1 else ""))
        mutant_path = os.path.join(folder, "mutant.mp3")
        cases = []
        for path in corpus:
            with open(path, "rb") as f:
                data = f.read()
            cases.append((path, data))
            cases.extend((mutant_path, m) for m in mutants(data, rng, per_file))
        for path, data in cases[part - 1::parts]:
            with open(path, "wb") as f:
                f.write(data)
            state = reference.scan(data)
            expected = reference.report(state, path.encode(), genres) if state else None
            got = subprocess.run([binary, "--raw", path], capture_output=True, timeout=10)
            ok = (got.returncode == 1 and got.stdout == b"") if expected is None else \
                (got.returncode == 0 and got.stdout == expected)
            if not tally(ok):
                failures = counted["failed"]
                if failures <= 5:
                    keep = os.path.join(os.getcwd(), f"corpus-mismatch-{failures}.mp3")
                    with open(keep, "wb") as f:
                        f.write(data)
                    print(f"MISMATCH on {os.path.basename(path)} (kept as {keep}): exit {got.returncode}")
                    print("  expected:", expected[:300] if expected else None)
                    print("  got:     ", got.stdout[:300])
    finish()


if __name__ == "__main__":
    main()
