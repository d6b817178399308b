// SPDX-License-Identifier: MIT
// The window system holds the viewer to the screen it is on: a report
// larger than the screen gives a window inside it, and the text scrolls in
// the direction that was cut, and only then. On a desktop-sized and on a
// small screen, and moved from one to the other.
#include <gtest/gtest.h>

#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <string>

#include "tests/window/screens.h"
#include "tests/window/viewer_fixtures.h"
#include "window/Unit1.h"

namespace vorlane {
namespace {

using namespace test;

TagState Wide(int characters) {
  TagState state = V2Only();
  state.Title = std::string(characters, 'W');
  return state;
}

TagState Tall(int lines) {
  TagState state = V2Only();
  for (int i = 0; i < lines; ++i) state.Comment += "line " + std::to_string(i) + "\r\n";
  return state;
}

// Puts the form on the named screen, as a user moving it there does.
void MoveTo(TForm1& form, const TestScreen& to) {
  QScreen* screen = ScreenNamed(to.name);
  ASSERT_NE(screen, nullptr) << to.name;
  form.windowHandle()->setScreen(screen);
  form.move(screen->availableGeometry().topLeft());
  ASSERT_EQ(form.screen(), screen);
}

// The frame, caption and all, lies on the screen's available area.
void ExpectFrameOnScreen(TForm1& form, const char* what) {
  ShowAndSettle(form);
  EXPECT_TRUE(form.screen()->availableGeometry().contains(form.frameGeometry()))
      << what << ": frame " << form.frameGeometry().x() << "," << form.frameGeometry().y() << " "
      << form.frameGeometry().width() << "x" << form.frameGeometry().height();
}

// The last line and the end of the widest line can be scrolled to.
void ExpectEverythingReachable(TForm1& form, const char* what) {
  QPlainTextEdit& memo = *form.Memo1;
  memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
  memo.horizontalScrollBar()->setValue(memo.horizontalScrollBar()->maximum());
  QCoreApplication::processEvents();
  QTextCursor end(memo.document());
  end.movePosition(QTextCursor::End);
  const QRect box = memo.cursorRect(end);
  EXPECT_GE(box.top(), 0) << what;
  EXPECT_LE(box.bottom(), memo.viewport()->height()) << what << ": the last line is at " << box.y();
  int widest_end = 0;
  for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
    QTextCursor line_end(b);
    line_end.movePosition(QTextCursor::EndOfBlock);
    widest_end = std::max(widest_end, memo.cursorRect(line_end).right());
  }
  EXPECT_LE(widest_end, memo.viewport()->width()) << what;
}

TEST(HeldToTheScreen, AReportLargerThanTheScreenGivesAWindowInsideIt) {
  struct Case {
    const char* what;
    TagState state;
    bool wide, tall;
  } cases[] = {
      {"wide", Wide(3000), true, false},
      {"tall", Tall(300), false, true},
      {"wide and tall", [] { TagState s = Tall(300); s.Title = std::string(3000, 'W'); return s; }(), true, true},
      {"fits", BothTags(), false, false},
  };
  for (const TestScreen& on : kTestScreens) {
    for (Case& c : cases) {
      const std::string what = std::string(c.what) + " on " + on.name;
      TForm1 form(c.state, "/x.mp3");
      MoveTo(form, on);
      const QSize most = form.MaxTrackingSize();
      EXPECT_LT(most.width(), on.geometry.width()) << what << ": room is left for the frame";
      EXPECT_LT(most.height(), on.geometry.height()) << what;
      if (c.wide) {
        EXPECT_EQ(form.OuterWidth(), most.width()) << what;
      }
      if (c.tall) {
        EXPECT_EQ(form.OuterHeight(), most.height()) << what;
      }
      EXPECT_EQ(form.Memo1->horizontalScrollBarPolicy(), c.wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff)
          << what;
      EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), c.tall ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff)
          << what;
      ExpectFrameOnScreen(form, what.c_str());
      // The direction that fits shows every line, with room for the bar.
      if (!c.wide) {
        EXPECT_EQ(form.Memo1->horizontalScrollBar()->maximum(), 0) << what;
      }
      if (!c.tall) {
        EXPECT_EQ(form.Memo1->verticalScrollBar()->maximum(), 0) << what;
      }
      ExpectEverythingReachable(form, what.c_str());
    }
  }
}

// Moved, shown, to a screen of another size and pixel density, and back: the
// rule is applied again for the screen it is on, and every line can be
// reached there.
TEST(HeldToTheScreen, AWindowMovedToAnotherScreenIsFittedForIt) {
  const TagState tall = Tall(40);
  TForm1 form(tall, "/x.mp3");
  MoveTo(form, kDeskScreen);
  ShowAndSettle(form);
  const QSize on_desk = form.size();
  EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "fits the desktop screen";
  MoveTo(form, kSmallScreen);
  // Refitted once it has come to rest there, as after a drag.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.MaxTrackingSize().height() < kSmallScreen.geometry.height(); }))
      << "not refitted for the small screen";
  EXPECT_LE(form.OuterHeight(), form.MaxTrackingSize().height());
  EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << "held to the small screen";
  ExpectFrameOnScreen(form, "moved to the small screen");
  ExpectEverythingReachable(form, "moved to the small screen");
  MoveTo(form, kDeskScreen);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.size() == on_desk; }));
  EXPECT_EQ(form.size(), on_desk) << "back on the desktop screen, the size it had there";
  ExpectEveryLineFits(form, "moved back");
}

}  // namespace
}  // namespace vorlane
