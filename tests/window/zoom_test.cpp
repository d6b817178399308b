// SPDX-License-Identifier: MIT
// Larger and smaller text, as in any text viewer: Ctrl+wheel and the zoom
// keys change the window's text size in steps, Ctrl+0 goes back to the
// usual 8 points, and the window is fitted again by the same rule, its lines
// one line height apart at any size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <functional>
#include <string>

#include "tests/window/viewer_fixtures.h"
#include "window/Unit1.h"

namespace vorlane {
namespace {

using namespace test;

// Wheel notches turned over the text with Ctrl held, as a hand turns them.
void CtrlWheel(TForm1& form, int notches) {
  QWidget* over = form.Memo1->viewport();
  const QPointF at(10, 10);
  for (int i = 0; i < std::abs(notches); ++i) {
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
  }
}

void Key(TForm1& form, int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
  QTest::keyClick(form.Memo1, static_cast<Qt::Key>(key), modifiers);
}

// Consecutive lines lie one line height of the current font apart, each
// drawn within its height: no line overlaps the next or is cut.
void ExpectLinesApart(TForm1& form, const std::string& what) {
  const int line = LineHeight(form);
  QPlainTextEdit& memo = *form.Memo1;
  int previous_top = 0;
  for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
    const int top = memo.cursorRect(QTextCursor(b)).top();
    // The view lays out only the lines it shows.
    if (top >= memo.viewport()->height()) break;
    if (b != memo.document()->begin()) {
      EXPECT_EQ(top - previous_top, line) << what << ": " << b.text().toStdString();
    }
    previous_top = top;
    ASSERT_EQ(b.layout()->lineCount(), 1) << what;
    EXPECT_LE(b.layout()->lineAt(0).height(), line) << what << ": " << b.text().toStdString();
  }
}

TEST(ViewerZoom, TheTextSizeChangesInStepsAndTheWindowFollows) {
  struct Case {
    const char* what;
    std::function<void(TForm1&)> act;
    int points;
  } cases[] = {
      {"Ctrl+wheel, three notches", [](TForm1& f) { CtrlWheel(f, 3); }, 11},
      {"Ctrl+wheel, ten notches", [](TForm1& f) { CtrlWheel(f, 10); }, 18},
      {"Ctrl+wheel back", [](TForm1& f) { CtrlWheel(f, -2); }, 6},
      {"Ctrl++", [](TForm1& f) { Key(f, Qt::Key_Plus); }, 9},
      {"Ctrl+=", [](TForm1& f) { Key(f, Qt::Key_Equal); }, 9},
      {"Ctrl+-", [](TForm1& f) { Key(f, Qt::Key_Minus); }, 7},
      {"Ctrl+0 after three steps up", [](TForm1& f) { CtrlWheel(f, 3); Key(f, Qt::Key_0); }, 8},
      {"a wheel without Ctrl scrolls, it does not zoom",
       [](TForm1& f) {
         QWidget* over = f.Memo1->viewport();
         QWheelEvent wheel(QPointF(10, 10), over->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(over, &wheel);
       },
       8},
  };
  const TagState state = BothTags();
  for (Case& c : cases) {
    TForm1 form(state, "/music/song.mp3");
    ShowAndSettle(form);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << c.what;
    const QSize usual = form.size();
    const QString copy = form.Memo1->ExactText(0, 1 << 20);
    c.act(form);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.TextPoints(), c.points) << c.what;
    EXPECT_EQ(form.font().pointSize(), c.points) << c.what;
    EXPECT_EQ(form.Memo1->font().pointSize(), c.points) << c.what << ": the text is in the window's font";
    if (c.points > 8) {
      EXPECT_GT(form.width(), usual.width()) << c.what;
      EXPECT_GT(form.height(), usual.height()) << c.what;
    } else if (c.points < 8) {
      EXPECT_LT(form.height(), usual.height()) << c.what;
    } else {
      EXPECT_EQ(form.size(), usual) << c.what << ": the usual size again";
    }
    ExpectLinesApart(form, c.what);
    ExpectEveryLineFits(form, c.what);
    EXPECT_EQ(form.Memo1->ExactText(0, 1 << 20), copy) << c.what << ": a copy is the same at any size";
  }
}

// Zoomed past its monitor's room, the window is held to it like any report
// larger than the monitor, and scrolls.
TEST(ViewerZoom, ZoomedPastTheMonitorItIsHeldAndScrolls) {
  TagState tall = BothTags();
  for (int i = 0; i < 40; ++i) tall.Comment += "line " + std::to_string(i) + "\r\n";
  TForm1 form(tall, "/x.mp3");
  ShowAndSettle(form);
  form.SetTextPoints(40);
  QCoreApplication::processEvents();
  EXPECT_LE(form.height(), form.MaxTrackingSize().height());
  EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(form.screen()->availableGeometry().contains(form.frameGeometry()));
  ExpectLinesApart(form, "at 40 points");
  form.SetTextPoints(8);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "back at 8 points it fits again";
}

}  // namespace
}  // namespace vorlane
