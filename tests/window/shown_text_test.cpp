// SPDX-License-Identifier: MIT
// The message box texts as the window layer shows them.
#include <gtest/gtest.h>

#include "start/scan_tag_file.h"
#include "window/shown_text.h"

namespace vorlane {
namespace {

TEST(MessageText, LineBreaksBecomeNewlinesAndMarkupStaysText) {
  struct Case {
    std::string text;
    QString shown;
  } cases[] = {
      {std::string(kNoArgumentText), QStringLiteral("Use popup menu on .MP3 file ...")},
      {OpenErrorMessage("/m/<b>x</b>.mp3"), QStringLiteral("Error oppening:              \n/m/<b>x</b>.mp3")},
      {OpenErrorMessage("/m/\xC5\xBElu\xC5\xA5.mp3"), QString::fromUtf8("Error oppening:              \n/m/\xC5\xBElu\xC5\xA5.mp3")},
      // A lone CR or LF in a name is no line break.
      {OpenErrorMessage("/m/a\nb\rc"), QString::fromUtf8("Error oppening:              \n/m/a\xE2\x90\x8A" "b\xE2\x90\x8D" "c")},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace vorlane
