// SPDX-License-Identifier: MIT
#include "window/shown_text.h"

#include <QStringList>
#include <string>

#include "report/display_text.h"

namespace vorlane {

// Splits the text into lines with DisplayMessageLines and joins them with single line feeds, so no
// break follows the last line.
QString MessageText(std::string_view text) {
  QStringList shown;
  for (const std::string& line : DisplayMessageLines(text)) {
    shown.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  }
  return shown.join(QChar(u'\n'));
}

}  // namespace vorlane
