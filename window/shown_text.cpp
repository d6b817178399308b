// SPDX-License-Identifier: MIT
#include "window/shown_text.h"

#include <QStringList>
#include <string>
#include <vector>

#include "report/display_text.h"

namespace vorlane {

std::string_view FileNamePart(std::string_view path) {
  const std::size_t cut = path.find_last_of('/');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

QString FileNameText(std::string_view name) {
  const std::string shown = DisplayFileName(name);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

namespace {

QString JoinLines(const std::vector<std::string>& lines) {
  QStringList shown;
  for (const std::string& line : lines) {
    shown.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  }
  return shown.join(QChar(u'\n'));
}

}  // namespace

QString MemoText(const MemoryTextView& view) {
  return JoinLines(DisplayLines(view, TabDisplay::Keep));
}

QString MessageText(std::string_view text) { return JoinLines(DisplayMessageLines(text)); }

}  // namespace vorlane
