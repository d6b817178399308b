// SPDX-License-Identifier: MIT
// The viewer window as a user meets it: caption, colours, settings, the
// report's lines, and a size that shows every line without scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <string>
#include <vector>

#include "report/build_report.h"
#include "report/display_text.h"
#include "tests/tag_bytes.h"
#include "tests/window/viewer_fixtures.h"
#include "window/Unit1.h"
#include "window/qt_desktop.h"

namespace vorlane {
namespace {

using namespace test;

TEST(ViewerWindow, CaptionAndNames) {
  const TagState state = BothTags();
  TForm1 form(state, "/music/sub dir/song.mp3");
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorlane   v" VORLANE_VERSION));
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("song.mp3"));
  // The taskbar and Alt+Tab entry is the window's own: its icon name.
  EXPECT_EQ(form.windowIconText(), QStringLiteral("song.mp3"));
  EXPECT_EQ(form.Memo1->accessibleName(), QStringLiteral("ID3 tags of song.mp3"));
}

TEST(ViewerWindow, ApplicationTitleIsTheFileNamePart) {
  struct Case {
    std::string path, title;
  } cases[] = {
      {"/a/b/song.mp3", "song.mp3"},
      {"song.mp3", "song.mp3"},
      {"C:\\music\\x.mp3", "C:\\music\\x.mp3"},  // a backslash is a name character here
      {"/a/\xC5\xBElu\xC5\xA5.mp3", "\xC5\xBElu\xC5\xA5.mp3"},
  };
  const TagState state = V2Only();
  for (const Case& c : cases) {
    TForm1 form(state, c.path);
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), c.title) << c.path;
  }
}

TEST(ViewerWindow, BorderColoursAndFont) {
  const TagState state = BothTags();
  TForm1 form(state, "/x.mp3");
  QPlainTextEdit& memo = *form.Memo1;
  EXPECT_EQ(memo.frameShape(), QFrame::Panel);
  EXPECT_EQ(memo.frameShadow(), QFrame::Sunken);
  EXPECT_EQ(memo.frameWidth(), 1) << "a single border";
  const QPalette tips = QToolTip::palette();
  EXPECT_EQ(memo.palette().color(QPalette::Base), tips.color(QPalette::ToolTipBase));
  EXPECT_EQ(memo.palette().color(QPalette::Text), tips.color(QPalette::ToolTipText));
  EXPECT_EQ(form.font().pointSize(), 8);
  EXPECT_EQ(memo.font(), form.font()) << "the text is measured in the font it is shown in";
}

// Tag bytes and path bytes that could break or add lines.
TEST(ViewerWindow, MemoHoldsExactlyTheReportLines) {
  struct Case {
    const char* what;
    TagState state;
    std::string path;
  };
  TagState controls = BothTags();
  controls.Title = "lone\rCR and lone\nLF and\ttab";
  controls.Composer = "two\r\nlines";
  controls.URL = std::string("zero\0after", 10);
  TagState separators = V2Only();
  separators.Title = "\xA9 \x80 \x9A";
  std::vector<Case> cases = {
      {"both tags", BothTags(), "/music/song.mp3"},
      {"control characters", controls, "/music/song.mp3"},
      {"Windows-1250 bytes", separators, "/music/song.mp3"},
      {"UTF-8 path with separators", V2Only(), "/m/a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xEF\xB7\x90.mp3"},
      {"invalid UTF-8 path", V2Only(), "/m/\xFF\xFE.mp3"},
  };
  for (const Case& c : cases) {
    TForm1 form(c.state, c.path);
    const std::vector<std::string> report = ShownLines(c.state, c.path);
    const std::vector<std::string> memo = MemoLines(form);
    EXPECT_EQ(memo, report) << c.what;
    // No character the layout takes as a line break.
    for (QChar ch : form.Memo1->toPlainText()) {
      EXPECT_FALSE(ch.unicode() == 0x2028 || ch.unicode() == 0x2029) << c.what;
      EXPECT_FALSE(ch.unicode() >= 0xFDD0 && ch.unicode() <= 0xFDEF) << c.what;
      EXPECT_FALSE(ch.unicode() < 0x20 && ch != u'\n') << c.what;
    }
  }
}

