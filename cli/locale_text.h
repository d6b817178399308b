// SPDX-License-Identifier: MIT
// Text for the terminal it goes to: in the character set of the locale, as
// GNU tools write it. UTF-8 bytes would reach a terminal in an 8-bit locale
// as other characters, and the continuation bytes 0x80 to 0x9F as C1
// controls, which answer into its input or set its title.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace vorlane {

class LocaleText {
 public:
  // For the locale's character set as the process has it now
  // (setlocale(LC_CTYPE, "") first).
  LocaleText();
  ~LocaleText();
  LocaleText(const LocaleText&) = delete;
  LocaleText& operator=(const LocaleText&) = delete;

  bool Utf8() const { return set_ == Set::Utf8; }

  // Appends UTF-8 `text` to `out` in the locale's character set: a
  // character the set lacks, or one it would write as a byte from 0x80 to
  // 0x9F, as '?'.
  void Append(std::string& out, std::string_view text);

 private:
  enum class Set { Utf8, Converted, AsciiOnly } set_ = Set::Utf8;
  iconv_t to_locale_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace vorlane
