// SPDX-License-Identifier: MIT
#include "report/build_report.h"

#include <array>
#include <string>

#include "report/genre_names.h"
#include "scan/byte_text.h"
#include "scan/scan_tag_file.h"

namespace vorlane {
namespace {

// The indents line the labels up by eye in a proportional font; their
// counts are exact.
struct V1Field {
  std::size_t indent;
  std::string_view label;
  std::size_t offset;
  std::size_t width;
};
constexpr std::array<V1Field, 4> kV1Fields{{
    {9, "Title: ", 3, 30},
    {8, "Artist: ", 33, 30},
    {6, "Album: ", 63, 30},
    {8, "Year: ", 93, 4},
}};
// Not trimmed, so trailing spaces of the field stay.
constexpr std::string_view kV1CommentLabel = " Comment: ";
constexpr std::size_t kV1CommentOffset = 97;
constexpr std::size_t kV1CommentWidth = 30;
constexpr std::size_t kV1GenreIndent = 6;
constexpr std::string_view kV1GenreLabel = "Genre: ";
constexpr std::size_t kV1GenreOffset = 127;

struct V2Field {
  std::size_t indent;
  std::string_view label;
  ByteString TagState::*field;
};
// Shown trimmed.
constexpr std::array<V2Field, 5> kV2TrimmedFields{{
    {14, "Title: ", &TagState::Title},
    {13, "Artist: ", &TagState::Artist},
    {11, "Album: ", &TagState::Album},
    {13, "Year: ", &TagState::Year},
    {11, "Genre: ", &TagState::Genre},
}};
// Shown exactly as stored.
constexpr std::array<V2Field, 6> kV2RawFields{{
    {5, "Composer: ", &TagState::Composer},
    {5, "Orig. Artist: ", &TagState::OrigArtist},
    {6, "Copyright: ", &TagState::Copyright},
    {13, "URL: ", &TagState::URL},
    {1, "Encoded by: ", &TagState::EncodedBy},
    {11, "Track: ", &TagState::Track},
}};
constexpr std::size_t kV2CommentIndent = 6;
constexpr std::string_view kV2CommentLabel = "Comment: ";
constexpr std::size_t kV2CommentMoreIndent = 23;

constexpr std::string_view kV1Title = " ID3v1:";
constexpr std::string_view kV2Title = " ID3v2:";

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// indent, then Trim(label + source)
std::string FieldLine(std::size_t indent, std::string_view label, std::string_view source) {
  return std::string(indent, ' ') + std::string(Trim(Concat({label, source})));
}

void AppendV1Block(TextView& view, const TagState& state) {
  const std::span<const std::uint8_t> tag(state.V1Tag);
  view.Append(Concat({kV1Title, kLineBreak}));
  for (const V1Field& f : kV1Fields) {
    view.Append(FieldLine(f.indent, f.label, FixedText(tag.subspan(f.offset, f.width))));
  }
  view.Append(FieldLine(kV1GenreIndent, kV1GenreLabel, GenreNames(tag[kV1GenreOffset])));
  view.Append(Concat({kV1CommentLabel, FixedText(tag.subspan(kV1CommentOffset, kV1CommentWidth))}));
}

void AppendV2Block(TextView& view, const TagState& state) {
  view.Append(Concat({kV2Title, kLineBreak}));
  for (const V2Field& f : kV2TrimmedFields) {
    view.Append(FieldLine(f.indent, f.label, Trim(state.*(f.field))));
  }
  const std::vector<std::string_view> pieces = CommentPieces(state.Comment);
  const std::string label = std::string(kV2CommentIndent, ' ') + std::string(kV2CommentLabel);
  view.Append(pieces.empty() ? label : label + std::string(pieces.front()));
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    view.Append(std::string(kV2CommentMoreIndent, ' ') + std::string(pieces[i]));
  }
  for (const V2Field& f : kV2RawFields) {
    view.Append(std::string(f.indent, ' ') + std::string(f.label) + state.*(f.field));
  }
}

}  // namespace

std::vector<std::string_view> CommentPieces(std::string_view comment) {
  const std::string_view text = CutAtZero(comment);
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return pieces;
}

void BuildReport(TextView& view, const TagState& state, std::string_view path) {
  view.Append(Concat({path, kLineBreak}), TextSource::Desktop);
  if (HasV1Marker(state)) AppendV1Block(view, state);
  if (state.HasV2) {
    if (state.HasV1) view.Append("");
    AppendV2Block(view, state);
  }
  view.Append(Concat({kLineBreak, kLineBreak, kFooterNotice, kLineBreak, kFooterWeb}));
  view.TrimText();
}

}  // namespace vorlane
