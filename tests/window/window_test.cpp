// SPDX-License-Identifier: MIT
// The viewer window as a user meets it: caption, colours, settings, the
// report's lines, and a size that shows every line without scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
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
#include "window/Unit1.h"
#include "window/qt_desktop.h"
#include "window/shown_text.h"
#include "window/system_metrics.h"
#include "window/text_measure.h"

namespace vorlane {
namespace {

using fixtures::V1Fields;
using fixtures::V1Record;

TagState BothTags() {
  TagState s;
  const std::string v1 = V1Record({.title = "Zlutoucky kun", .artist = "Artist", .album = "Album",
                                   .year = "2026", .comment = "v1 comment", .genre = 17});
  std::copy(v1.begin(), v1.end(), s.V1Tag.begin());
  s.HasV1 = true;
  s.HasV2 = true;
  s.Title = "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2";  // Windows-1250
  s.Artist = "Artist";
  s.Album = "Album";
  s.Year = "2026";
  s.Genre = "Rock";
  s.Comment = "first\r\nsecond";
  s.Composer = "Composer";
  s.Track = "1/1";
  return s;
}

TagState V2Only() {
  TagState s;
  s.HasV2 = true;
  s.Title = "Title";
  return s;
}

std::vector<std::string> ReportLines(const TagState& state, const std::string& path) {
  MemoryTextView view;
  BuildReport(view, state, path);
  return DisplayLines(view, TabDisplay::Visible);
}

std::vector<std::string> MemoLines(const TForm1& form) {
  std::vector<std::string> lines;
  for (QTextBlock b = form.Memo1->document()->begin(); b.isValid(); b = b.next()) {
    lines.push_back(b.text().toStdString());
  }
  return lines;
}

// The window's own margin: what the window is wider than the text's room.
int Overhead(const TForm1& form) { return form.OuterWidth() - form.MemoClientWidth(); }

// Shows the form and lets it lay out, as the event loop would.
void ShowAndSettle(TForm1& form) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QCoreApplication::processEvents();
}

TEST(ViewerWindow, CaptionTitleAndWindowKind) {
  const TagState state = BothTags();
  TForm1 form(state, "/music/sub dir/song.mp3");
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorlane   v2.0"));
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("song.mp3"));
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the window is not resizable";
  EXPECT_TRUE(form.testAttribute(Qt::WA_QuitOnClose));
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

TEST(ViewerWindow, MemoSettingsAndTooltipColours) {
  const TagState state = BothTags();
  TForm1 form(state, "/x.mp3");
  QPlainTextEdit& memo = *form.Memo1;
  EXPECT_TRUE(memo.isReadOnly());
  EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo.frameShape(), QFrame::Panel);
  EXPECT_EQ(memo.frameShadow(), QFrame::Sunken);
  EXPECT_EQ(memo.frameWidth(), kMemoBorderWidth);
  EXPECT_TRUE(memo.textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_TRUE(memo.textInteractionFlags() & Qt::TextSelectableByKeyboard);
  EXPECT_FALSE(memo.textInteractionFlags() & Qt::TextEditable);
  const QPalette tips = QToolTip::palette();
  EXPECT_EQ(memo.palette().color(QPalette::Base), tips.color(QPalette::ToolTipBase));
  EXPECT_EQ(memo.palette().color(QPalette::Text), tips.color(QPalette::ToolTipText));
  EXPECT_NE(tips.color(QPalette::ToolTipBase), tips.color(QPalette::ToolTipText));
  EXPECT_EQ(form.font().pointSize(), 8);
  EXPECT_EQ(memo.font(), form.font()) << "the text is measured in the font it is shown in";
}

TEST(ViewerWindow, TextCanBeCopiedButNotEdited) {
  const TagState state = BothTags();
  TForm1 form(state, "/x.mp3");
  ShowAndSettle(form);
  const QString before = form.Memo1->toPlainText();
  form.Memo1->setFocus();
  QTest::keyClick(form.Memo1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(form.Memo1, "typed");
  QTest::keyClick(form.Memo1, Qt::Key_Delete);
  EXPECT_EQ(form.Memo1->toPlainText(), before);
  QApplication::clipboard()->clear();
  QTest::keyClick(form.Memo1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form.Memo1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), before);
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
    const std::vector<std::string> report = ReportLines(c.state, c.path);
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

// Every line is shown in full: nothing to scroll, no line wider than the room.
void ExpectEveryLineFits(TForm1& form, const char* what) {
  ShowAndSettle(form);
  QPlainTextEdit& memo = *form.Memo1;
  EXPECT_EQ(memo.horizontalScrollBar()->maximum(), 0) << what;
  EXPECT_EQ(memo.verticalScrollBar()->maximum(), 0) << what;
  const qreal margin = memo.document()->documentMargin();
  const int room = memo.viewport()->width() - 2 * static_cast<int>(margin);
  for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
    ASSERT_NE(b.layout(), nullptr);
    ASSERT_EQ(b.layout()->lineCount(), 1) << what;
    EXPECT_LE(b.layout()->lineAt(0).naturalTextWidth(), room) << what << ": " << b.text().toStdString();
  }
  // The last line's bottom is inside the text view, with at most about one
  // line of spare room under it.
  QTextCursor end(memo.document());
  end.movePosition(QTextCursor::End);
  const QRect box = memo.cursorRect(end);
  const int line = TextHeight(form.font(), QStringLiteral("Wj"));
  EXPECT_LE(box.bottom(), memo.viewport()->height()) << what;
  EXPECT_LT(memo.viewport()->height() - box.bottom(), line + 2 * GetSystemMetrics(SM_CYFRAME)) << what;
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
  struct Case {
    const char* what;
    TagState state;
    std::string path;
    std::string line;
  } cases[] = {
      {"the path, first", first, "/" + widest, "/" + widest},
      {"a comment line amid the rest", middle, "/x.mp3", std::string(23, ' ') + widest},
      {"the track, last of the fields", late, "/x.mp3", std::string(11, ' ') + "Track: " + widest},
  };
  for (Case& c : cases) {
    TForm1 form(c.state, c.path);
    const int text = TextWidth(form.font(), QString::fromStdString(c.line));
    EXPECT_EQ(form.OuterWidth(), text + 2 * Overhead(form)) << c.what;
    ExpectEveryLineFits(form, c.what);
  }
}

TEST(ViewerWindow, HeightIsLinesTimesLineHeightPlusFrame) {
  const TagState state = BothTags();
  TForm1 form(state, "/x.mp3");
  const int lines = static_cast<int>(ReportLines(state, "/x.mp3").size());
  const int line = TextHeight(form.font(), QStringLiteral("Wj"));
  EXPECT_EQ(form.OuterHeight(),
            line * lines + GetSystemMetrics(SM_CYCAPTION) + 3 * GetSystemMetrics(SM_CYFRAME) + 1);
}

// Taller than any screen: the height is still the lines' height, unclamped.
TEST(ViewerWindow, ThreeHundredLineReport) {
  TagState state = V2Only();
  for (int i = 0; i < 281; ++i) state.Comment += "line " + std::to_string(i) + "\r\n";
  state.Comment += std::string(70, 'W');
  TForm1 form(state, "/x.mp3");
  ASSERT_EQ(form.Memo1->blockCount(), 301);
  const int line = TextHeight(form.font(), QStringLiteral("Wj"));
  EXPECT_EQ(form.OuterHeight(), line * 301 + 3 * GetSystemMetrics(SM_CYFRAME) + 1);
  const int text = TextWidth(form.font(), QString::fromStdString(std::string(23, ' ') + std::string(70, 'W')));
  EXPECT_EQ(form.OuterWidth(), text + 2 * Overhead(form));
  ExpectEveryLineFits(form, "300 lines");
}

TEST(ViewerWindow, NoClampingOfOurOwnForAVeryWideLine) {
  TagState state = V2Only();
  state.Title = std::string(3000, 'W');
  TForm1 form(state, "/x.mp3");
  const int text = TextWidth(form.font(), QString::fromStdString(std::string(14, ' ') + "Title: " + state.Title));
  EXPECT_GT(text, 10000);
  EXPECT_EQ(form.OuterWidth(), text + 2 * Overhead(form));
}

// No taskbar entry could bring it back: a minimise is undone.
TEST(ViewerWindow, MinimiseIsUndone) {
  const TagState state = BothTags();
  TForm1 form(state, "/x.mp3");
  ShowAndSettle(form);
  form.setWindowState(form.windowState() | Qt::WindowMinimized);
  EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.isMinimized(); }, 2000));
  EXPECT_TRUE(form.isVisible());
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
  EXPECT_EQ(caption, QStringLiteral("Vorlane   v2.0"));
  EXPECT_EQ(shown, QList<QWidget*>{running});
  EXPECT_EQ(Form1, nullptr);
}

}  // namespace
}  // namespace vorlane
