// SPDX-License-Identifier: MIT
// Byte-string helpers shared by the scan and the report. Characters compare
// as bytes; nothing is converted between character sets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorlane {

// The trims and the cut at a zero byte are inline: the scan and the report
// use them on every field of every file.

constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Drops every leading and trailing byte of code 32 or less.
inline std::string_view Trim(std::string_view s) {
  const auto first = std::find_if_not(s.begin(), s.end(), IsBlank);
  const auto last = std::find_if_not(s.rbegin(), s.rend(), IsBlank).base();
  if (first >= last) return {};
  return s.substr(static_cast<std::size_t>(first - s.begin()), static_cast<std::size_t>(last - first));
}

// Drops only the trailing ones.
inline std::string_view TrimEnd(std::string_view s) {
  const auto last = std::find_if_not(s.rbegin(), s.rend(), IsBlank).base();
  return s.substr(0, static_cast<std::size_t>(last - s.begin()));
}

// Trim without a copy; returns how many leading bytes were dropped.
std::size_t TrimInPlace(std::string& s);

// a-z become A-Z; every other byte is kept.
constexpr char UppercaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string Uppercase(std::string_view s);

// Where the first zero byte is, or the size when there is none.
inline std::size_t FirstZeroByte(std::string_view s) { return std::min(s.find('\0'), s.size()); }

// The part before the first zero byte.
inline std::string_view CutAtZero(std::string_view s) { return s.substr(0, FirstZeroByte(s)); }

// The bytes of a fixed-width area up to its first zero byte.
inline std::string_view FixedText(std::span<const std::uint8_t> area) {
  return CutAtZero({reinterpret_cast<const char*>(area.data()), area.size()});
}

inline constexpr std::string_view kLineBreak = "\r\n";

}  // namespace vorlane
