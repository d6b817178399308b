// SPDX-License-Identifier: MIT
#include "scan/byte_text.h"

#include <algorithm>

#include "scan/word_scan.h"

namespace vorlane {

namespace {
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

std::string_view Trim(std::string_view s) {
  const auto first = std::find_if_not(s.begin(), s.end(), IsBlank);
  const auto last = std::find_if_not(s.rbegin(), s.rend(), IsBlank).base();
  if (first >= last) return {};
  return s.substr(static_cast<std::size_t>(first - s.begin()),
                  static_cast<std::size_t>(last - first));
}

std::string_view TrimEnd(std::string_view s) {
  const auto last = std::find_if_not(s.rbegin(), s.rend(), IsBlank).base();
  return s.substr(0, static_cast<std::size_t>(last - s.begin()));
}

std::size_t TrimInPlace(std::string& s) {
  const std::string_view kept = Trim(s);
  const std::size_t first = kept.empty() ? s.size() : static_cast<std::size_t>(kept.data() - s.data());
  s.erase(first + kept.size());
  s.erase(0, first);
  return first;
}

std::string_view FixedText(std::span<const std::uint8_t> area) {
  const std::string_view all(reinterpret_cast<const char*>(area.data()), area.size());
  return CutAtZero(all);
}

std::string Uppercase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UppercaseChar(c);
  return out;
}

std::size_t FirstZeroByte(std::string_view s) {
  namespace ws = word_scan;
  // The library's search pays for itself on long text only; report fields
  // are mostly a few words.
  constexpr std::size_t kShort = 64;
  if (!ws::kUsable || s.size() > kShort) return std::min(s.find('\0'), s.size());
  std::size_t i = 0;
  for (; i + ws::kWordSize <= s.size(); i += ws::kWordSize) {
    const std::uint64_t zero = ws::Equal(ws::Load(s.data() + i), '\0');
    if (zero != 0) return i + ws::FirstFlagged(zero);
  }
  while (i < s.size() && s[i] != '\0') ++i;
  return i;
}

}  // namespace vorlane
