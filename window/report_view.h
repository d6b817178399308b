// SPDX-License-Identifier: MIT
// The read-only text view the report is shown in. It draws a tab as an
// arrow one character wide, so that every line is as wide as the sizing rule
// measured it, and moves by words over the report's own characters, where a
// tab breaks words; what it hands on, a copy and the text an assistive
// technology reads, is those characters, tabs and no-break spaces included.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <string_view>

#include "scan/zajed.h"

namespace vorlane {

class ReportView final : public QPlainTextEdit {
 public:
  explicit ReportView(QWidget* parent);

  // Shows the report of the tags in `state` for the file at `path`.
  void SetReport(const TagState& state, std::string_view path);
  // The report's characters from `start` to `end` (text positions).
  QString ExactText(int start, int end) const;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Where a word move from `position` stops, to the right or to the left.
  int WordStop(int position, bool right) const;

  QString report_;
};

}  // namespace vorlane
