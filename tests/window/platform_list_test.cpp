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
    bool wayland_reachable;
    std::string list;
  } cases[] = {
      {"nothing set: X (Xwayland too) before the compositor, for stay-on-top", "", true, "xcb;wayland;offscreen"},
      {"no runtime folder to find a compositor in: X alone", "", false, "xcb;offscreen"},
      {"Wayland named, none reachable: X", "wayland", false, "xcb;offscreen"},
      {"Wayland named: tried first, X kept as a fallback", "wayland", true, "wayland;xcb;offscreen"},
      {"a Wayland variant with options", "wayland-egl:foo", true, "wayland-egl:foo;xcb;offscreen"},
      {"X named", "xcb", true, "xcb;offscreen"},
      {"X named with an option, after Wayland", "wayland;xcb:bar", true, "wayland;xcb:bar;offscreen"},
      {"serverless named: left as it is", "offscreen", true, "offscreen"},
      {"serverless among others", "vnc:size=800x600;xcb", false, "vnc:size=800x600;xcb"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformList(c.named, c.wayland_reachable), c.list) << c.what;
}

}  // namespace
}  // namespace vorlane
