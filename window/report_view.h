// SPDX-License-Identifier: MIT
// The text view the report is shown in. What it hands on, a copy and the
// text an assistive technology reads, keeps every character it shows: Qt's
// plain text turns a no-break space (a tag byte 0xA0) into a plain one.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>

namespace vorlane {

// The characters between the cursor's anchor and position, lines ending in '\n'.
QString ExactText(const QTextCursor& selection);

class ReportView final : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace vorlane
