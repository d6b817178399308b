// SPDX-License-Identifier: MIT
// Byte-string helpers shared by the scan and the report. Characters compare
// as bytes; nothing is converted between character sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorlane {

// Drops every leading and trailing byte of code 32 or less.
std::string_view Trim(std::string_view s);

// Drops only the trailing ones.
std::string_view TrimEnd(std::string_view s);

// Trim without a copy; returns how many leading bytes were dropped.
std::size_t TrimInPlace(std::string& s);

// The bytes of a fixed-width area up to its first zero byte.
std::string_view FixedText(std::span<const std::uint8_t> area);

// a-z become A-Z; every other byte is kept.
constexpr char UppercaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string Uppercase(std::string_view s);

// Where the first zero byte is, or the size when there is none.
std::size_t FirstZeroByte(std::string_view s);

// The part before the first zero byte.
inline std::string_view CutAtZero(std::string_view s) { return s.substr(0, FirstZeroByte(s)); }

inline constexpr std::string_view kLineBreak = "\r\n";

}  // namespace vorlane
