// SPDX-License-Identifier: MIT
// Builders for small tagged files, written byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlane::fixtures {

using namespace std::string_literals;

// "ID3", version 3.0, no flags, a tag size the scan does not read.
inline std::string V2Header() { return "ID3\x03\x00\x00\x00\x00\x00\x00"s; }

// A frame: identifier, 32-bit big-endian size, two flag bytes, then the body
// whose first byte is the text encoding. `size` defaults to the body's size.
inline std::string Frame(std::string_view id, std::string_view body, std::int64_t size = -1) {
  const auto n = static_cast<std::uint32_t>(size < 0 ? static_cast<std::int64_t>(body.size()) : size);
  std::string f(id);
  f += static_cast<char>(n >> 24);
  f += static_cast<char>(n >> 16);
  f += static_cast<char>(n >> 8);
  f += static_cast<char>(n);
  f += "\x00\x00"s;
  f += body;
  return f;
}

// A text frame with encoding byte 0 (single-byte text).
inline std::string TextFrame(std::string_view id, std::string_view text) {
  std::string body(1, '\0');
  body += text;
  return Frame(id, body);
}

inline std::string Padded(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, '\0');
  return out;
}

struct V1Fields {
  std::string title{}, artist{}, album{}, year{}, comment{};
  std::uint8_t genre = 255;
};

// The 128-byte record: "TAG", title 30, artist 30, album 30, year 4,
// comment 30, genre 1.
inline std::string V1Record(const V1Fields& f) {
  std::string r = "TAG";
  r += Padded(f.title, 30);
  r += Padded(f.artist, 30);
  r += Padded(f.album, 30);
  r += Padded(f.year, 4);
  r += Padded(f.comment, 30);
  r += static_cast<char>(f.genre);
  return r;
}

// Audio-like filler that holds no tag marker.
inline std::string Audio(std::size_t n) { return std::string(n, '\xFB'); }

}  // namespace vorlane::fixtures
