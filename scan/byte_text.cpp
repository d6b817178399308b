// SPDX-License-Identifier: MIT
#include "scan/byte_text.h"

#include <algorithm>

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

}  // namespace vorlane
