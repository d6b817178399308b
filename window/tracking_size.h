// SPDX-License-Identifier: MIT
// The largest size the window system lets the viewer have: the available
// area of the screen it will appear on, less the frame the window manager
// draws around it, so that caption, close button and frame stay on screen.
#pragma once

#include <QMargins>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace vorlane {

// The screen under the pointer, or the primary one.
QScreen* ScreenForNewWindow();

// The frame the window will get, as far as it can be known before it is
// shown: the platform's own figure, or the X window manager's estimate.
QMargins ExpectedFrameMargins(QWidget& window);

// Of a window created (not yet shown) on `screen`.
QSize MaxTrackingSize(QWidget& window, const QScreen& screen);

}  // namespace vorlane
