// SPDX-License-Identifier: MIT
// Which display the window goes to: X (an X server or a Wayland session's
// Xwayland), a Wayland compositor, a serverless Qt platform the user named,
// or none. Decided when something is first to be shown, so a run that shows
// nothing connects to no display (and starts no lazy Xwayland).
#pragma once

#include <string>
#include <string_view>

namespace vorlane {

enum class DisplayPlatform { kX, kWayland, kServerless, kNone };

// What the environment offers, read once; the probes only run when asked.
struct DisplayEnvironment {
  std::string qt_platform;      // QT_QPA_PLATFORM, "" when unset
  bool x_display_set = false;   // DISPLAY is set
  bool wayland_plugin = false;  // Qt's Wayland platform is installed
  bool (*x_answers)() = nullptr;
  bool (*wayland_answers)() = nullptr;
};

struct PlatformChoice {
  DisplayPlatform platform = DisplayPlatform::kNone;
  // What QT_QPA_PLATFORM must say for Qt to come up there; "" leaves it as it is.
  std::string qt_platform;
};

// The rules alone, so they can be tested without any display.
PlatformChoice ChoosePlatform(const DisplayEnvironment& environment);

// Reads the real environment, probes what the rules ask for, and sets
// QT_QPA_PLATFORM for Qt. Qt aborts when no platform it tries comes up, so
// this runs before Qt starts.
DisplayPlatform ChooseDisplayPlatform();

}  // namespace vorlane
