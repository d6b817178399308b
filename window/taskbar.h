// SPDX-License-Identifier: MIT
// Keeps a window off the taskbar, as a tool window's place is beside the
// window it serves, not among the programs.
#pragma once

#include <QWidget>

namespace vorlane {

// Call before the window is first shown; does nothing off X11.
void KeepOffTaskbar(QWidget& window);

}  // namespace vorlane
