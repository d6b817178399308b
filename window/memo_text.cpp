/*
 * Turns byte strings into QStrings ready to be shown as plain text. Each line first passes through
 * the report's display functions, is then read as UTF-8, and last has the characters Qt would
 * break at swapped one for one by KeepOneLine. MemoText and MessageText put '\n' between lines,
 * with none after the last.
 */
#include "window/memo_text.h"

#include <string>

#include "report/display_text.h"

namespace vorlane {
namespace {

// Characters Qt's text layout takes as line or block breaks; a file name may
// hold them, and they must not add lines.
QString KeepOneLine(QString line) {
  for (QChar& c : line) {
    const char16_t u = c.unicode();
    if (u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1) c = QChar(0xFFFD);
  }
  return line;
}

}  // namespace

std::string_view FileNamePart(std::string_view path) {
#ifdef _WIN32
  // A drive's colon counts as a separator too: "C:a.txt" gives "a.txt".
  const std::size_t cut = path.find_last_of("\\:");
#else
  const std::size_t cut = path.find_last_of('/');
#endif
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

QString FileNameText(std::string_view name) {
  const std::string shown = DisplayFileName(name);
  return KeepOneLine(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
}

QString MemoText(const MemoryTextView& view) {
  QString text;
  bool first = true;
  for (const std::string& line : DisplayLines(view, TabDisplay::Visible)) {
    if (!first) text += QChar(u'\n');
    first = false;
    text += KeepOneLine(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  }
  return text;
}

QString MessageText(std::string_view text) {
  QString shown;
  bool first = true;
  // Split before FileNameText runs, so that each piece is converted on its own.
  for (std::string_view piece : SplitLines(text)) {
    if (!first) shown += QChar(u'\n');
    first = false;
    shown += FileNameText(piece);
  }
  return shown;
}

}  // namespace vorlane
