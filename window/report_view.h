// SPDX-License-Identifier: MIT
// The read-only text view the report is shown in. It draws a tab as a
// visible symbol, so that every line is as wide as the sizing rule measured
// it; what it hands on, a copy and the text an assistive technology reads,
// is the report's own characters, tabs and no-break spaces included.
#pragma once

#include <QPlainTextEdit>
#include <QString>

#include "report/text_view.h"

namespace vorlane {

class ReportView final : public QPlainTextEdit {
 public:
  explicit ReportView(QWidget* parent);

  void SetReport(const MemoryTextView& report);
  // The report's characters from `start` to `end` (text positions).
  QString ExactText(int start, int end) const;

 protected:
  QMimeData* createMimeDataFromSelection() const override;

 private:
  QString report_;
};

}  // namespace vorlane
