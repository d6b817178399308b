// SPDX-License-Identifier: MIT
// Tests of eight bytes at once, for the scans over every byte of a report
// that run once per file in a whole library. Each test flags the bytes it
// finds in their high bits; the lowest flag is exact (the ones above it may
// be false), so FirstFlagged gives the first byte found.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vorlane::word_scan {

// The scans read the bytes of a word in memory order from its low end.
inline constexpr bool kUsable = std::endian::native == std::endian::little;

inline constexpr std::size_t kWordSize = sizeof(std::uint64_t);
inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHigh = 0x8080808080808080;

inline std::uint64_t Load(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Bytes below `limit` (at most 128).
constexpr std::uint64_t Below(std::uint64_t word, unsigned char limit) {
  return (word - kOnes * limit) & ~word & kHigh;
}

// Bytes above `limit` (at most 127).
constexpr std::uint64_t Above(std::uint64_t word, unsigned char limit) {
  return ((word + kOnes * (127 - limit)) | word) & kHigh;
}

constexpr std::uint64_t Equal(std::uint64_t word, char c) {
  return Below(word ^ (kOnes * static_cast<unsigned char>(c)), 1);
}

// The index of the first flagged byte; `flags` is not zero.
constexpr std::size_t FirstFlagged(std::uint64_t flags) {
  return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
}

}  // namespace vorlane::word_scan
