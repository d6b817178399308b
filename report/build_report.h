// SPDX-License-Identifier: MIT
// Composes the report the viewer shows: the path, the ID3v1 block, the ID3v2
// block and the footer, in fixed wording and fixed indents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/text_view.h"
#include "scan/zajed.h"

namespace vorlane {

inline constexpr std::string_view kFooterNotice = "Vorlane, the read-only ID3 tag viewer, by the Vorlane developers";
inline constexpr std::string_view kFooterWeb = "https://vorlane.example.org/";

// One field of a block as the report shows it.
struct ShownField {
  std::string_view key;            // the field's name for scripts
  // What the report appends for it, cut at its first zero byte; a comment's
  // further pieces start lines of their own (CR LF) under the first.
  std::string line;
  std::string value;               // the bytes after the label; comment pieces joined by "\n"
};

using ShownBlock = std::vector<ShownField>;

// The report's two blocks as data, each present exactly when the report has it.
struct ShownTags {
  std::optional<ShownBlock> v1;
  std::optional<ShownBlock> v2;
  std::uint8_t v1_genre_number = 0;
};

ShownTags ShowTags(const TagState& state);

void BuildReport(TextView& view, const TagState& state, std::string_view path);

// The comment's lines: up to the first zero byte, split at CR, LF or CR LF;
// an empty rest after the last line end is not a line.
std::vector<std::string_view> CommentPieces(std::string_view comment);

}  // namespace vorlane
