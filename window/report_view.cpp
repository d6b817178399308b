// SPDX-License-Identifier: MIT
#include "window/report_view.h"

#include <QMimeData>

namespace vorlane {

QString ExactText(const QTextCursor& selection) {
  QString text = selection.selectedText();
  // The report holds no separator of its own (see MemoText): each one here
  // is the end of a line.
  text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
  return text;
}

QMimeData* ReportView::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(ExactText(textCursor()));
  return data;
}

}  // namespace vorlane
