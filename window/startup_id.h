// SPDX-License-Identifier: MIT
// Startup notification on X: the launcher's DESKTOP_STARTUP_ID goes on the
// window as _NET_STARTUP_ID, so a window manager that guards against focus
// stealing knows the window is the one the user just asked for. (On Wayland
// Qt hands XDG_ACTIVATION_TOKEN to the compositor itself.)
#pragma once

#include <QByteArray>
#include <QWidget>

namespace vorlane {

// Read before Qt starts: Qt takes the variable out of the environment.
QByteArray LaunchStartupId();

// Call before the window is first shown; does nothing off X or without an id.
void MarkStartupId(QWidget& window, const QByteArray& id);

}  // namespace vorlane
