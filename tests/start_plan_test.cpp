// SPDX-License-Identifier: MIT
// What the viewer's start does with its environment and limits: which
// platforms Qt tries, in which order, for what the user set; the scale
// factors it drops; the limits under which it tries no start.
#include "start/start_plan.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlane {
namespace {

// Runs tables of cases through PlanStart, PlatformList and UnusableScaleFactor and compares whole
// strings, so the order of platforms and the wording of messages both count. The PlanStart rows
// check how the platform list, the dropped scale and the refusal come together in one plan; the
// other two tables go through the platform and scale rules in finer detail. Rows do not depend on
// each other, and a failed check prints its row's label or value and lets the rest run.
TEST(PlanStart, ForTheEnvironmentAndLimitsGiven) {
  // Limits are given in bytes and reported in KB: 128 * kMiB - 1024 is 134216704 bytes, said as
  // 131071 KB. The 64-bit type keeps the products in 64 bits.
  constexpr std::uint64_t kMiB = 1 << 20;
  // The same sentence UnusableScaleFactor is expected to give for "0" in the last table; change
  // the two together.
  const std::string kScaleZero = "QT_SCALE_FACTOR=0 is not a scale factor; the window is shown unscaled";
  struct Case {
    const char* what;
    // A row names only what its session sets. A runtime folder is enough for wayland to be listed;
    // without one, a compositor given by an absolute socket path still counts, while the relative
    // "wayland-0" does not.
    StartEnvironment environment;
    // Limits left out refuse nothing. Each floor is itself enough: 10 free descriptors pass and 9
    // are refused, 5 threads pass and 4 are refused.
    StartLimits limits;
    // Filled in for a refused start as well: the rows with a tight limit still expect
    // "xcb;offscreen".
    std::string platforms;
    // True in the rows that name no platform, where the closing offscreen was added by the plan.
    // False where the user named a serverless platform, since coming up on it is then what was
    // asked for.
    bool fallback_is_ours;
    // Only one refusal is said: with all five limits too tight, the last row expects the address
    // space alone. Counts of one take the singular, as in "only 1 file descriptor is free".
    std::string scale_dropped, refused;  // empty: none
  } cases[] = {
      {"a desktop session", {.x_display = ":0", .runtime_dir = true}, {}, "xcb;wayland;offscreen", true, "", ""},
      {"DISPLAY set but empty", {.runtime_dir = true}, {}, "wayland;offscreen", true, "", ""},
      {"a compositor named by its socket's path, no runtime folder",
       {.wayland_display = "/run/compositor/wayland-0"}, {}, "wayland;offscreen", true, "", ""},
      {"a compositor named relative to a runtime folder there is not", {.wayland_display = "wayland-0"}, {},
       "offscreen", true, "", ""},
      {"a serverless platform named: coming up on it is no failure", {.platform = "vnc", .x_display = ":0"}, {},
       "vnc", false, "", ""},
      {"offscreen named among others", {.platform = "xcb;offscreen", .x_display = ":0"}, {}, "xcb;offscreen",
       false, "", ""},
      {"a scale no window can be read at: dropped, the start goes on", {.x_display = ":0", .scale_factor = "0"},
       {}, "xcb;offscreen", true, kScaleZero, ""},
      {"address space just below the floor", {.x_display = ":0"}, {.address_space = 128 * kMiB - 1024},
       "xcb;offscreen", true, "", "a limit of 131071 KB on address space is below the 131072 KB a window needs"},
      {"address space at the floor", {.x_display = ":0"}, {.address_space = 128 * kMiB}, "xcb;offscreen", true, "",
       ""},
      {"data just below the floor", {.x_display = ":0"}, {.data = 48 * kMiB - 1024}, "xcb;offscreen", true, "",
       "a limit of 49151 KB on data is below the 49152 KB a window needs"},
      {"data at the floor", {.x_display = ":0"}, {.data = 48 * kMiB}, "xcb;offscreen", true, "", ""},
      {"stack just below the floor", {.x_display = ":0"}, {.stack = 255 << 10}, "xcb;offscreen", true, "",
       "a limit of 255 KB on the stack is below the 256 KB a window needs"},
      {"stack at the floor", {.x_display = ":0"}, {.stack = 256 << 10}, "xcb;offscreen", true, "", ""},
      {"nine descriptors free", {.x_display = ":0"}, {.free_descriptors = 9}, "xcb;offscreen", true, "",
       "only 9 file descriptors are free, and a window needs 10"},
      {"one descriptor free", {.x_display = ":0"}, {.free_descriptors = 1}, "xcb;offscreen", true, "",
       "only 1 file descriptor is free, and a window needs 10"},
      {"ten descriptors free", {.x_display = ":0"}, {.free_descriptors = 10}, "xcb;offscreen", true, "", ""},
      {"four threads can be started", {.x_display = ":0"}, {.startable_threads = 4}, "xcb;offscreen", true, "",
       "only 4 threads can be started, and a window needs 5"},
      {"one thread can be started", {.x_display = ":0"}, {.startable_threads = 1}, "xcb;offscreen", true, "",
       "only 1 thread can be started, and a window needs 5"},
      {"five threads can be started", {.x_display = ":0"}, {.startable_threads = 5}, "xcb;offscreen", true, "", ""},
      {"all too tight: the address space is said", {.x_display = ":0"},
       {.address_space = 64 * kMiB, .data = 1, .stack = 1, .free_descriptors = 0, .startable_threads = 0},
       "xcb;offscreen", true, "", "a limit of 65536 KB on address space is below the 131072 KB a window needs"},
  };
  for (const Case& c : cases) {
    const StartPlan plan = PlanStart(c.environment, c.limits);
    EXPECT_EQ(plan.platforms, c.platforms) << c.what;
    EXPECT_EQ(plan.fallback_is_ours, c.fallback_is_ours) << c.what;
    // A plan without a message holds no value; value_or turns that into the empty string the table
    // uses for none.
    EXPECT_EQ(plan.scale_dropped.value_or(""), c.scale_dropped) << c.what;
    EXPECT_EQ(plan.refused.value_or(""), c.refused) << c.what;
  }
}

// With nothing named, the list is the reachable displays, X first, then offscreen. A named display
// that cannot be reached is dropped, so "xcb" without X leaves "offscreen". Naming Wayland adds X
// behind it when X is there, but naming X does not add Wayland. A list holding a serverless
// platform is returned untouched, even if its xcb has no display.
TEST(PlatformList, ForWhatTheUserSet) {
  struct Case {
    const char* what;
    // Entries are split by semicolons and may carry options after a colon. Options are kept, and
    // do not hide what the entry is: "wayland;xcb:bar" already has X, so no second xcb is added.
    std::string named;
    // Whether an X display and a compositor can be reached, not what the user asked for.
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

// Qt draws no window, or one too small or too large to read, at these; the
// line that says so shows the value's bytes as a file name is shown.
TEST(UnusableScaleFactor, OnlyScalesAWindowCanBeReadAt) {
  constexpr const char* kUnscaled = "; the window is shown unscaled";
  // A std::string, because the rows start their sums with a literal and two character pointers
  // cannot be added. This wording is for text that is no plain decimal, and for zero, negative,
  // infinite and nan values.
  const std::string kNotOne = " is not a scale factor";
  // For positive numbers out of range. Both ends are allowed: 1 and 16 pass, 0.9 and 16.5 do not.
  const std::string kOutside = " is not a scale factor from 1 to 16";
  struct Case {
    std::string value;
    // Control bytes appear as their Unicode pictures, byte plus 0x2400: 0x1b becomes U+241B and
    // 0x07 becomes U+2407, so printing the line does not set a terminal's title.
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
      // Qt reads a plain decimal, spaces around it allowed, and ignores the
      // rest: said, not left to pass unread.
      {" 2 ", ""},
      {"+1.5e0", ""},
      {"0x2", "QT_SCALE_FACTOR=0x2" + kNotOne + kUnscaled},
      {"0x1p4", "QT_SCALE_FACTOR=0x1p4" + kNotOne + kUnscaled},
      {"infinity", "QT_SCALE_FACTOR=infinity" + kNotOne + kUnscaled},
      {" ", "QT_SCALE_FACTOR= " + kNotOne + kUnscaled},
      {"1e", "QT_SCALE_FACTOR=1e" + kNotOne + kUnscaled},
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
    EXPECT_EQ(UnusableScaleFactor(c.value).value_or(""), c.said) << c.value;
  }
}

}  // namespace
}  // namespace vorlane
