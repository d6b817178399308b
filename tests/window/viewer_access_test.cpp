// SPDX-License-Identifier: MIT
// The viewer for keyboard and screen-reader users, under a changing theme,
// and with glyphs from a taller fallback font.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>
#include <QToolTip>

#include "tests/window/viewer_fixtures.h"
#include "window/Unit1.h"
#include "window/text_measure.h"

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

TEST(ViewerKeyboard, ADropChangesNothing) {
  const TagState state = BothTags();
  TForm1 form(state, "/x.mp3");
  ShowAndSettle(form);
  const QString before = form.Memo1->toPlainText();
  QMimeData dropped;
  dropped.setText(QStringLiteral("dropped"));
  QWidget* target = form.Memo1->viewport();
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(form.Memo1->toPlainText(), before);
}

// What an assistive technology reads, and that it cannot edit.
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

// A screen reader and a copy get every character the window shows: a tag
// byte 0xA0 is a no-break space in Windows-1250, not a plain one.
TEST(ViewerScreenReader, ReadAndCopiedTextKeepEveryCharacter) {
  TagState state = BothTags();
  state.Title = "no\xA0" "break";
  state.Composer = "\xA0" "lead and trail\xA0";
  QStringList lines;
  for (const std::string& line : ReportLines(state, "/x.mp3")) lines.append(QString::fromStdString(line));
  const QString report = lines.join(QChar(u'\n'));
  ASSERT_TRUE(report.contains(QStringLiteral("no\u00A0break")));
  TForm1 form(state, "/x.mp3");
  ShowAndSettle(form);
  QAccessibleTextInterface* reading = QAccessible::queryAccessibleInterface(form.Memo1)->textInterface();
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(reading->text(0, reading->characterCount()), report);
  const int at = static_cast<int>(report.indexOf(QChar(0xA0)));
  EXPECT_EQ(reading->text(at, at + 1), QString(QChar(0xA0)));
  form.Memo1->setFocus();
  QApplication::clipboard()->clear();
  QTest::keyClick(form.Memo1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form.Memo1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), report);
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
  const int line = TextHeight(form.font(), QStringLiteral("Wj"));
  ASSERT_GT(TextHeight(form.font(), cjk), line)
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
