// SPDX-License-Identifier: MIT
#include "window/screen_hold.h"

#include <algorithm>
#include <cmath>

namespace vorlane {
namespace {

// At a fractional scale Qt rounds the monitor's area, the frame and the
// window's size to whole pixels each on its own, and together they can come
// to two device pixels more than the monitor has: that much is left over.
constexpr qreal kRoundingDevicePixels = 2;

int RoundingSlack(qreal scale) {
  if (scale <= 0 || scale == std::floor(scale)) return 0;
  return static_cast<int>(std::ceil(kRoundingDevicePixels / scale));
}

// The monitor's area less what rounding may take.
QRect Usable(const ScreenHold& hold) {
  const int slack = RoundingSlack(hold.scale);
  return hold.area.adjusted(0, 0, -slack, -slack);
}

}  // namespace

QSize Room(const ScreenHold& hold) { return Usable(hold).size().shrunkBy(hold.frame).expandedTo(QSize(1, 1)); }

HeldGeometry HoldOnScreen(const ScreenHold& hold, QRect where) {
  const QSize room = Room(hold);
  const QSize wanted = hold.wanted;
  // A scroll bar takes room from the other direction: that direction gets
  // the room, or scrolls too.
  bool across = wanted.width() > room.width();
  bool down = wanted.height() > room.height();
  down = down || (across && wanted.height() + hold.bar > room.height());
  across = across || (down && wanted.width() + hold.bar > room.width());
  down = down || (across && wanted.height() + hold.bar > room.height());

  HeldGeometry held;
  held.width_held = across;
  held.height_held = down;
  held.size = QSize(std::min(wanted.width() + (down ? hold.bar : 0), room.width()),
                    std::min(wanted.height() + (across ? hold.bar : 0), room.height()));
  if (!hold.placed) return held;

  // Each edge that would leave the monitor is brought back to it; an edge
  // already on it stays where the user put it.
  const QRect usable = Usable(hold);
  const QRect framed = QRect(where.topLeft(), held.size).marginsAdded(hold.frame);
  const QPoint onto(std::max(usable.left(), std::min(framed.x(), usable.right() + 1 - framed.width())),
                    std::max(usable.top(), std::min(framed.y(), usable.bottom() + 1 - framed.height())));
  if (onto != framed.topLeft()) held.move = onto;
  return held;
}

}  // namespace vorlane
