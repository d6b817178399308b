// SPDX-License-Identifier: MIT
// One JSON object per file for scripts (JSON Lines): the path and either the
// report's fields, decoded as the window shows them, or why there is none.
#pragma once

#include <string>
#include <string_view>

#include "scan/zajed.h"

namespace vorlane {

// {"path":…,"id3v1":{…}|null,"id3v2":{…}|null}, no line break.
void AppendJsonReport(std::string& out, std::string_view path, const TagState& state);

// {"path":…,"error":…}, no line break.
void AppendJsonFailure(std::string& out, std::string_view path, std::string_view reason);

}  // namespace vorlane
