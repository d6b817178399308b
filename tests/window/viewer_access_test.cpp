// SPDX-License-Identifier: MIT
// The viewer for keyboard and screen-reader users, under a changing theme,
// and with glyphs from a taller fallback font.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <utility>

#include "tests/window/viewer_fixtures.h"
#include "window/Unit1.h"

namespace vorlane {
namespace {

using namespace test;

// Runs the event loop until the window closes; 7 when it never does.
int RunUntilClosed(TForm1& form, const std::function<void()>& act) {
  QTimer::singleShot(0, &form, act);
  QTimer still_open;
  still_open.setSingleShot(true);
  QObject::connect(&still_open, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  still_open.start(5000);
  return QCoreApplication::exec();
}

TEST(ViewerKeyboard, TheTextHasTheFocusAndEscapeCloses) {
  const TagState state = BothTags();
  TForm1 form(state, "/x.mp3");
  ShowAndSettle(form);
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(QApplication::focusWidget(), form.Memo1);
  EXPECT_EQ(RunUntilClosed(form, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }), 0);
  EXPECT_FALSE(form.isVisible());
}

// The text cannot be edited, as a user tries it: typed over, deleted or
// pasted into with the keyboard, or a text dropped on it. What an assistive
// technology is told of it is ViewerScreenReader's.
TEST(ViewerKeyboard, NothingTypedPastedOrDroppedChangesTheText) {
  const TagState state = BothTags();
  TForm1 form(state, "/x.mp3");
  ShowAndSettle(form);
  const QString before = form.Memo1->toPlainText();
  form.Memo1->setFocus();
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  QTest::keyClick(form.Memo1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(form.Memo1, "typed");
  QTest::keyClick(form.Memo1, Qt::Key_Delete);
  QTest::keyClick(form.Memo1, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.Memo1->toPlainText(), before) << "typed, deleted or pasted";

  QMimeData dropped;
  dropped.setText(QStringLiteral("dropped"));
  QWidget* target = form.Memo1->viewport();
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(form.Memo1->toPlainText(), before) << "dropped";
}

// A tab drawn as an arrow still breaks words: Ctrl+Left and Ctrl+Right stop,
// and Ctrl+Shift+Right selects, where they do in a plain editor holding the
// report's tabs; the selection copies as the tag has it.
TEST(ViewerKeyboard, WordMovesBreakAtTabs) {
  TagState state = V2Only();
  state.Title = "Tab\there\tand";
  const QString report = ReportText(state, "/x.mp3");
  const int title = static_cast<int>(report.indexOf(QStringLiteral("Tab\t")));
  ASSERT_GT(title, 0);
  ASSERT_EQ(report.at(title + 12), QChar(u'\n')) << "the title ends its line";
  struct Case {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    int from;
    std::vector<int> stops;  // after each press, from the title's start
  } cases[] = {
      {"Ctrl+Right", Qt::ControlModifier, Qt::Key_Right, 0, {4, 9, 12, 13}},
      {"Ctrl+Left", Qt::ControlModifier, Qt::Key_Left, 12, {9, 4, 0}},
      {"Ctrl+Shift+Right", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Right, 0, {4, 9}},
  };
  TForm1 form(state, "/x.mp3");
  ShowAndSettle(form);
  ReportView& view = *form.Memo1;
  view.setFocus();
  for (const Case& c : cases) {
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(title + c.from);
    view.setTextCursor(cursor);
    for (const int stop : c.stops) {
      QTest::keyClick(&view, c.key, c.modifiers);
      EXPECT_EQ(view.textCursor().position() - title, stop) << c.what;
    }
    if (c.modifiers & Qt::ShiftModifier) {
      EXPECT_EQ(view.textCursor().anchor(), title) << c.what;
      QApplication::clipboard()->clear();
      QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
      EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Tab\there\t")) << c.what;
    }
  }

  // From anywhere, over line ends too, each word key goes where it goes in
  // a plain editor with the tabs in it.
  QPlainTextEdit plain;
  plain.setPlainText(report);
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_Right, Qt::ControlModifier},
      {Qt::Key_Left, Qt::ControlModifier},
      {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier},
      {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier},
  };
  for (int from = 0; from <= report.size(); ++from) {
    for (const auto& [key, modifiers] : keys) {
      for (QPlainTextEdit* editor : {static_cast<QPlainTextEdit*>(&view), &plain}) {
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(from);
        editor->setTextCursor(cursor);
        QTest::keyClick(editor, key, modifiers);
      }
      EXPECT_EQ(view.textCursor().position(), plain.textCursor().position()) << "from " << from;
      EXPECT_EQ(view.textCursor().anchor(), plain.textCursor().anchor()) << "from " << from;
    }
  }
}

// What an assistive technology reads, and that it cannot edit: a read-only
// text with no editing interface (what typing does is ViewerKeyboard's).
TEST(ViewerScreenReader, TheTextIsNamedReadableAndNotEditable) {
  const TagState state = BothTags();
  TForm1 form(state, "/music/song.mp3");
  ShowAndSettle(form);
  QAccessibleInterface* text = QAccessible::queryAccessibleInterface(form.Memo1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("ID3 tags of song.mp3"));
  EXPECT_TRUE(text->state().readOnly);
  EXPECT_TRUE(text->state().focusable);
  EXPECT_EQ(text->editableTextInterface(), nullptr);
  QAccessibleTextInterface* reading = text->textInterface();
  ASSERT_NE(reading, nullptr);
  const QString shown = form.Memo1->toPlainText();
  EXPECT_EQ(reading->characterCount(), shown.size());
  EXPECT_EQ(reading->text(0, reading->characterCount()), shown);
  reading->setSelection(0, 1, 7);
  EXPECT_EQ(form.Memo1->textCursor().selectedText(), shown.mid(1, 6));
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Vorlane   v" VORLANE_VERSION));
}

// A screen reader and a copy get the tag's own characters: a byte 0xA0 is a
// no-break space in Windows-1250, not a plain one, and a tab drawn as a
// symbol is still a tab.
TEST(ViewerScreenReader, ReadAndCopiedTextKeepEveryCharacter) {
  struct Case {
    const char* what;
    std::string title;
    QChar kept;
  } cases[] = {
      {"no-break space", "no\xA0" "break", QChar(0xA0)},
      {"tab", "tab\tbed", QChar(u'\t')},
  };
  for (const Case& c : cases) {
    TagState state = BothTags();
    state.Title = c.title;
    state.Composer = c.title + " and " + c.title;
    const QString report = ReportText(state, "/x.mp3");
    ASSERT_TRUE(report.contains(c.kept)) << c.what;
    TForm1 form(state, "/x.mp3");
    ShowAndSettle(form);
    QAccessibleTextInterface* reading = QAccessible::queryAccessibleInterface(form.Memo1)->textInterface();
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->text(0, reading->characterCount()), report) << c.what;
    const int at = static_cast<int>(report.indexOf(c.kept));
    EXPECT_EQ(reading->text(at, at + 1), QString(c.kept)) << c.what;
    // Its box is as wide as what is drawn for it.
    QTextCursor left(form.Memo1->document());
    left.setPosition(at);
    QTextCursor right = left;
    right.setPosition(at + 1);
    const int drawn = form.Memo1->cursorRect(right).left() - form.Memo1->cursorRect(left).left();
    EXPECT_GT(drawn, 0) << c.what;
    EXPECT_NEAR(reading->characterRect(at).width(), drawn, 1) << c.what;
    form.Memo1->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(form.Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.Memo1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), report) << c.what;
  }
}

