# SPDX-License-Identifier: MIT
"""A second, independent reading of how Vorlane scans a file and composes its
report, written from the description of the behaviour rather than from the C++
code. check_corpus.py compares `vorlane-report --raw` with it byte for byte."""

FRAME_ID_LIST = b"TRCK TENC WXXX TCOP TOPE TCOM COMM TCON TYER TALB TPE1 TIT2"
FIELDS = {b"TRCK": "Track", b"TENC": "EncodedBy", b"WXXX": "URL", b"TCOP": "Copyright",
          b"TOPE": "OrigArtist", b"TCOM": "Composer", b"TCON": "Genre", b"COMM": "Comment",
          b"TYER": "Year", b"TALB": "Album", b"TPE1": "Artist", b"TIT2": "Title"}
FOOTER_NOTICE = b"Vorlane, the read-only ID3 tag viewer, by the Vorlane developers"
FOOTER_WEB = b"https://vorlane.example.org/"
CRLF = b"\r\n"


def load_genres(path):
    names = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                number, name = line.split("\t", 1)
                names[int(number)] = name.encode("latin-1")
    return names


def trim(b: bytes) -> bytes:
    start, end = 0, len(b)
    while start < end and b[start] <= 32:
        start += 1
    while end > start and b[end - 1] <= 32:
        end -= 1
    return b[start:end]


def fixed(b: bytes) -> bytes:
    return b.split(b"\x00", 1)[0]


def scan(data: bytes):
    """The tag state of a file, or None when the scan fails or finds no tag."""
    if len(data) < 10:
        return None
    state = {name: b"" for name in FIELDS.values()}
    has_v2 = False
    if data[0:3] == b"ID3":
        pos = 10
        for _ in range(12):
            header = data[pos:pos + 11]
            pos += len(header)
            if len(header) < 11:
                break  # no whole frame header left: stop reading frames
            size = header[6] * 256 + header[7]
            if size <= 1:
                continue
            body = data[pos:pos + size - 1]
            pos += len(body)
            value = trim(body)
            ident = bytes(c - 32 if 97 <= c <= 122 else c for c in header[:4])
            if ident in FRAME_ID_LIST:
                has_v2 = True
            field = FIELDS.get(ident)
            if field == "Genre":
                value = value[value.index(b")") + 1:][:1024] if b")" in value else value
            elif field == "Comment":
                value = value[4:]
            if field:
                state[field] = value
    if len(data) < 128:
        return None
    v1 = data[-128:]
    has_v1 = fixed(v1[0:3]) == b"TAG"
    if not (has_v1 or has_v2):
        return None
    state.update(HasV1=has_v1, HasV2=has_v2, V1Tag=v1)
    return state


def comment_pieces(comment: bytes):
    text = fixed(comment)
    pieces, start = [], 0
    while start < len(text):
        ends = [i for i in (text.find(b"\r", start), text.find(b"\n", start)) if i >= 0]
        if not ends:
            pieces.append(text[start:])
            break
        end = min(ends)
        pieces.append(text[start:end])
        start = end + 1
        if text[end:end + 1] == b"\r" and text[start:start + 1] == b"\n":
            start += 1
    return pieces


def report(state, path: bytes, genres) -> bytes:
    out = []
    v1 = state["V1Tag"]
    out.append(path + CRLF)
    if fixed(v1[0:3]) == b"TAG":
        out.append(b" ID3v1:" + CRLF)
        for indent, label, off, width in ((9, b"Title: ", 3, 30), (8, b"Artist: ", 33, 30),
                                          (6, b"Album: ", 63, 30), (8, b"Year: ", 93, 4)):
            out.append(b" " * indent + trim(label + fixed(v1[off:off + width])))
        out.append(b" " * 6 + trim(b"Genre: " + genres.get(v1[127], b"")))
        out.append(b" Comment: " + fixed(v1[97:127]))
    if state["HasV2"]:
        if state["HasV1"]:
            out.append(b"")
        out.append(b" ID3v2:" + CRLF)
        for indent, label, field in ((14, b"Title: ", "Title"), (13, b"Artist: ", "Artist"),
                                     (11, b"Album: ", "Album"), (13, b"Year: ", "Year"),
                                     (11, b"Genre: ", "Genre")):
            out.append(b" " * indent + trim(label + trim(state[field])))
        pieces = comment_pieces(state["Comment"])
        out.append(b" " * 6 + b"Comment: " + (pieces[0] if pieces else b""))
        out.extend(b" " * 23 + p for p in pieces[1:])
        for label, field in ((b"     Composer: ", "Composer"), (b"     Orig. Artist: ", "OrigArtist"),
                             (b"      Copyright: ", "Copyright"), (b"             URL: ", "URL"),
                             (b" Encoded by: ", "EncodedBy"), (b"           Track: ", "Track")):
            out.append(label + state[field])
    out.append(CRLF + CRLF + FOOTER_NOTICE + CRLF + FOOTER_WEB)
    return trim(b"".join(fixed(s) + CRLF for s in out))
