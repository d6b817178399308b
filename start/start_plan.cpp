// SPDX-License-Identifier: MIT
#include "start/start_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "report/display_text.h"

namespace vorlane {
namespace {

// Qt platforms that draw without a display server to connect to.
constexpr std::string_view kServerlessPlatforms[] = {"offscreen", "minimal", "minimalegl", "vnc",
                                                     "linuxfb", "eglfs", "vkkhrdisplay"};
constexpr std::string_view kX = "xcb";
constexpr std::string_view kWayland = "wayland";

// The scales at which Qt draws a window that can be read. Below 1 it
// shrinks the window more than the text, whose pixel sizes it rounds up,
// and the last lines are cut (0.9 cuts the footer); above 16 its sizes come
// near where they overflow, and the window stays held to the screen.
constexpr double kLeastScale = 1;
constexpr double kMostScale = 16;

// Under a limit on address space below this, a start runs out of memory at
// one place or another: a thread Qt cannot start (and then waits for), a
// platform plugin it cannot map, a crash inside Qt, GLib or fontconfig.
// That begins at about 102 MB with the fonts a bare system has and at about
// 114 MB with a desktop's full Noto set. Run by root, fontconfig short of
// memory even rewrote the system's font caches empty, for every program.
constexpr std::uint64_t kLeastAddressSpace = std::uint64_t{128} << 20;
// The same for the limit on data (the heap, threads' stacks and every other
// private mapping written to), where fontconfig crashed below about 16 MB.
constexpr std::uint64_t kLeastData = std::uint64_t{48} << 20;
// fontconfig's parser recursed past a stack of 80 KB.
constexpr std::uint64_t kLeastStack = std::uint64_t{256} << 10;

// The entries of a platform list, options included.
std::vector<std::string_view> Entries(std::string_view list) {
  std::vector<std::string_view> entries;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

std::string_view Name(std::string_view entry) { return entry.substr(0, entry.find(':')); }

bool Serverless(std::string_view entry) {
  return std::ranges::find(kServerlessPlatforms, Name(entry)) != std::end(kServerlessPlatforms);
}

// "wayland", "wayland-egl" and "wayland-xcomposite-*" all need a compositor.
bool Wayland(std::string_view entry) { return Name(entry).starts_with(kWayland); }

std::optional<std::string> BelowFloor(std::optional<std::uint64_t> limit, std::uint64_t floor, std::string_view on) {
  if (!limit || *limit >= floor) return std::nullopt;
  return "a limit of " + std::to_string(*limit >> 10) + " KB on " + std::string(on) + " is below the " +
         std::to_string(floor >> 10) + " KB a window needs";
}

std::optional<std::string> TooFew(std::optional<int> count, int least, std::string_view one, std::string_view many) {
  if (!count || *count >= least) return std::nullopt;
  return "only " + std::to_string(*count) + std::string(*count == 1 ? one : many) + ", and a window needs " +
         std::to_string(least);
}

// Why a start would fail for the limits it is given, or nothing.
std::optional<std::string> TooTight(const StartLimits& limits) {
  for (std::optional<std::string> reason :
       {BelowFloor(limits.address_space, kLeastAddressSpace, "address space"),
        BelowFloor(limits.data, kLeastData, "data"), BelowFloor(limits.stack, kLeastStack, "the stack"),
        TooFew(limits.free_descriptors, kLeastFreeDescriptors, " file descriptor is free", " file descriptors are free"),
        TooFew(limits.startable_threads, kStartThreads, " thread can be started", " threads can be started")}) {
    if (reason) return reason;
  }
  return std::nullopt;
}

// Qt's reading of a number: a plain decimal, spaces around it allowed.
std::optional<double> PlainDecimal(std::string_view value) {
  constexpr std::string_view kSpaces = " \t\n\v\f\r";
  const std::size_t first = value.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return std::nullopt;
  const std::string text(value.substr(first, value.find_last_not_of(kSpaces) + 1 - first));
  if (text.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (*end != '\0') return std::nullopt;
  return number;
}

}  // namespace

StartPlan PlanStart(const StartEnvironment& environment, const StartLimits& limits) {
  // libwayland finds a compositor by a name in the runtime folder, or by
  // its socket's own path.
  const bool wayland_reachable = environment.runtime_dir || environment.wayland_display.starts_with('/');
  return {
      .platforms = PlatformList(environment.platform, !environment.x_display.empty(), wayland_reachable),
      .fallback_is_ours = !std::ranges::any_of(Entries(environment.platform), Serverless),
      .scale_dropped = UnusableScaleFactor(environment.scale_factor),
      .refused = TooTight(limits),
  };
}

std::string PlatformList(std::string_view named, bool x_reachable, bool wayland_reachable) {
  const std::string wanted = named.empty() ? std::string(kX) + ";" + std::string(kWayland) : std::string(named);
  const std::vector<std::string_view> entries = Entries(wanted);
  if (std::ranges::any_of(entries, Serverless)) return wanted;
  std::string list;
  bool x = false;
  for (std::string_view entry : entries) {
    if ((Wayland(entry) && !wayland_reachable) || (Name(entry) == kX && !x_reachable)) continue;
    x = x || Name(entry) == kX;
    list.append(entry).append(";");
  }
  if (!x && x_reachable) list.append(kX).append(";");
  return list.append(kFallbackPlatform);
}

std::optional<std::string> UnusableScaleFactor(std::string_view value) {
  // Empty, it is as if unset.
  if (value.empty()) return std::nullopt;
  const std::optional<double> factor = PlainDecimal(value);
  const std::string named = "QT_SCALE_FACTOR=" + DisplayFileName(value);
  constexpr std::string_view kUnscaled = "; the window is shown unscaled";
  if (!factor || !std::isfinite(*factor) || *factor <= 0) {
    return named + " is not a scale factor" + std::string(kUnscaled);
  }
  if (*factor >= kLeastScale && *factor <= kMostScale) return std::nullopt;
  char range[64];
  std::snprintf(range, sizeof range, " is not a scale factor from %g to %g", kLeastScale, kMostScale);
  return named + range + std::string(kUnscaled);
}

}  // namespace vorlane