// A screen reader speaks a line as far as the attribute run at its start
// reaches: every run is a whole line, never an empty one.
TEST(ViewerScreenReader, EveryAttributeRunIsTheWholeLine) {
  const TagState state = BothTags();
  TForm1 form(state, "/music/sample.mp3");
  ShowAndSettle(form);
  QAccessibleTextInterface* reading = QAccessible::queryAccessibleInterface(form.Memo1)->textInterface();
  ASSERT_NE(reading, nullptr);
  const int count = reading->characterCount();
  for (int offset = 0; offset <= count; ++offset) {
    int start = -1;
    int end = -1;
    reading->attributes(offset, &start, &end);
    ASSERT_LT(start, end) << "empty run at " << offset;
    EXPECT_LE(start, std::min(offset, count - 1)) << offset;
    EXPECT_GT(end, std::min(offset, count - 1)) << offset;
    const QString run = reading->text(start, end);
    EXPECT_EQ(run.count(QChar(u'\n')), run.endsWith(QChar(u'\n')) ? 1 : 0) << "one line at " << offset;
    EXPECT_TRUE(start == 0 || reading->text(start - 1, start) == QStringLiteral("\n")) << offset;
  }
}

// Scrolling a range into view leaves the caret where the user put it.
TEST(ViewerScreenReader, ScrollingToARangeKeepsTheCaret) {
  TagState state = BothTags();
  for (int i = 0; i < 200; ++i) state.Comment += "\r\nline " + std::to_string(i);
  TForm1 form(state, "/x.mp3");
  ShowAndSettle(form);
  ASSERT_GT(form.Memo1->verticalScrollBar()->maximum(), 0) << "a report taller than the screen";
  QAccessibleTextInterface* reading = QAccessible::queryAccessibleInterface(form.Memo1)->textInterface();
  const int caret = reading->cursorPosition();
  const int last = reading->characterCount();
  reading->scrollToSubstring(last - 3, last);
  EXPECT_GT(form.Memo1->verticalScrollBar()->value(), 0);
  EXPECT_EQ(reading->cursorPosition(), caret);
}

