// SPDX-License-Identifier: MIT
#include "window/report_view.h"

#include <sys/mman.h>

#include <QAccessibleWidget>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <cstddef>
#include <new>
#include <string>

#include "report/build_report.h"
#include "report/display_text.h"

namespace vorlane {
namespace {

// Drawn for a tab: one character wide, as it was measured. An arrow, as
// word processors mark a tab: nearly every desktop face has one (Control
// Pictures' U+2409 few do, and at 8 points it is a dot or a box), and no
// Windows-1250 tag byte stands for it.
constexpr QChar kShownTab(0x2192);

// What Qt's text document takes for a report, about 610 bytes a line and a
// few a character as measured, with a quarter to spare.
constexpr std::size_t kDocumentBytesPerLine = 768;
constexpr std::size_t kDocumentBytesPerByte = 16;

// Qt's text document does not survive an allocation that fails: it crashes
// inside. The room it will take is asked for first, and given back, so a
// report too large for the limits on memory fails as any allocation does.
void HaveRoomFor(const std::string& lines) {
  const std::size_t size = static_cast<std::size_t>(std::ranges::count(lines, '\n') + 1) * kDocumentBytesPerLine +
                           lines.size() * kDocumentBytesPerByte;
  // Counted against the limits on address space and on data alike, and
  // never touched: it takes no memory.
  void* room = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) throw std::bad_alloc();
  ::munmap(room, size);
}

// The keys that move by words, and which way and how each moves.
struct WordKey {
  QKeySequence::StandardKey key;
  bool right;
  QTextCursor::MoveMode mode;
};
constexpr WordKey kWordKeys[] = {
    {QKeySequence::MoveToNextWord, true, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToPreviousWord, false, QTextCursor::MoveAnchor},
    {QKeySequence::SelectNextWord, true, QTextCursor::KeepAnchor},
    {QKeySequence::SelectPreviousWord, false, QTextCursor::KeepAnchor},
};

// What assistive technologies get: Qt's interface for a plain-text view is
// not public, and the one it uses offers insertText and deleteText whether
// or not the view is read-only. This one reads and selects, never edits.
class ReadOnlyTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReadOnlyTextAccessible(ReportView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }

  // The text is the view's own, so the scroll bars are no children of it.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    const QTextCursor cursor = View()->textCursor();
    if (index == 0 && cursor.hasSelection()) {
      *start = cursor.selectionStart();
      *end = cursor.selectionEnd();
    }
  }
  int selectionCount() const override { return View()->textCursor().hasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) View()->setTextCursor(At(cursorPosition()));
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    QTextCursor cursor = At(start);
    cursor.setPosition(Bound(end), QTextCursor::KeepAnchor);
    View()->setTextCursor(cursor);
  }
  int cursorPosition() const override { return View()->textCursor().position(); }
  void setCursorPosition(int position) override { View()->setTextCursor(At(position)); }

  QString text(int start, int end) const override { return View()->ExactText(Bound(start), Bound(end)); }
  int characterCount() const override { return View()->document()->characterCount() - 1; }

  QRect characterRect(int offset) const override {
    const QTextCursor cursor = At(offset);
    QRect box = View()->cursorRect(cursor);
    const QTextBlock block = cursor.block();
    const int in_block = cursor.position() - block.position();
    if (in_block < block.length() - 1) {
      box.setWidth(View()->fontMetrics().horizontalAdvance(block.text().at(in_block)));
    }
    return box.translated(View()->viewport()->mapToGlobal(QPoint(0, 0)));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = View()->viewport()->mapFromGlobal(point);
    if (!View()->viewport()->rect().contains(local)) return -1;
    return View()->cursorForPosition(local).position();
  }

  // Brings the range into view as scrolling would; the caret stays where
  // the user left it. The vertical bar counts lines, the horizontal one pixels.
  void scrollToSubstring(int start, int end) override {
    QPlainTextEdit& view = *View();
    const QRect room = view.viewport()->rect();
    const QRect first = view.cursorRect(At(start));
    if (room.contains(first) && room.contains(view.cursorRect(At(end)))) return;
    view.verticalScrollBar()->setValue(At(start).blockNumber());
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + first.left() - room.left());
  }

  // One run per line: a screen reader speaks as far as a run reaches.
  QString attributes(int offset, int* start, int* end) const override {
    const int count = characterCount();
    if (offset == -2) offset = cursorPosition();  // IAccessible2's "at the caret"
    if (offset == -1 || offset == count) offset = count - 1;
    if (offset < 0 || offset > count) {
      *start = *end = -1;
      return {};
    }
    const QTextBlock line = View()->document()->findBlock(offset);
    *start = line.position();
    *end = std::min(line.position() + line.length(), count);
    const QFont font = View()->font();
    const QPalette colours = View()->palette();
    const auto rgb = [](const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); };
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;color:%3;background-color:%4;")
        .arg(QFontInfo(font).family())
        .arg(QFontInfo(font).pointSize())
        .arg(rgb(colours.color(QPalette::Text)), rgb(colours.color(QPalette::Base)));
  }

 private:
  ReportView* View() const { return static_cast<ReportView*>(widget()); }
  int Bound(int offset) const { return std::clamp(offset, 0, characterCount()); }
  QTextCursor At(int offset) const {
    QTextCursor cursor(View()->document());
    cursor.setPosition(Bound(offset));
    return cursor;
  }
};

}  // namespace

