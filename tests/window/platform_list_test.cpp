// SPDX-License-Identifier: MIT
// Which platforms Qt tries, in which order, for what the user set.
#include <gtest/gtest.h>

#include <string>

#include "window/qt_start.h"

namespace vorlane {
namespace {

// A platform whose display cannot be reached drops out of the list even when the user named it:
// "xcb" with x false leaves just "offscreen", and Wayland is not put in its place. "offscreen"
// ends the list as the last resort, except where a platform needing no display was named; then the
// string comes back as it was, "xcb" included although x is false.
TEST(PlatformList, ForWhatTheUserSet) {
  struct Case {
    const char* what;
    std::string named;
    bool x, wayland;
    // Compared as one string, so the order of the names and the options after a colon count too.
    std::string list;
  } cases[] = {
      {"nothing set: X (Xwayland too) before the compositor, for stay-on-top", "", true, true,
       "xcb;wayland;offscreen"},
      {"no DISPLAY: the compositor", "", false, true, "wayland;offscreen"},
      {"no runtime folder to find a compositor in: X alone", "", true, false, "xcb;offscreen"},
      {"no display at all", "", false, false, "offscreen"},
      {"Wayland named: tried first, X kept as a fallback", "wayland", true, true, "wayland;xcb;offscreen"},
      {"Wayland named, none reachable: X", "wayland", true, false, "xcb;offscreen"},
      {"a Wayland variant with options", "wayland-egl:foo", true, true, "wayland-egl:foo;xcb;offscreen"},
      {"X named", "xcb", true, true, "xcb;offscreen"},
      {"X named, no DISPLAY", "xcb", false, true, "offscreen"},
      {"X named with an option, after Wayland", "wayland;xcb:bar", true, true, "wayland;xcb:bar;offscreen"},
      {"serverless named: left as it is", "offscreen", true, true, "offscreen"},
      {"serverless among others", "vnc:size=800x600;xcb", false, false, "vnc:size=800x600;xcb"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformList(c.named, c.x, c.wayland), c.list) << c.what;
}

// Qt draws no window, or one too small or too large to read, at these; the
// line that says so shows the value's bytes as a file name is shown.
TEST(UnusableScaleFactor, OnlyScalesAWindowCanBeReadAt) {
  // A plain pointer is enough here because it is added last; the two texts below are std::string
  // so that the literal before them can be joined with +.
  constexpr const char* kUnscaled = "; the window is shown unscaled";
  const std::string kNotOne = " is not a scale factor";
  // 1 and 16 themselves are usable, while 0.9 and 16.5 get this text. Zero gets the one above
  // instead, as do negatives, nan, inf and trailing letters.
  const std::string kOutside = " is not a scale factor from 1 to 16";
  struct Case {
    std::string value;
    std::string said;  // empty: usable
  } cases[] = {
      {"", ""},
      {"1", ""},
      {"1.5", ""},
      {"16", ""},
      {"0", "QT_SCALE_FACTOR=0" + kNotOne + kUnscaled},
      {"-1", "QT_SCALE_FACTOR=-1" + kNotOne + kUnscaled},
      {"nan", "QT_SCALE_FACTOR=nan" + kNotOne + kUnscaled},
      {"inf", "QT_SCALE_FACTOR=inf" + kNotOne + kUnscaled},
      {"2x", "QT_SCALE_FACTOR=2x" + kNotOne + kUnscaled},
      {"1e300", "QT_SCALE_FACTOR=1e300" + kOutside + kUnscaled},
      {"1e-300", "QT_SCALE_FACTOR=1e-300" + kOutside + kUnscaled},
      {"0.0001", "QT_SCALE_FACTOR=0.0001" + kOutside + kUnscaled},
      {"0.01", "QT_SCALE_FACTOR=0.01" + kOutside + kUnscaled},
      {"0.9", "QT_SCALE_FACTOR=0.9" + kOutside + kUnscaled},
      {"16.5", "QT_SCALE_FACTOR=16.5" + kOutside + kUnscaled},
      {"100000", "QT_SCALE_FACTOR=100000" + kOutside + kUnscaled},
      {"\x1b]0;title\x07", "QT_SCALE_FACTOR=\u241b]0;title\u2407" + kNotOne + kUnscaled},
  };
  for (const Case& c : cases) {
    // A usable value gives no message, which value_or turns into the empty text of its row.
    EXPECT_EQ(UnusableScaleFactor(c.value).value_or(""), c.said) << c.value;
  }
}

}  // namespace
}  // namespace vorlane
