// SPDX-License-Identifier: MIT
// What the viewer's start does with the environment and the limits it is
// given, decided before Qt runs: the platforms Qt is to try, a scale factor
// no window can be read at, and limits too tight for a window at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// Qt's platform that always starts, drawing where nobody sees it.
inline constexpr std::string_view kFallbackPlatform = "offscreen";

// The variables the start reads, "" where unset.
struct StartEnvironment {
  std::string platform{};         // QT_QPA_PLATFORM
  std::string x_display{};        // DISPLAY
  std::string wayland_display{};  // WAYLAND_DISPLAY
  bool runtime_dir = false;       // XDG_RUNTIME_DIR is set
  std::string scale_factor{};     // QT_SCALE_FACTOR
};

// Descriptors a start takes besides stdin, stdout and stderr: the display
// connection, the event loop's wakeups, the shared-memory image, the
// keyboard's compose table, fontconfig's configuration, the session and
// accessibility buses. With fewer, GLib, Qt and fontconfig each fail in a
// line of their own, or the window is left waiting on the display.
inline constexpr int kLeastFreeDescriptors = 10;
// Threads a start needs at once besides the main one: its own watch, Qt's
// display readers (one on X, two on Wayland), its D-Bus thread and the
// painter's helper.
inline constexpr int kStartThreads = 5;

// What the process may still take. Nothing: more than a start can use up.
struct StartLimits {
  std::optional<std::uint64_t> address_space{};  // bytes
  std::optional<std::uint64_t> data{};           // bytes
  std::optional<std::uint64_t> stack{};          // bytes
  // Counted up to kLeastFreeDescriptors and kStartThreads.
  std::optional<int> free_descriptors{};
  std::optional<int> startable_threads{};
};

struct StartPlan {
  std::string platforms;  // QT_QPA_PLATFORM, as Qt is to have it
  // Qt coming up on the offscreen platform means no display came up: the
  // user did not ask for a platform without one.
  bool fallback_is_ours = true;
  // The scale factor is dropped, and this line says why.
  std::optional<std::string> scale_dropped;
  // No start is tried, and this is why.
  std::optional<std::string> refused;
};

StartPlan PlanStart(const StartEnvironment& environment, const StartLimits& limits);

// The platforms Qt is to try, in order, given the user's QT_QPA_PLATFORM
// ("" when unset) and which displays the environment can name at all (Qt
// and libwayland only complain when there is none). Only on X can a window
// keep itself above the others, so X (a Wayland session's Xwayland too)
// comes before the compositor itself; a platform the user names comes
// first, with X kept as a fallback. Last comes Qt's offscreen platform,
// which always starts: Qt aborts when none does. A serverless platform the
// user names is left as it is.
std::string PlatformList(std::string_view named, bool x_reachable, bool wayland_reachable);

// What is wrong with a QT_SCALE_FACTOR of `value`, as the one line that
// says so, or nothing when Qt draws a window that can be read at it. Qt
// reads a plain decimal number, spaces around it allowed, and ignores
// anything else (hexadecimal, "inf") without a word.
std::optional<std::string> UnusableScaleFactor(std::string_view value);

}  // namespace vorlane