ReportView::ReportView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Read-only keeps out typing and paste, not a drop.
  setAcceptDrops(false);
  // Registered before anything asks, it is the one the view is known by.
  QAccessible::registerAccessibleInterface(new ReadOnlyTextAccessible(this));
}

void ReportView::SetReport(const TagState& state, std::string_view path) {
  // Every line ends in '\n'; the last needs none.
  std::string lines;
  AppendShownReport(lines, state, path, TabDisplay::Keep);
  if (!lines.empty()) lines.pop_back();
  HaveRoomFor(lines);
  report_ = QString::fromUtf8(lines.data(), static_cast<qsizetype>(lines.size()));
  QString shown = report_;
  shown.replace(QChar(u'\t'), kShownTab);
  setPlainText(shown);
}

QString ReportView::ExactText(int start, int end) const {
  // Each shown character stands for one of the report's, and each line
  // break for its '\n'.
  return end > start ? report_.mid(start, end - start) : QString();
}

void ReportView::keyPressEvent(QKeyEvent* event) {
  // Qt finds words in the shown text, where the arrow for a tab is part of
  // a word; the report's own line has the tab, which breaks words.
  for (const WordKey& k : kWordKeys) {
    if (event->matches(k.key)) {
      QTextCursor cursor = textCursor();
      cursor.setPosition(WordStop(cursor.position(), k.right), k.mode);
      setTextCursor(cursor);
      event->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

int ReportView::WordStop(int position, bool right) const {
  // As Qt's own word moves: "right" goes backwards in a right-to-left line,
  // and from either end of a line to the next line's start or the last one's end.
  const QTextBlock block = document()->findBlock(position);
  const bool forward = right != (block.textDirection() == Qt::RightToLeft);
  const int at = position - block.position();
  const int end = block.length() - 1;
  if (forward && at == end) return block.next().isValid() ? position + 1 : position;
  if (!forward && at == 0) return block.previous().isValid() ? position - 1 : position;
  QTextLayout line(report_.mid(block.position(), end), font());
  return block.position() + (forward ? line.nextCursorPosition(at, QTextLayout::SkipWords)
                                     : line.previousCursorPosition(at, QTextLayout::SkipWords));
}

QMimeData* ReportView::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  const QTextCursor selection = textCursor();
  data->setText(ExactText(selection.selectionStart(), selection.selectionEnd()));
  return data;
}

}  // namespace vorlane
