// SPDX-License-Identifier: MIT
#include "window/read_only_text_accessible.h"

#include <QAccessibleWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "window/report_view.h"

namespace vorlane {
namespace {

// Answers from the widget's live cursor and document and keeps no copy of either. Offsets handed
// in by a client go through Bound, since QTextCursor does not move to a position outside the
// document.
class ReadOnlyTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReadOnlyTextAccessible(QPlainTextEdit* edit)
      : QAccessibleWidget(edit, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast must come before the pointer turns into void*: the text interface is the second
    // base, so its address differs from that of the object.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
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
    const QTextCursor cursor = Edit()->textCursor();
    if (index == 0 && cursor.hasSelection()) {
      *start = cursor.selectionStart();
      *end = cursor.selectionEnd();
    }
  }
  int selectionCount() const override { return Edit()->textCursor().hasSelection() ? 1 : 0; }
  // The widget's cursor holds one selection at most, so adding one replaces what was selected;
  // index 0 is the only valid one.
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index != 0) return;
    QTextCursor cursor = Edit()->textCursor();
    cursor.clearSelection();
    Edit()->setTextCursor(cursor);
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    QTextCursor cursor = At(start);
    // The anchor stays at start and the caret goes to end, so a start beyond end selects
    // backwards.
    cursor.setPosition(Bound(end), QTextCursor::KeepAnchor);
    Edit()->setTextCursor(cursor);
  }

  int cursorPosition() const override { return Edit()->textCursor().position(); }
  void setCursorPosition(int position) override { Edit()->setTextCursor(At(position)); }

  // Declaring the two-offset text below would hide the base's overload, so it is passed on here.
  QString text(QAccessible::Text kind) const override { return QAccessibleWidget::text(kind); }
  QString text(int start, int end) const override {
    // Clamped before the comparison: with five characters, 3 to 99 becomes 3 to 5 and gives the
    // last two.
    start = Bound(start);
    end = Bound(end);
    if (end <= start) return {};
    QTextCursor range = At(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    return ExactText(range);
  }
  // Qt counts the final paragraph separator too: "abc" counts 4 and gives 3, an empty document 0.
  int characterCount() const override { return Edit()->document()->characterCount() - 1; }

  QRect characterRect(int offset) const override {
    const QTextCursor cursor = At(offset);
    QRect box = Edit()->cursorRect(cursor);
    const QTextBlock block = cursor.block();
    const int in_block = cursor.position() - block.position();
    // A block's length includes its separator: "abc" has length 4, so offsets 0 to 2 have a
    // character to measure, and offset 3 keeps the caret's own width.
    if (in_block < block.length() - 1) {
      box.setWidth(Edit()->fontMetrics().horizontalAdvance(block.text().at(in_block)));
    }
    return box.translated(Edit()->viewport()->mapToGlobal(QPoint(0, 0)));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Edit()->viewport()->mapFromGlobal(point);
    // Checked first, as cursorForPosition gives the nearest position even for a point outside.
    if (!Edit()->viewport()->rect().contains(local)) return -1;
    return Edit()->cursorForPosition(local).position();
  }
  void scrollToSubstring(int start, int end) override {
    // End first, start second: where both do not fit, the start is what remains in view. The caret
    // is left at start with nothing selected.
    QTextCursor cursor = At(end);
    Edit()->setTextCursor(cursor);
    Edit()->ensureCursorVisible();
    cursor.setPosition(Bound(start));
    Edit()->setTextCursor(cursor);
    Edit()->ensureCursorVisible();
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = Bound(offset);
    return {};
  }

 private:
  QPlainTextEdit* Edit() const { return static_cast<QPlainTextEdit*>(widget()); }
  int Bound(int offset) const { return std::clamp(offset, 0, characterCount()); }
  QTextCursor At(int offset) const {
    QTextCursor cursor(Edit()->document());
    cursor.setPosition(Bound(offset));
    return cursor;
  }
};

}  // namespace

// Registered before anything asks, it is the one the view is known by: Qt
// asks its own factories only for objects it has no interface of.
void DescribeAsReadOnlyText(QPlainTextEdit& edit) {
  // Qt's accessibility cache takes ownership of the interface, so it is not deleted here.
  QAccessible::registerAccessibleInterface(new ReadOnlyTextAccessible(&edit));
}

}  // namespace vorlane
