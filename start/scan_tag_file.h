// SPDX-License-Identifier: MIT
// The program's entry procedure: the argument, the open, the scan, the
// viewer, the two message boxes and the exit status.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "scan/scan_path.h"
#include "scan/zajed.h"
#include "start/desktop.h"

namespace vorlane {

inline constexpr int kExitNoArgument = 101;
inline constexpr int kExitDone = 0;

inline constexpr std::string_view kAppTitle = "Vorlane";
inline constexpr std::string_view kViewerName = "vorlane";
inline constexpr std::string_view kNoArgumentText = "Use popup menu on .MP3 file ...";
inline constexpr std::string_view kOpenErrorText = "Error oppening:              ";

// One line on stderr, after the program's name: what the viewer leaves for
// whoever looks where it shows nothing.
void SayOnStderr(std::string_view text);

// The open-failure text: its second line is the path.
std::string OpenErrorMessage(std::string_view path);

// args[0] is the path of the file to show; further arguments are not read.
// Returns the process exit status. A failure after the open ends it with 0
// and no box or window; unless the file was only too short to hold a tag,
// one line on stderr says what happened.
int ScanTagFile(std::span<const std::string> args, Desktop& desktop, TagState& state,
                const FileOpener& open = OpenTagFile);

}  // namespace vorlane
