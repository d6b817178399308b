// SPDX-License-Identifier: MIT
#include "report/text_view.h"

#include <algorithm>

#include "scan/byte_text.h"

namespace vorlane {

void TextView::Append(std::string_view text, TextSource source) {
  Put(CutAtZero(text), source);
  Break();
}

void TextView::Put(std::string_view bytes, TextSource source) {
  if (source == TextSource::Desktop && !bytes.empty()) {
    // Taken before the bytes are added, so the old size is where the span begins.
    desktop_.push_back({text_.size(), text_.size() + bytes.size()});
  }
  text_ += bytes;
}

// The spans are clipped to the kept range and moved with it: ten bytes that lose two in front and
// three behind give begin 2 and end 7, so [0, 6) becomes [0, 4).
void TextView::TrimText() {
  const std::size_t begin = TrimInPlace(text_);
  const std::size_t end = begin + text_.size();
  std::size_t kept = 0;
  for (const ByteSpan& s : desktop_) {
    const std::size_t b = std::max(s.begin, begin);
    const std::size_t e = std::min(s.end, end);
    // A span trimmed away whole is dropped; kept never passes the span being read.
    if (b < e) desktop_[kept++] = {b - begin, e - begin};
  }
  desktop_.resize(kept);
}

void TextView::Clear() {
  text_.clear();
  desktop_.clear();
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

}  // namespace vorlane
