#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes samples/sample.mp3: a second of silent MPEG audio with both an ID3v2.3
tag (twelve text frames, Central European text as Windows-1250 bytes) and an
ID3v1 record. Run it from anywhere; the output is the same byte for byte."""
import pathlib

from id3_bytes import AUDIO_FRAME, fixed, frame, text_frame, v1_record, v2_tag


def text(ident: bytes, value: str) -> bytes:
    return text_frame(ident, value.encode("cp1250"))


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
v2 = v2_tag(frames, padding=64)
# A second of silence.
audio = AUDIO_FRAME * 38
# The comment's last two bytes hold the track number, after a zero byte.
v1 = v1_record(b"Zlutoucky kun", b"Vorlane Test Ensemble", b"Sample Tags", b"2026",
               fixed(b"ID3v1 comment", 28) + b"\x00\x01", genre=17)

out = pathlib.Path(__file__).resolve().parent / "sample.mp3"
out.write_bytes(v2 + audio + v1)
