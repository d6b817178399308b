// SPDX-License-Identifier: MIT
// The one decision of the viewer's size and place, without a window: the
// monitor's room, the frame, the wanted size and the placement in, the size,
// the scroll directions and any move out.
#include "window/screen_hold.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace vorlane {
namespace {

// Scroll bar thickness; a direction that scrolls adds it to the other one, so a report 348 wide
// but too tall becomes 364 wide.
constexpr int kBar = 16;
const QRect kLarge(0, 0, 1920, 1080);
// A laptop right of the larger monitor, below a 32-pixel panel.
const QRect kLaptop(1920, 32, 1366, 736);
const QMargins kNoFrame;
// Left, top, right, bottom: 2 off the width and 26 off the height, so kLarge leaves 1918 by 1054.
const QMargins kCaption(1, 25, 1, 1);

// Holding one direction can force the other: 1910 fits in 1918, but a height of 5000 brings in a
// bar, and 1910 + 16 = 1926 no longer fits. At 1.5 and 1.25 the height gives up two more pixels,
// as in 720 - 26 - 2 = 692, and a frame that takes the whole monitor still leaves a height of 1,
// not a negative one.
TEST(ScreenHold, SizeAndScrollDirectionsFollowTheRoom) {
  struct Case {
    const char* what;
    // The rows leave off the last member, which the tests below set to true for a window already
    // placed.
    ScreenHold hold;
    QSize size;
    bool width_held, height_held;
  } cases[] = {
      {"fits", {kLarge, 1, kCaption, {348, 493}, kBar}, {348, 493}, false, false},
      {"taller than the monitor: scrolls down, wider by the bar",
       {kLarge, 1, kCaption, {348, 5000}, kBar}, {348 + kBar, 1080 - 26}, false, true},
      {"wider than the monitor: scrolls across, taller by the bar",
       {kLarge, 1, kCaption, {5000, 493}, kBar}, {1918, 493 + kBar}, true, false},
      {"both", {kLarge, 1, kCaption, {5000, 5000}, kBar}, {1918, 1054}, true, true},
      {"the bar down takes the last of the width: scrolls across too",
       {kLarge, 1, kCaption, {1910, 5000}, kBar}, {1918, 1054}, true, true},
      {"the bar across takes the last of the height: scrolls down too",
       {kLarge, 1, kCaption, {5000, 1050}, kBar}, {1918, 1054}, true, true},
      {"a frame told late, a caption of 100: held to what it leaves",
       {kLarge, 1, {0, 100, 0, 0}, {348, 5000}, kBar}, {348 + kBar, 980}, false, true},
      {"no frame at all: the whole height", {kLarge, 1, kNoFrame, {348, 5000}, kBar}, {348 + kBar, 1080}, false, true},
      {"the smaller monitor's own room", {kLaptop, 1, kCaption, {348, 5000}, kBar}, {348 + kBar, 736 - 26}, false, true},
      {"twice the density rounds nothing away", {kLarge, 2, kCaption, {348, 5000}, kBar}, {348 + kBar, 1054}, false, true},
      {"at 1.5, two device pixels are left to rounding",
       {QRect(0, 0, 1280, 720), 1.5, kCaption, {348, 5000}, kBar}, {348 + kBar, 720 - 26 - 2}, false, true},
      {"at 1.25 too", {QRect(0, 0, 1536, 864), 1.25, kCaption, {348, 5000}, kBar}, {348 + kBar, 864 - 26 - 2}, false,
       true},
      {"a frame taller than the monitor leaves a pixel", {QRect(0, 0, 20, 20), 1, {0, 40, 0, 0}, {348, 493}, kBar},
       {20, 1}, true, true},
  };
  for (const Case& c : cases) {
    // This spot is far off the monitors, where a placed window would have to move, so an absent
    // move shows that the unplaced state is honoured.
    const HeldGeometry held = HoldOnScreen(c.hold, QRect(-5000, -5000, 10, 10));
    EXPECT_EQ(held.size, c.size) << c.what;
    EXPECT_EQ(held.width_held, c.width_held) << c.what;
    EXPECT_EQ(held.height_held, c.height_held) << c.what;
    EXPECT_FALSE(held.move) << c.what << ": a window not yet placed is left where the window manager puts it";
    EXPECT_TRUE(Room(c.hold).width() >= held.size.width() && Room(c.hold).height() >= held.size.height()) << c.what;
  }
}

TEST(ScreenHold, APlacedWindowMovesOnlyAsFarAsBringsItWhole) {
  const ScreenHold tall{kLaptop, 1, kCaption, {348, 5000}, kBar, true};
  const ScreenHold small{kLaptop, 1, kCaption, {348, 493}, kBar, true};
  struct Case {
    const char* what;
    ScreenHold hold;
    // The placement is without the frame, but the move is the frame's top left corner: a window at
    // 2000, 100 has its frame at 1999, 75. The row grown past the bottom thus keeps x 1999 and
    // goes up to y 768 - 26 - 493 = 249.
    QRect placed;
    std::optional<QPoint> move;
  } cases[] = {
      {"whole on its monitor: stays", small, {2000, 100, 348, 493}, std::nullopt},
      {"dropped across the left edge: its left edge onto it, its height kept",
       small, {1800, 100, 348, 493}, QPoint(1920, 75)},
      {"grown past the bottom: its bottom onto it, across kept", small, {2000, 500, 348, 493},
       QPoint(1999, 768 - 26 - 493)},
      {"held to the monitor's height: to its top", tall, {2000, 200, 364, 1054}, QPoint(1999, 32)},
      {"past the right edge of the desktop: back", small, {3200, 100, 348, 493}, QPoint(3286 - 350, 75)},
      {"above the monitor, under a panel: below the panel", small, {2000, 0, 348, 493}, QPoint(1999, 32)},
  };
  for (const Case& c : cases) {
    const HeldGeometry held = HoldOnScreen(c.hold, c.placed);
    // Whole optionals are compared, so even a move to the present spot fails the row that expects
    // none.
    EXPECT_EQ(held.move, c.move) << c.what;
  }
}

// Wherever the user drops the window, partly on another monitor or off the
// desktop, the refit leaves its whole frame on the monitor it is on: no
// refit carries it onto another monitor to be refitted there.
TEST(ScreenHold, NoRefitLeavesTheMonitor) {
  // The last two lie above and left of kLarge, which brings in negative coordinates.
  const QRect monitors[] = {kLarge, kLaptop, QRect(0, -768, 1366, 768), QRect(-1366, 0, 1366, 768)};
  const QSize wanted[] = {{348, 493}, {348, 5000}, {5000, 493}, {5000, 5000}};
  for (const QRect& area : monitors) {
    for (qreal scale : {1.0, 1.5}) {
      for (const QSize& size : wanted) {
        const ScreenHold hold{area, scale, kCaption, size, kBar, true};
        for (int dx = -2000; dx <= 2000; dx += 250) {
          for (int dy = -1200; dy <= 1200; dy += 300) {
            // The top left corner goes through 17 by 9 spots around the monitor's centre. The 100
            // by 100 size is not the held one, which the check below uses.
            const QRect placed(area.center() + QPoint(dx, dy), QSize(100, 100));
            const HeldGeometry held = HoldOnScreen(hold, placed);
            // A move already names the frame's corner, so the size just grows by the frame;
            // without one the window's own corner stays and the frame is added around it.
            const QRect framed = held.move ? QRect(*held.move, held.size.grownBy(kCaption))
                                           : QRect(placed.topLeft(), held.size).marginsAdded(kCaption);
            EXPECT_TRUE(area.contains(framed)) << "placed at " << placed.x() << "," << placed.y() << " on "
                                               << area.x() << "," << area.y();
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vorlane
