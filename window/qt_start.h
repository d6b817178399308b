// SPDX-License-Identifier: MIT
// Starting Qt on the display the session names, when something is first to
// be shown (so a run that shows nothing connects to no display and wakes no
// lazy Xwayland), or saying in one line on stderr why nothing can be.
#pragma once

#include <QApplication>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// A start that cannot go on: Qt gives up on its own, or gets stuck. Qt ends
// with this status too when the display goes away.
inline constexpr int kExitUnshown = 1;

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
// says so, or nothing when Qt draws a window that can be read at it.
std::optional<std::string> UnusableScaleFactor(std::string_view value);

// Qt on the first platform that comes up. Null when that is only the
// offscreen fallback: then one line on stderr says `unshown` and what
// failed. A display that accepts the connection and never answers ends the
// program after a while with such a line and `exit_status` where that is a
// failure, kExitUnshown where it is not. Until
// StartDone(), what Qt says is held back, a start that gets stuck or that
// Qt gives up is ended with one such line and kExitUnshown.
std::unique_ptr<QApplication> StartQt(int& argc, char** argv, std::string_view unshown, int exit_status);

// The window or box is built and about to be shown: the start is over, and
// what Qt said meanwhile is passed on. Nothing when no start is under way.
void StartDone();

}  // namespace vorlane
