// SPDX-License-Identifier: MIT
#include "report/json_report.h"

#include <cstdint>

#include "report/build_report.h"
#include "report/cp1250.h"
#include "report/display_text.h"

namespace vorlane {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Control characters never reach the output raw: they are escaped, as are
// the two separators that break lines in JavaScript.
void AppendJsonChar(std::string& out, char32_t c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    return;
  }
  AppendUtf8(out, c);
}

// Printable ASCII other than the quote and the backslash stands for itself,
// in any text, and is most of it.
std::size_t PlainRun(std::string_view s, std::size_t from) {
  return PrintableAsciiRun<PlainAlso::NoJsonSpecials>(s, from);
}

// Tag bytes, read as Windows-1250 text, without the quotes.
void AppendTagChars(std::string& out, std::string_view bytes) {
  static const ByteForms json_chars = MakeByteForms(
      [](std::string& text, std::uint8_t byte) { AppendJsonChar(text, Cp1250ToUnicode(byte)); });
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t plain = PlainRun(bytes, i);
    out.append(bytes.substr(i, plain - i));
    if (plain == bytes.size()) break;
    out += json_chars[static_cast<std::uint8_t>(bytes[plain])].View();
    i = plain + 1;
  }
}

// A field's value; a comment's pieces joined by "\n".
void AppendFieldValue(std::string& out, const ShownField& field) {
  out += '"';
  ForEachValuePart(field, [&](std::string_view part, bool first) {
    if (!first) AppendJsonChar(out, '\n');
    AppendTagChars(out, part);
  });
  out += '"';
}

// A path or a message: UTF-8, invalid bytes as U+FFFD.
void AppendUtf8String(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t plain = PlainRun(text, i);
    out.append(text.substr(i, plain - i));
    i = plain;
    if (i < text.size()) AppendJsonChar(out, DecodeUtf8(text, i));
  }
  out += '"';
}

void AppendKey(std::string& out, std::string_view key) {
  out += '"';
  out += key;
  out += "\":";
}

void AppendBlock(std::string& out, const std::optional<ShownBlock>& block,
                 const std::uint8_t* genre_number) {
  if (!block) {
    out += "null";
    return;
  }
  out += '{';
  for (const ShownField& field : *block) {
    if (&field != &block->front()) out += ',';
    AppendKey(out, field.key);
    AppendFieldValue(out, field);
  }
  if (genre_number != nullptr) {
    out += ',';
    AppendKey(out, "genre_number");
    out += std::to_string(*genre_number);
  }
  out += '}';
}

void AppendPathMember(std::string& out, std::string_view path) {
  out += '{';
  AppendKey(out, "path");
  AppendUtf8String(out, path);
}

}  // namespace

void AppendJsonReport(std::string& out, std::string_view path, const TagState& state) {
  const ShownTags tags = ShowTags(state);
  AppendPathMember(out, path);
  out += ',';
  AppendKey(out, "id3v1");
  AppendBlock(out, tags.v1, &tags.v1_genre_number);
  out += ',';
  AppendKey(out, "id3v2");
  AppendBlock(out, tags.v2, nullptr);
  out += '}';
}

void AppendJsonFailure(std::string& out, std::string_view path, std::string_view reason) {
  AppendPathMember(out, path);
  out += ',';
  AppendKey(out, "error");
  AppendUtf8String(out, reason);
  out += '}';
}

}  // namespace vorlane
