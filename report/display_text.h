// SPDX-License-Identifier: MIT
// Turns the report's bytes into the characters a person sees: tag bytes
// through Windows-1250, the path as a UTF-8 file name, control characters as
// visible symbols so that no tag can break a line or drive a terminal.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "report/text_view.h"
#include "scan/word_scan.h"

namespace vorlane {

enum class TabDisplay { Keep, Visible };

// The end of the run of printable ASCII bytes (32 to 126) from `from` on:
// text that stands for itself both in the report and in JSON, where the
// quote and the backslash end it too. Inline, as it runs once for every
// line of every report.
enum class PlainAlso { Any, NoJsonSpecials };
template <PlainAlso kAlso = PlainAlso::Any>
std::size_t PrintableAsciiRun(std::string_view s, std::size_t from) {
  namespace ws = word_scan;
  constexpr bool kJson = kAlso == PlainAlso::NoJsonSpecials;
#if defined(__SSE2__)
  // Sixteen bytes at a time where every x86-64 processor can; as signed
  // bytes, everything from 128 on is below the space.
  constexpr std::size_t kBlock = sizeof(__m128i);
  for (; from + kBlock <= s.size(); from += kBlock) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + from));
    __m128i stop = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpgt_epi8(v, _mm_set1_epi8(0x7E)));
    if constexpr (kJson) {
      stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
    }
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask != 0) return from + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  if constexpr (ws::kUsable) {
    for (; from + ws::kWordSize <= s.size(); from += ws::kWordSize) {
      const std::uint64_t word = ws::Load(s.data() + from);
      std::uint64_t stop = ws::Below(word, 0x20) | ws::Above(word, 0x7E);
      if constexpr (kJson) stop |= ws::Equal(word, '"') | ws::Equal(word, '\\');
      if (stop != 0) return from + ws::FirstFlagged(stop);
    }
  }
  for (; from < s.size(); ++from) {
    const char c = s[from];
    if (c < 0x20 || c >= 0x7F) break;
    if (kJson && (c == '"' || c == '\\')) break;
  }
  return from;
}

// One UTF-8 string per report line.
std::vector<std::string> DisplayLines(const MemoryTextView& view, TabDisplay tabs);

// The same lines appended to `out`, each followed by "\n".
void AppendDisplayText(std::string& out, const MemoryTextView& view, TabDisplay tabs);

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
