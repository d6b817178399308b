// SPDX-License-Identifier: MIT
// The largest size the window system lets the viewer have: the available
// area of the screen it appears on, less the frame the window manager draws
// around it, so that caption, close button and frame stay on screen.
#pragma once

#include <QMargins>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace vorlane {

// The screen under the pointer, or the primary one.
QScreen* ScreenForNewWindow();

// The frame of the window just shown, as far as showing it made it known:
// Qt's own, and on Wayland, where Qt draws none, room for the compositor's.
QMargins ShownFrameMargins(const QWidget& window);

// Of a window with `frame` on `screen`.
QSize MaxTrackingSize(const QScreen& screen, QMargins frame);

}  // namespace vorlane
