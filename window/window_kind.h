// SPDX-License-Identifier: MIT
// What kind of window the viewer is. To the user a small tool window: above
// the other windows, a caption with only a close button, not resizable. To
// the window manager an ordinary top-level window, which every desktop
// frames and lists in its taskbar and Alt+Tab switcher (a utility window is
// left out of both by GNOME, KDE and Xfce, and left unframed by weston's
// Xwayland).
#pragma once

#include <QWidget>

namespace vorlane {

// The flags to create the viewer with.
Qt::WindowFlags ViewerWindowFlags();

// Keeps the created, not yet shown, window above the others. On X it asks
// for the EWMH "above" state alone: Qt's stays-on-top hint adds KDE's old
// _NET_WM_STATE_STAYS_ON_TOP, which other window managers log as unknown.
void KeepAbove(QWidget& window);

}  // namespace vorlane
