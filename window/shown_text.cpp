#include "window/shown_text.h"

#include <string>

#include "report/display_text.h"

namespace vorlane {

std::string_view FileNamePart(std::string_view path) {
#ifdef _WIN32
  const std::size_t cut = path.find_last_of("\\:");
#else
  const std::size_t cut = path.find_last_of('/');
#endif
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

QString FileNameText(std::string_view name) {
  const std::string shown = DisplayFileName(name);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

QString MemoText(const MemoryTextView& view) {
  QString text;
  bool first = true;
  for (const std::string& line : DisplayLines(view, TabDisplay::Visible)) {
    if (!first) text += QChar(u'\n');
    first = false;
    text += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  }
  return text;
}

QString MessageText(std::string_view text) {
  QString shown;
  bool first = true;
  for (std::string_view piece : SplitLines(text)) {
    if (!first) shown += QChar(u'\n');
    first = false;
    shown += FileNameText(piece);
  }
  return shown;
}

}  // namespace vorlane
