// SPDX-License-Identifier: MIT
// What the window layer shows, as Qt strings: the report (one text line per
// report line), the message box texts and file names. Tag bytes go through
// Windows-1250, file names stay UTF-8.
#pragma once

#include <QString>
#include <string_view>

#include "report/text_view.h"

namespace vorlane {

// The characters after the last path delimiter.
std::string_view FileNamePart(std::string_view path);

// A file name as the desktop shows it.
QString FileNameText(std::string_view name);

// The report's lines joined by '\n', control characters but the tab
// visible, so that the text view has exactly the report's lines.
QString MemoText(const MemoryTextView& view);

// A message box text: its CR LF pairs become line breaks, the rest is shown
// as a file name is.
QString MessageText(std::string_view text);

}  // namespace vorlane
