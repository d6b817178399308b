// SPDX-License-Identifier: MIT
// Which platforms Qt tries, in which order, for what the user set.
#include <gtest/gtest.h>

#include <string>

#include "window/qt_start.h"

namespace vorlane {
namespace {

TEST(PlatformList, ForWhatTheUserSet) {
  struct Case {
    const char* what;
    std::string named;
    bool x, wayland;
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

}  // namespace
}  // namespace vorlane
