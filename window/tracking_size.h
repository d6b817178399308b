// SPDX-License-Identifier: MIT
// The largest size the window system lets the viewer have: the available
// area of the screen it appears on, less the frame the window manager draws
// around it, so that caption, close button and frame stay on screen.
#pragma once

#include <QMargins>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <optional>

namespace vorlane {

// The screen under the pointer, or the primary one.
QScreen* ScreenForNewWindow();

// The frame the window will get, where it can be known before the window is
// shown: the platform's own figure, or what the X window manager says.
std::optional<QMargins> ExpectedFrameMargins(QWidget& window);

// The frame of the window just shown, where showing it made it known: on
// Wayland, Qt's own decoration, or else room for the compositor's title bar.
// Nothing on X, where the window manager states the frame later.
std::optional<QMargins> ShownFrameMargins(QWidget& window);

// Of a window with `frame` on `screen`.
QSize MaxTrackingSize(const QScreen& screen, QMargins frame);

}  // namespace vorlane
