// SPDX-License-Identifier: MIT
// Tag states, and what the viewer window's tests look at, shared by them.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <cmath>
#include <string>
#include <vector>

#include "report/build_report.h"
#include "report/display_text.h"
#include "tests/tag_bytes.h"
#include "window/Unit1.h"

namespace vorlane::test {

using fixtures::V1Fields;
using fixtures::V1Record;

inline TagState BothTags() {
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

inline TagState V2Only() {
  TagState s;
  s.HasV2 = true;
  s.Title = "Title";
  return s;
}

// The report's lines with their own characters, tabs kept.
inline std::vector<std::string> ReportLines(const TagState& state, const std::string& path) {
  TextView view;
  BuildReport(view, state, path);
  return DisplayLines(view, TabDisplay::Keep);
}

// The same as a QString, lines joined by '\n' as the text view holds them.
inline QString ReportText(const TagState& state, const std::string& path) {
  QStringList lines;
  for (const std::string& line : ReportLines(state, path)) lines.append(QString::fromStdString(line));
  return lines.join(QChar(u'\n'));
}

// What the window shows for a tab: an arrow, one character.
inline constexpr char kTabArrow[] = "\xE2\x86\x92";

// The report's lines as the window shows them.
inline std::vector<std::string> ShownLines(const TagState& state, const std::string& path) {
  std::vector<std::string> lines = ReportLines(state, path);
  for (std::string& line : lines) {
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', tab)) {
      line.replace(tab, 1, kTabArrow);
    }
  }
  return lines;
}

inline std::vector<std::string> MemoLines(const TForm1& form) {
  std::vector<std::string> lines;
  for (QTextBlock b = form.Memo1->document()->begin(); b.isValid(); b = b.next()) {
    lines.push_back(b.text().toStdString());
  }
  return lines;
}

// The window's own margin: what the window is wider than the text's room.
inline int Overhead(const TForm1& form) { return form.OuterWidth() - form.MemoClientWidth(); }

// The sizing rule's frame: the text view's border and margin on one side.
inline int RuleFrame(const TForm1& form) {
  return form.Memo1->frameWidth() + static_cast<int>(form.Memo1->document()->documentMargin());
}

// One line of text laid out on its own as the view lays its lines out,
// leading included, whatever fonts its glyphs come from.
struct LaidOut {
  LaidOut(const QFont& font, const QString& text) : layout(text, font) {
    layout.beginLayout();
    line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
  }
  int Width() const { return static_cast<int>(std::ceil(line.naturalTextWidth())); }
  int Height() const { return static_cast<int>(std::ceil(line.height())); }
  QTextLayout layout;
  QTextLine line;
};

inline int LineHeight(const TForm1& form) { return LaidOut(form.font(), QStringLiteral("Wj")).Height(); }

// Shows the form and lets it lay out, as the event loop would.
inline void ShowAndSettle(TForm1& form) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QCoreApplication::processEvents();
}

// Every line is shown in full: nothing to scroll, no line wider than the room.
inline void ExpectEveryLineFits(TForm1& form, const char* what) {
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
  const int line = LineHeight(form);
  EXPECT_LE(box.bottom(), memo.viewport()->height()) << what;
  EXPECT_LT(memo.viewport()->height() - box.bottom(), line + 2 * RuleFrame(form)) << what;
}

}  // namespace vorlane::test
