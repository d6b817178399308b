// SPDX-License-Identifier: MIT
// The program's entry procedure and the scan it is built on.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "scan/desktop.h"
#include "scan/tag_file.h"
#include "scan/zajed.h"

namespace vorlane {

inline constexpr int kExitNoArgument = 101;
inline constexpr int kExitDone = 0;

inline constexpr std::string_view kAppTitle = "Vorlane";
inline constexpr std::string_view kNoArgumentText = "Use popup menu on .MP3 file ...";
inline constexpr std::string_view kOpenErrorText = "Error oppening:              ";

// The last 128 bytes of the file begin with "TAG".
bool HasV1Marker(const TagState& state);

// The open-failure text: its second line is the path.
std::string OpenErrorMessage(std::string_view path);

// Reads the ID3v2 header, up to twelve frames and the ID3v1 record into
// `state`, then closes the file. Throws ScanFailure when the file is too
// short or cannot be read.
void ScanTags(TagFile& file, TagState& state);

// Gives `state` its initial values again for the next file's scan. The text
// fields keep their storage, so a scan of many files allocates only while
// its fields are still growing.
void ResetTagState(TagState& state);

using FileOpener = std::function<OpenResult(const std::string&)>;

// args[0] is the path of the file to show; further arguments are not read.
// Returns the process exit status.
int ScanTagFile(std::span<const std::string> args, Desktop& desktop, TagState& state,
                const FileOpener& open = OpenTagFile);

}  // namespace vorlane
