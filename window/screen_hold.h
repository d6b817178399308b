// SPDX-License-Identifier: MIT
// The one decision of the viewer's size and place on its monitor: taken from
// the monitor's room, the frame around the window and the size the sizing
// rule wants, and from nothing the window manager answers to it. A refit
// keeps the window on the monitor it is on, so that no refit can carry it
// onto another one and set off a refit there.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace vorlane {

// What the decision is taken from; the window applies it again only when
// one of these changes.
struct ScreenHold {
  // The available area of the monitor the window is on, in its pixels.
  QRect area;
  // Device pixels per pixel on that monitor.
  qreal scale = 1;
  // What the window manager or compositor draws around the window.
  QMargins frame;
  // The size the sizing rule asks for at the text's current size.
  QSize wanted;
  // The breadth of a scroll bar.
  int bar = 0;
  // The window manager, or the user, has put the window where it is; until
  // then the window manager places it.
  bool placed = false;

  bool operator==(const ScreenHold&) const = default;
};

struct HeldGeometry {
  QSize size;
  // The text scrolls in a direction the window was held in.
  bool width_held = false;
  bool height_held = false;
  // Where the frame's top left corner must go (as a window's position is
  // set) for the window to stay whole on its monitor; none where it is.
  std::optional<QPoint> move;
};

// The largest window the monitor takes with its frame: caption, close button
// and borders stay on it.
QSize Room(const ScreenHold& hold);

// The size for `hold`, and for a placed window at `where` (its own area,
// frame left out) the least move that brings it whole onto the monitor.
HeldGeometry HoldOnScreen(const ScreenHold& hold, QRect where);

}  // namespace vorlane
