// SPDX-License-Identifier: MIT
#include "scan/byte_text.h"

#include <algorithm>

namespace vorlane {

std::size_t TrimInPlace(std::string& s) {
  const std::string_view kept = Trim(s);
  // An all-blank string trims to a view without a data pointer to subtract from, so its whole
  // length counts as dropped.
  const std::size_t first = kept.empty() ? s.size() : static_cast<std::size_t>(kept.data() - s.data());
  // The tail goes first, while the offsets still fit.
  s.erase(first + kept.size());
  s.erase(0, first);
  return first;
}

std::string Uppercase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UppercaseChar(c);
  return out;
}

}  // namespace vorlane
