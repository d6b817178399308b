// SPDX-License-Identifier: MIT
// Turns the report's bytes into the characters a person sees: tag bytes
// through Windows-1250, the path as a UTF-8 file name, control characters as
// visible symbols so that no tag can break a line or drive a terminal.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "report/text_view.h"

namespace vorlane {

enum class TabDisplay { Keep, Visible };

// The end of the run of printable ASCII bytes (32 to 126) from `from` on:
// text that stands for itself both in the report and in JSON, where the
// quote and the backslash end it too.
enum class PlainAlso { Any, NoJsonSpecials };
template <PlainAlso kAlso = PlainAlso::Any>
std::size_t PrintableAsciiRun(std::string_view s, std::size_t from) {
  const auto stops = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte > 0x7E || (kAlso == PlainAlso::NoJsonSpecials && (c == '"' || c == '\\'));
  };
  return static_cast<std::size_t>(std::find_if(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), stops) -
                                  s.begin());
}

// What one tag byte is written as in some form of the report, worked out
// once for all 256 bytes: per-character conversion is most of the cost of
// reporting on a whole library.
struct ByteForm {
  std::array<char, 6> text{};
  std::uint8_t size = 0;
  std::string_view View() const { return {text.data(), size}; }
};
using ByteForms = std::array<ByteForm, 256>;

// The forms `write(out, byte)` appends for each byte. A form longer than a
// ByteForm holds is a fault of the caller's: it ends the program rather
// than be cut.
template <class Write>
ByteForms MakeByteForms(Write write) {
  ByteForms forms;
  std::string out;
  for (std::size_t b = 0; b < forms.size(); ++b) {
    out.clear();
    write(out, static_cast<std::uint8_t>(b));
    if (out.size() > forms[b].text.size()) std::abort();
    std::copy(out.begin(), out.end(), forms[b].text.begin());
    forms[b].size = static_cast<std::uint8_t>(out.size());
  }
  return forms;
}

// Each tag byte as shown: its Windows-1250 character, made visible, in UTF-8.
const ByteForms& ShownTagBytes(TabDisplay tabs);

// Text put together as a TextView's is, appended to `out` in the characters
// a person sees as it comes: each CR LF inside the bytes or from Break()
// becomes "\n". A CR LF never spans two pieces: the view's rules put one
// only after a whole string.
class ShownText {
 public:
  ShownText(std::string& out, TabDisplay tabs) : out_(out), tabs_(tabs), tag_bytes_(ShownTagBytes(tabs)) {}

  void Put(std::string_view bytes, TextSource source = TextSource::Tag);
  // Text known to be printable ASCII, which stands for itself.
  void PutPlain(std::string_view text) { out_ += text; }
  void Break() { out_ += '\n'; }

 private:
  std::string& out_;
  TabDisplay tabs_;
  const ByteForms& tag_bytes_;
};

// One UTF-8 string per report line.
std::vector<std::string> DisplayLines(const TextView& view, TabDisplay tabs);

// The same lines appended to `out`, each followed by "\n".
void AppendDisplayText(std::string& out, const TextView& view, TabDisplay tabs);

// A file name as the desktop shows it: UTF-8, invalid bytes and control
// characters made visible.
std::string DisplayFileName(std::string_view path);

// A message's lines (split at CR LF), each shown as a file name is: the
// texts of the two message boxes carry the path.
std::vector<std::string> DisplayMessageLines(std::string_view text);

// The character shown for a code point: control characters become their
// Unicode Control Pictures (U+2400 + code, U+2421 for DEL).
char32_t VisibleChar(char32_t c, TabDisplay tabs);

void AppendUtf8(std::string& out, char32_t c);

// Decodes one UTF-8 sequence at s[i] and moves i past it; an invalid byte
// decodes alone as U+FFFD.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);

}  // namespace vorlane
