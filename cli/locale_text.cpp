// SPDX-License-Identifier: MIT
#include "cli/locale_text.h"

#include <langinfo.h>
#include <strings.h>

#include <cstddef>

#include "report/display_text.h"

namespace vorlane {
namespace {

constexpr char kMissing = '?';
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

bool IsUtf8(const char* set) { return ::strcasecmp(set, "UTF-8") == 0 || ::strcasecmp(set, "UTF8") == 0; }

bool C1(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

}  // namespace

LocaleText::LocaleText() {
  const char* set = ::nl_langinfo(CODESET);
  if (set == nullptr || IsUtf8(set)) return;
  to_locale_ = ::iconv_open(set, "UTF-8");
  // A set iconv does not know is taken for ASCII, which every locale's
  // set holds.
  set_ = to_locale_ == kNoConversion ? Set::AsciiOnly : Set::Converted;
}

LocaleText::~LocaleText() {
  if (to_locale_ != kNoConversion) ::iconv_close(to_locale_);
}

void LocaleText::Append(std::string& out, std::string_view text) {
  if (set_ == Set::Utf8) {
    out.append(text);
    return;
  }
  for (std::size_t i = 0; i < text.size();) {
    // ASCII is itself in every locale's set, and most of a report.
    std::size_t plain = i;
    while (plain < text.size() && static_cast<unsigned char>(text[plain]) < 0x80) ++plain;
    if (plain > i) {
      out.append(text.substr(i, plain - i));
      i = plain;
      continue;
    }
    const std::size_t from = i;
    DecodeUtf8(text, i);
    char converted[16];
    std::size_t made = 0;
    if (set_ == Set::Converted) {
      char* in = const_cast<char*>(text.data() + from);
      std::size_t in_left = i - from;
      char* to = converted;
      std::size_t to_left = sizeof converted;
      // A shifting set's state is ended after each character.
      if (::iconv(to_locale_, &in, &in_left, &to, &to_left) != static_cast<std::size_t>(-1) && in_left == 0 &&
          ::iconv(to_locale_, nullptr, nullptr, &to, &to_left) != static_cast<std::size_t>(-1)) {
        made = sizeof converted - to_left;
      } else {
        ::iconv(to_locale_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    if (made == 0 || (made == 1 && C1(static_cast<unsigned char>(converted[0])))) {
      out += kMissing;
    } else {
      out.append(converted, made);
    }
  }
}

}  // namespace vorlane
