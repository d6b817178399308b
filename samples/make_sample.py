#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes samples/sample.mp3: a second of silent MPEG audio with both an ID3v2.3
tag (twelve text frames, Central European text as Windows-1250 bytes) and an
ID3v1 record. Run it from anywhere; the output is the same byte for byte."""
import pathlib
import struct


def frame(ident: bytes, body: bytes) -> bytes:
    # identifier, 32-bit big-endian size, two flag bytes, body
    return ident + struct.pack(">I", len(body)) + b"\x00\x00" + body


def text(ident: bytes, value: str) -> bytes:
    return frame(ident, b"\x00" + value.encode("cp1250"))  # encoding 0: single-byte


frames = b"".join([
    text(b"TIT2", "Žluťoučký kůň"),
    text(b"TPE1", "Vorlane Test Ensemble"),
    text(b"TALB", "Sample Tags"),
    text(b"TYER", "2026"),
    text(b"TCON", "(17)Rock"),
    # language "eng", empty description ended by a zero byte, then the text
    frame(b"COMM", b"\x00eng\x00" + "A short sample\r\nmade for the viewer".encode("cp1250")),
    text(b"TCOM", "Antonín Dvořák"),
    text(b"TOPE", "Original Artist"),
    text(b"TCOP", "Public domain"),
    frame(b"WXXX", b"\x00\x00https://vorlane.example.org/"),
    text(b"TENC", "make_sample.py"),
    text(b"TRCK", "1/1"),
])
padding = b"\x00" * 64
size = len(frames) + len(padding)
# ID3v2.3 header: the tag size as four 7-bit bytes
syncsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
v2 = b"ID3\x03\x00\x00" + syncsafe + frames + padding

# MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding: 417 bytes a frame, all
# side information and main data zero, which decodes as silence.
audio = (b"\xFF\xFB\x90\x64" + b"\x00" * 413) * 38


def fixed(value: str, width: int) -> bytes:
    raw = value.encode("cp1250")[:width]
    return raw + b"\x00" * (width - len(raw))


v1 = (b"TAG" + fixed("Zlutoucky kun", 30) + fixed("Vorlane Test Ensemble", 30)
      + fixed("Sample Tags", 30) + fixed("2026", 4) + fixed("ID3v1 comment", 28)
      + b"\x00\x01" + bytes([17]))
assert len(v1) == 128

out = pathlib.Path(__file__).resolve().parent / "sample.mp3"
out.write_bytes(v2 + audio + v1)
