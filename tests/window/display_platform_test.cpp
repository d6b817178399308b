// SPDX-License-Identifier: MIT
// Which display the window goes to, for each kind of session, and which
// display servers are asked on the way.
#include <gtest/gtest.h>

#include <string>

#include "window/display_platform.h"

namespace vorlane {
namespace {

struct Probes {
  bool x = false, wayland = false;
  int x_asked = 0, wayland_asked = 0;
};
Probes probes;

// The comma operator counts the call first, then returns the answer set for the row.
bool X() { return ++probes.x_asked, probes.x; }
bool Wayland() { return ++probes.wayland_asked, probes.wayland; }

TEST(DisplayPlatform, ChoiceForEachSession) {
  using P = DisplayPlatform;
  struct Case {
    const char* what;
    std::string named;
    // display_set says DISPLAY is set, x that the server answers; a row can have the first without
    // the second. Without the plugin, Wayland is not even asked.
    bool display_set, x, wayland, plugin;
    P platform;
    // Empty when the user's own setting stands or no display is found. "wayland;xcb" is the named
    // platform with X added behind it.
    std::string qt;
    // Exact counts: a server that is not needed must not be asked, and none is asked twice.
    int x_asked, wayland_asked;
  } cases[] = {
      {"X11 session", "", true, true, false, true, P::kX, "xcb", 1, 0},
      {"Wayland with Xwayland: X, for stay-on-top", "", true, true, true, true, P::kX, "xcb", 1, 0},
      {"Wayland without X", "", false, false, true, true, P::kWayland, "wayland", 0, 1},
      {"DISPLAY that does not answer, Wayland does", "", true, false, true, true, P::kWayland, "wayland", 1, 1},
      {"Wayland without Qt's Wayland platform", "", false, false, true, false, P::kNone, "", 0, 0},
      {"nothing at all", "", false, false, false, true, P::kNone, "", 0, 1},
      {"serverless platform named", "offscreen", false, false, false, true, P::kServerless, "", 0, 0},
      {"Wayland named and there: X never woken", "wayland", true, true, true, true, P::kWayland, "", 0, 1},
      {"Wayland named, absent: X as the last resort", "wayland", true, true, false, true, P::kX, "wayland;xcb", 1, 1},
      {"X named", "xcb", true, true, true, true, P::kX, "", 1, 0},
      {"X named, not answering", "xcb", true, false, true, true, P::kNone, "", 1, 0},
  };
  for (const Case& c : cases) {
    // Assigning the whole struct also sets both counts back to 0; otherwise they would add up from
    // row to row.
    probes = {.x = c.x, .wayland = c.wayland};
    const PlatformChoice choice = ChoosePlatform({.qt_platform = c.named,
                                                  .x_display_set = c.display_set,
                                                  .wayland_plugin = c.plugin,
                                                  .x_answers = X,
                                                  .wayland_answers = Wayland});
    EXPECT_EQ(choice.platform, c.platform) << c.what;
    EXPECT_EQ(choice.qt_platform, c.qt) << c.what;
    EXPECT_EQ(probes.x_asked, c.x_asked) << c.what;
    EXPECT_EQ(probes.wayland_asked, c.wayland_asked) << c.what;
  }
}

}  // namespace
}  // namespace vorlane