TEST(ViewerWindow, EveryLineFitsWithoutScrolling) {
  TagState wide = BothTags();
  wide.Title = std::string(40, 'W') + "\xC8\xE8";
  TagState many_pieces = V2Only();
  for (int i = 0; i < 40; ++i) many_pieces.Comment += "piece " + std::to_string(i) + "\r\n";
  TagState marks = V2Only();
  marks.Title = "\t\x01\x1B[2J\x7F";
  struct Case {
    const char* what;
    TagState state;
  } cases[] = {{"both tags", BothTags()}, {"one wide title", wide},
               {"many comment lines", many_pieces}, {"control pictures", marks}};
  for (Case& c : cases) {
    TForm1 form(c.state, "/music/song.mp3");
    ExpectEveryLineFits(form, c.what);
  }
}

// The widest line sets the width wherever it stands: first, amid, or late.
TEST(ViewerWindow, WidthFollowsTheWidestLineWhereverItIs) {
  const std::string widest(90, 'M');
  TagState first = V2Only();
  TagState middle = V2Only();
  for (int i = 0; i < 30; ++i) middle.Comment += (i == 15 ? widest : "x") + "\r\n";
  TagState late = V2Only();
  late.Track = widest;
  TagState tabs = V2Only();
  tabs.Title = "Tab\there\t\t" + widest;
  struct Case {
    const char* what;
    TagState state;
    std::string path;
    std::string line;
  } cases[] = {
      {"the path, first", first, "/" + widest, "/" + widest},
      {"a comment line amid the rest", middle, "/x.mp3", std::string(23, ' ') + widest},
      {"the track, last of the fields", late, "/x.mp3", std::string(11, ' ') + "Track: " + widest},
      {"a title with tabs, one arrow each", tabs, "/x.mp3",
       std::string(14, ' ') + "Title: Tab" + kTabArrow + "here" + kTabArrow + kTabArrow + widest},
  };
  for (Case& c : cases) {
    TForm1 form(c.state, c.path);
    const int text = LaidOut(form.font(), QString::fromStdString(c.line)).Width();
    EXPECT_EQ(form.OuterWidth(), text + 2 * Overhead(form)) << c.what;
    ExpectEveryLineFits(form, c.what);
  }
}

// The window manager minimises it as it minimises any window: the viewer
// has its taskbar entry to come back from.
TEST(ViewerWindow, AMinimiseStays) {
  const TagState state = BothTags();
  TForm1 form(state, "/x.mp3");
  ShowAndSettle(form);
  form.setWindowState(form.windowState() | Qt::WindowMinimized);
  // Whatever a minimise might set off has run once the queue is empty.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.isMinimized());
}

TEST(ViewerWindow, DoubleClickOnTheTextClosesTheWindow) {
  const TagState state = BothTags();
  TForm1 form(state, "/x.mp3");
  ShowAndSettle(form);
  QTimer::singleShot(0, &form, [&form] {
    QTest::mouseDClick(form.Memo1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  });
  // Ends the loop should the window stay open; gone with this test.
  constexpr int kStillOpen = 7;
  QTimer still_open;
  still_open.setSingleShot(true);
  QObject::connect(&still_open, &QTimer::timeout, [] { QCoreApplication::exit(kStillOpen); });
  still_open.start(5000);
  EXPECT_EQ(QCoreApplication::exec(), 0) << "closing it ends the event loop";
  EXPECT_FALSE(form.isVisible());
}

// While the viewer runs, Form1 is its window and the only one shown; once
// it is closed and gone, Form1 names nothing.
TEST(ViewerWindow, FormIsTheOneWindowWhileTheViewerRuns) {
  const TagState state = V2Only();
  TForm1* running = nullptr;
  QList<QWidget*> shown;
  QString caption;
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (Form1 == nullptr || !Form1->isVisible()) return;
    look.stop();
    running = Form1;
    caption = Form1->windowTitle();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible()) shown.append(widget);
    }
    Form1->close();
  });
  look.start();
  // Ends the loop should the window never show or never close.
  QTimer still_open;
  still_open.setSingleShot(true);
  QObject::connect(&still_open, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  still_open.start(5000);
  static char name[] = "vorlane";
  QtDesktop desktop(name);
  desktop.RunViewer(state, "/x.mp3");
  EXPECT_TRUE(still_open.isActive()) << "the viewer did not end by closing its window";
  ASSERT_NE(running, nullptr) << "Form1 was never the window shown";
  EXPECT_EQ(caption, QStringLiteral("Vorlane   v" VORLANE_VERSION));
  EXPECT_EQ(shown, QList<QWidget*>{running});
  EXPECT_EQ(Form1, nullptr);
}

}  // namespace
}  // namespace vorlane