TEST(ViewerTheme, TooltipColoursFollowAPaletteChange) {
  const TagState state = BothTags();
  TForm1 form(state, "/x.mp3");
  ShowAndSettle(form);
  const QPalette app_before = QApplication::palette();
  const QPalette tips_before = QToolTip::palette();
  QPalette tips = tips_before;
  tips.setColor(QPalette::ToolTipBase, QColor(0x20, 0x30, 0x40));
  tips.setColor(QPalette::ToolTipText, QColor(0xF0, 0xE0, 0xD0));
  QToolTip::setPalette(tips);
  QPalette app = app_before;
  app.setColor(QPalette::Base, Qt::darkGray);
  app.setColor(QPalette::Text, Qt::white);
  QApplication::setPalette(app);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.Memo1->palette().color(QPalette::Base), QColor(0x20, 0x30, 0x40));
  EXPECT_EQ(form.Memo1->palette().color(QPalette::Text), QColor(0xF0, 0xE0, 0xD0));
  QToolTip::setPalette(tips_before);
  QApplication::setPalette(app_before);
}

// Where the desktop gave Qt no tooltip colours (a GTK theme), Qt's light
// yellow is not taken on a dark desktop: its window colours are.
TEST(ViewerTheme, ADarkDesktopWithoutTooltipColoursGivesADarkView) {
  const QPalette app_before = QApplication::palette();
  const QPalette tips_before = QToolTip::palette();
  ASSERT_EQ(tips_before.color(QPalette::ToolTipBase), QColor(255, 255, 220)) << "Qt's own tooltip colour";
  struct Case {
    const char* what;
    QColor window, window_text, base, text;
  } cases[] = {
      {"dark", QColor(0x32, 0x32, 0x32), QColor(0xF0, 0xF0, 0xF0), QColor(0x32, 0x32, 0x32), QColor(0xF0, 0xF0, 0xF0)},
      {"light", QColor(0xEF, 0xEF, 0xEF), Qt::black, QColor(255, 255, 220), Qt::black},
  };
  for (const Case& c : cases) {
    QPalette app = app_before;
    app.setColor(QPalette::Window, c.window);
    app.setColor(QPalette::WindowText, c.window_text);
    QApplication::setPalette(app);
    QToolTip::setPalette(tips_before);
    const TagState state = BothTags();
    TForm1 form(state, "/x.mp3");
    EXPECT_EQ(form.Memo1->palette().color(QPalette::Base), c.base) << c.what;
    EXPECT_EQ(form.Memo1->palette().color(QPalette::Text), c.text) << c.what;
  }
  QApplication::setPalette(app_before);
}

// A CJK file name split over lines: its glyphs come from a fallback font
// taller than the window's, yet every line is one "Wj" line high.
TEST(ViewerLineHeight, FallbackFontLinesKeepTheLineHeight) {
  const QString cjk = QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
  TagState state = BothTags();
  const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
  state.Comment = "x\r\n" + name + "\r\n" + name;
  TForm1 form(state, "/music/" + name + "\r\n" + name + ".mp3");
  const int line = LineHeight(form);
  ASSERT_GT(LaidOut(form.font(), cjk).Height(), line)
      << "no taller fallback font for CJK text is installed (fonts-noto-cjk)";
  ShowAndSettle(form);
  QAbstractTextDocumentLayout* layout = form.Memo1->document()->documentLayout();
  for (QTextBlock b = form.Memo1->document()->begin(); b.isValid(); b = b.next()) {
    const qreal margin = b.next().isValid() ? 0 : form.Memo1->document()->documentMargin();
    EXPECT_EQ(layout->blockBoundingRect(b).height(), line + margin) << b.text().toStdString();
  }
  ExpectEveryLineFits(form, "CJK lines");
}

}  // namespace
}  // namespace vorlane
