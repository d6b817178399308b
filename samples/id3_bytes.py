# SPDX-License-Identifier: MIT
"""The bytes of a tagged MP3 file, as the sample, the tests, the benchmarks
and the screenshots write them: ID3v2.3 frames and tags, the ID3v1 record,
and silent audio to put between them."""

# MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding: 417 bytes a frame, all
# side information and main data zero, which decodes as silence.
AUDIO_FRAME = b"\xFF\xFB\x90\x64" + b"\x00" * 413

# An ID3v2.3 header whose tag size is left at zero: the viewer never reads
# it, so a test need not keep it right.
V2_HEADER = b"ID3\x03\x00\x00\x00\x00\x00\x00"


def frame(ident: bytes, body: bytes, size: int = None) -> bytes:
    """Identifier, 32-bit big-endian size (the body's unless given), two
    flag bytes, body."""
    return ident + (len(body) if size is None else size).to_bytes(4, "big") + b"\x00\x00" + body


def text_frame(ident: bytes, text: bytes) -> bytes:
    return frame(ident, b"\x00" + text)  # encoding byte 0: single-byte text


def v2_tag(frames: bytes, version: int = 3, padding: int = 0) -> bytes:
    """An ID3v2 header with the tag's size as four 7-bit bytes, the frames
    and zero padding."""
    n = len(frames) + padding
    size = bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
    return b"ID3" + bytes([version, 0, 0]) + size + frames + b"\x00" * padding


def fixed(value: bytes, width: int) -> bytes:
    """value cut or padded with zero bytes to width."""
    return value[:width].ljust(width, b"\x00")


def v1_record(title=b"", artist=b"", album=b"", year=b"", comment=b"", genre=255) -> bytes:
    """"TAG", title 30, artist 30, album 30, year 4, comment 30, genre 1."""
    return (b"TAG" + fixed(title, 30) + fixed(artist, 30) + fixed(album, 30) + fixed(year, 4)
            + fixed(comment, 30) + bytes([genre]))
