// SPDX-License-Identifier: MIT
// The text view the report is composed into. Appending follows the rule of a
// multi-line edit control: cut at the first zero byte, then a CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scan/byte_text.h"

namespace vorlane {

// Where appended text came from: the tag's bytes, or the desktop (the path),
// which is shown as a file name rather than as tag text.
enum class TextSource { Tag, Desktop };

// A byte range of the text, [begin, end).
struct ByteSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

class TextView {
 public:
  // The rule's two steps apart, for text put together piece by piece:
  // Append is Put of the text cut at its first zero byte, then Break.
  void Append(std::string_view text, TextSource source = TextSource::Tag);
  void Put(std::string_view bytes, TextSource source = TextSource::Tag);
  void Break() { text_ += kLineBreak; }
  // Replaces the text by its Trim.
  void TrimText();
  // Empties the view for the next report, keeping its storage.
  void Clear();

  // The text: lines joined by CR LF.
  const std::string& Text() const { return text_; }
  // The parts of Text() that came from the desktop.
  const std::vector<ByteSpan>& DesktopSpans() const { return desktop_; }

 private:
  std::string text_;
  std::vector<ByteSpan> desktop_;
};

// Calls line(piece) for each piece of `text` between CR LF pairs; a lone CR
// or LF stays in its line.
template <class Line>
void ForEachLine(std::string_view text, Line line) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t brk = text.find(kLineBreak, start);
    if (brk == std::string_view::npos) break;
    line(text.substr(start, brk - start));
    start = brk + kLineBreak.size();
  }
  line(text.substr(start));
}

std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace vorlane
