// SPDX-License-Identifier: MIT
// A display that goes away once the window is up: Qt ends the program with
// status 1 in its own words, and Xlib adds lines of its own as it goes.
#pragma once

#include <string>
#include <string_view>

namespace vorlane {

inline constexpr std::string_view kDisplayLost = "the connection to the display broke";

// From now until the program ends, whatever Qt says once the connection to
// its X display is broken gives way to `line` (ended by a line break) and
// status 1. Off any display but X, nothing changes.
void SayWhenDisplayLost(std::string line);

}  // namespace vorlane
