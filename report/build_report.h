// SPDX-License-Identifier: MIT
// Composes the report the viewer shows: the path, the ID3v1 block, the ID3v2
// block and the footer, in fixed wording and fixed indents.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/display_text.h"
#include "report/text_view.h"
#include "scan/byte_text.h"
#include "scan/zajed.h"

namespace vorlane {

inline constexpr std::string_view kFooterNotice = "Vorlane, the read-only ID3 tag viewer, by the Vorlane developers";
inline constexpr std::string_view kFooterWeb = "https://vorlane.example.org/";

// One field of a block as the report shows it. The views point into the
// TagState it was shown from and into the report's fixed texts.
struct ShownField {
  std::string_view key;    // the field's name for scripts
  std::string_view lead;   // the indent, then the label as shown: a trimmed line
                           // without a value loses the label's last space
  std::string_view value;  // the bytes after the label, up to the first zero byte
  bool pieces = false;     // the comment: each CommentPiece of the value on a line of its own
};

// A block's fields in the report's order. No block has more than the ID3v2
// block's twelve: they are held in place, so that showing a file's tags
// allocates nothing.
class ShownBlock {
 public:
  static constexpr std::size_t kMostFields = 12;

  void push_back(const ShownField& field) { fields_[size_++] = field; }
  const ShownField* begin() const { return fields_.data(); }
  const ShownField* end() const { return fields_.data() + size_; }
  const ShownField& front() const { return fields_.front(); }
  std::size_t size() const { return size_; }

 private:
  std::array<ShownField, kMostFields> fields_{};
  std::size_t size_ = 0;
};

// The report's two blocks as data, each present exactly when the report has it.
struct ShownTags {
  std::optional<ShownBlock> v1;
  std::optional<ShownBlock> v2;
  std::uint8_t v1_genre_number = 0;
};

ShownTags ShowTags(const TagState& state);

void BuildReport(TextView& view, const TagState& state, std::string_view path);

// The report's lines as a person sees them (DisplayLines of the view
// BuildReport fills), each followed by "\n", written in one pass.
void AppendShownReport(std::string& out, const TagState& state, std::string_view path, TabDisplay tabs);

// Calls piece(text) for each of the comment's lines: up to the first zero
// byte, split at CR, LF or CR LF; an empty rest after the last line end is
// not a line.
template <class Piece>
void ForEachCommentPiece(std::string_view comment, Piece piece) {
  const std::string_view text = CutAtZero(comment);
  std::size_t start = 0;
  while (start < text.size()) {
    // find_first_of would look each byte up in the set with a library call.
    const auto stop = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                                   [](char c) { return c == '\r' || c == '\n'; });
    if (stop == text.end()) {
      piece(text.substr(start));
      return;
    }
    const auto end = static_cast<std::size_t>(stop - text.begin());
    piece(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

// Calls part(text, first) for the field's value, or for each of a comment's
// pieces in turn.
template <class Part>
void ForEachValuePart(const ShownField& field, Part part) {
  if (!field.pieces) {
    part(field.value, true);
    return;
  }
  bool first = true;
  ForEachCommentPiece(field.value, [&](std::string_view piece) {
    part(piece, first);
    first = false;
  });
}

}  // namespace vorlane
