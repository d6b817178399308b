// SPDX-License-Identifier: MIT
// Writes the fuzzer's seed corpus: the shapes the tests build byte by byte,
// one file each, plus the bundled sample. Usage: make_corpus OUTDIR SAMPLE
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/tag_bytes.h"

namespace fs = std::filesystem;
using namespace vorlane::fixtures;

namespace {

// Fills each text field and the genre, so that seeds ending in it differ from the others only in
// what comes before. It has to be the last part of a seed: the scan looks for TAG at the start of
// the file's final 128 bytes.
std::string V1() {
  return V1Record({.title = "Title", .artist = "Artist", .album = "Album", .year = "2024",
                   .comment = "Comment", .genre = 17});
}

// As many frames as the scan reads from one file, so a frame added after these, as thirteen_frames
// does, lies past its limit. The s suffix keeps the zero bytes inside a literal, which would
// otherwise end at the first one.
std::string TwelveFrames() {
  return TextFrame("TIT2", "Title") + TextFrame("TPE1", "Artist") + TextFrame("TALB", "Album") +
         TextFrame("TYER", "2024") + TextFrame("TCON", "(17) Rock") +
         Frame("COMM", "\0eng\0first\r\nsecond"s) + TextFrame("TCOM", "Composer") +
         TextFrame("TOPE", "Orig") + TextFrame("TCOP", "(c)") +
         Frame("WXXX", "\0\0https://example.org/"s) + TextFrame("TENC", "enc") +
         TextFrame("TRCK", "1/2");
}

std::vector<std::pair<std::string, std::string>> Seeds() {
  const std::string v2 = V2Header();
  // Each name becomes a file name, so a repeated one would overwrite the earlier seed. Some sizes
  // are wrong on purpose: body_cut_by_end declares 500 bytes where 160 follow. In hundred_bytes_v2
  // the 15 are a ten-byte frame header, the encoding byte and "Song"; the file stays under 128
  // bytes, which the scan refuses.
  return {
      {"v1_only", Audio(200) + V1()},
      {"v1_exactly_128", V1()},
      {"both_tags", v2 + TwelveFrames() + Audio(300) + V1()},
      {"v2_only_padded", v2 + TextFrame("TIT2", "Song") + std::string(200, '\0') + Audio(100)},
      {"lowercase_id", v2 + TextFrame("tit2", "Song") + Audio(150)},
      {"lowercase_header", "id3" + v2.substr(3) + TextFrame("TIT2", "Song") + Audio(150) + V1()},
      {"genre_rules", v2 + TextFrame("TCON", "(1)(2)Pop") + TextFrame("TCON", "(17)") + Audio(150)},
      {"comment_with_description", v2 + Frame("COMM", "\0engdesc\0Nice"s) + Audio(150)},
      {"picture_1000", v2 + Frame("APIC", std::string(1000, '\x89')) + TextFrame("TIT2", "After") +
                           Audio(150)},
      {"span_ck_t", v2 + TextFrame("CK T", "x") + Audio(150)},
      {"size_one", v2 + Frame("TIT2", std::string(1, '\0')) + Audio(150)},
      {"body_cut_by_end", v2 + Frame("TIT2", "\0Cut short"s + Audio(150), 500)},
      {"header_cut_by_end", v2 + Frame("APIC", Audio(120)) + TextFrame("TALB", "Album") + "TIT2\0\0"s},
      {"size_upper_bytes", v2 + Frame("TIT2", "\0Song"s, 0x01000006) + Audio(150) + V1()},
      {"utf16_title", v2 + Frame("TIT2", "\x01\xFF\xFES\0o\0n\0g\0"s) + Audio(150)},
      {"terminal_escapes", v2 + TextFrame("TIT2", "\x1B[31mred\x1B]8;;http://x\x07link\x1B]8;;\x07\b\b") +
                               Audio(150) +
                               V1Record({.title = "\x1B[2J\x9B" "1m", .genre = 255})},
      {"composer_lines", v2 + TextFrame("TCOM", "one\r\ntwo\rthree\nfour") + Audio(150)},
      {"thirteen_frames", v2 + TwelveFrames() + TextFrame("TIT2", "Thirteenth") + Audio(150) + V1()},
      {"nine_bytes", "ID3\x03\x00\x00\x00\x00\x00"s},
      {"hundred_bytes_v2", v2 + TextFrame("TIT2", "Song") + Audio(100 - v2.size() - 15)},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_corpus OUTDIR SAMPLE\n");
    return 2;
  }
  const fs::path out = argv[1];
  // A folder that already exists is no error, so the corpus can be made again in place.
  fs::create_directories(out);
  // Without overwrite_existing a second run would throw here.
  fs::copy_file(argv[2], out / "sample.mp3", fs::copy_options::overwrite_existing);
  for (const auto& [name, bytes] : Seeds()) {
    // Written by length, since seeds hold zero bytes; the temporary stream closes its file when
    // the statement ends.
    std::ofstream(out / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
