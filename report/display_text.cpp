// SPDX-License-Identifier: MIT
#include "report/display_text.h"

#include <algorithm>
#include <cstdint>

#include "report/cp1250.h"
#include "scan/byte_text.h"

namespace vorlane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

const ByteForms& ShownTagBytes(TabDisplay tabs) {
  static const std::array<ByteForms, 2> forms = [] {
    const auto shown = [](TabDisplay t) {
      return MakeByteForms([t](std::string& out, std::uint8_t byte) {
        AppendUtf8(out, VisibleChar(Cp1250ToUnicode(byte), t));
      });
    };
    return std::array<ByteForms, 2>{shown(TabDisplay::Keep), shown(TabDisplay::Visible)};
  }();
  return forms[tabs == TabDisplay::Visible ? 1 : 0];
}

char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t b0 = byte(i);
  std::size_t len = 0;
  char32_t c = 0;
  char32_t min = 0;
  if (b0 < 0x80) { ++i; return b0; }
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; c = b0 & 0x1F; min = 0x80; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; c = b0 & 0x0F; min = 0x800; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; c = b0 & 0x07; min = 0x10000; }
  else { ++i; return kReplacement; }
  if (i + len > s.size()) { ++i; return kReplacement; }
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) { ++i; return kReplacement; }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) { ++i; return kReplacement; }
  i += len;
  return c;
}

char32_t VisibleChar(char32_t c, TabDisplay tabs) {
  if (c == '\t' && tabs == TabDisplay::Keep) return c;
  if (c < 0x20) return 0x2400 + c;
  if (c == 0x7F) return 0x2421;
  // C1 controls have no picture of their own and some terminals still obey
  // them; the separators and the noncharacters text layouts break lines at
  // would add lines the report does not have.
  if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0xFDD0 && c <= 0xFDEF)) {
    return kReplacement;
  }
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::vector<std::string> DisplayLines(const TextView& view, TabDisplay tabs) {
  // A shown line never holds a line feed of its own: control characters
  // show as pictures.
  std::string text;
  AppendDisplayText(text, view, tabs);
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    out.emplace_back(text, start, end - start);
    start = end + 1;
  }
  return out;
}

void ShownText::Put(std::string_view bytes, TextSource source) {
  for (std::size_t i = 0; i < bytes.size();) {
    // Printable ASCII shows as itself, in a file name and in tag text
    // alike, and is most of a report: copied in runs, as scripts read
    // whole libraries.
    const std::size_t plain = PrintableAsciiRun(bytes, i);
    if (plain > i) {
      out_.append(bytes.substr(i, plain - i));
      i = plain;
      continue;
    }
    if (bytes.substr(i).starts_with(kLineBreak)) {
      Break();
      i += kLineBreak.size();
      continue;
    }
    if (source == TextSource::Desktop) {
      // A file name: UTF-8, up to the end of its line.
      const std::string_view name = bytes.substr(0, std::min(bytes.find(kLineBreak, i), bytes.size()));
      while (i < name.size()) AppendUtf8(out_, VisibleChar(DecodeUtf8(name, i), tabs_));
    } else {
      out_ += tag_bytes_[static_cast<std::uint8_t>(bytes[i++])].View();
    }
  }
}

void AppendDisplayText(std::string& out, const TextView& view, TabDisplay tabs) {
  const std::string_view text = view.Text();
  out.reserve(out.size() + text.size() + 1);
  ShownText shown(out, tabs);
  // The view puts a CR LF after each string, the path's too: a piece of
  // the path and a piece of tag text never share one.
  std::size_t at = 0;
  for (const ByteSpan& s : view.DesktopSpans()) {
    shown.Put(text.substr(at, s.begin - at));
    shown.Put(text.substr(s.begin, s.end - s.begin), TextSource::Desktop);
    at = s.end;
  }
  shown.Put(text.substr(at));
  shown.Break();
}

std::string DisplayFileName(std::string_view path) {
  std::string shown;
  for (std::size_t i = 0; i < path.size();) {
    AppendUtf8(shown, VisibleChar(DecodeUtf8(path, i), TabDisplay::Visible));
  }
  return shown;
}

std::vector<std::string> DisplayMessageLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::string_view piece : SplitLines(text)) lines.push_back(DisplayFileName(piece));
  return lines;
}

}  // namespace vorlane
