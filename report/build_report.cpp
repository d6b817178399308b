// SPDX-License-Identifier: MIT
#include "report/build_report.h"

#include <algorithm>
#include <span>

#include "report/genre_names.h"
#include "scan/byte_text.h"
#include "scan/v1_marker.h"

namespace vorlane {
namespace {

// How a field's line is made from its source.
enum class Shown {
  Trimmed,   // indent, then Trim(label + source)
  AsStored,  // indent, label and source, untouched
  Pieces,    // one line per comment piece, the further ones under the first
};

using Source = std::string_view (*)(const TagState&);

struct FieldLine {
  std::string_view key;
  std::size_t indent;  // spaces; the counts line the labels up by eye in a proportional font
  std::string_view label;
  Shown shown;
  Source source;
};

constexpr std::size_t kV1GenreOffset = 127;

template <std::size_t Offset, std::size_t Width>
std::string_view V1Area(const TagState& s) {
  return FixedText(std::span(s.V1Tag).template subspan<Offset, Width>());
}
std::string_view V1Genre(const TagState& s) { return GenreNames(s.V1Tag[kV1GenreOffset]); }
template <ByteString TagState::*Field>
std::string_view V2Trimmed(const TagState& s) { return Trim(s.*Field); }
template <ByteString TagState::*Field>
std::string_view V2Stored(const TagState& s) { return s.*Field; }

constexpr FieldLine kV1Lines[] = {
    {"title", 9, "Title: ", Shown::Trimmed, &V1Area<3, 30>},
    {"artist", 8, "Artist: ", Shown::Trimmed, &V1Area<33, 30>},
    {"album", 6, "Album: ", Shown::Trimmed, &V1Area<63, 30>},
    {"year", 8, "Year: ", Shown::Trimmed, &V1Area<93, 4>},
    {"genre", 6, "Genre: ", Shown::Trimmed, &V1Genre},
    // Not trimmed, so trailing spaces of the field stay.
    {"comment", 0, " Comment: ", Shown::AsStored, &V1Area<97, 30>},
};

constexpr FieldLine kV2Lines[] = {
    {"title", 14, "Title: ", Shown::Trimmed, &V2Trimmed<&TagState::Title>},
    {"artist", 13, "Artist: ", Shown::Trimmed, &V2Trimmed<&TagState::Artist>},
    {"album", 11, "Album: ", Shown::Trimmed, &V2Trimmed<&TagState::Album>},
    {"year", 13, "Year: ", Shown::Trimmed, &V2Trimmed<&TagState::Year>},
    {"genre", 11, "Genre: ", Shown::Trimmed, &V2Trimmed<&TagState::Genre>},
    {"comment", 6, "Comment: ", Shown::Pieces, &V2Stored<&TagState::Comment>},
    {"composer", 5, "Composer: ", Shown::AsStored, &V2Stored<&TagState::Composer>},
    {"orig_artist", 5, "Orig. Artist: ", Shown::AsStored, &V2Stored<&TagState::OrigArtist>},
    {"copyright", 6, "Copyright: ", Shown::AsStored, &V2Stored<&TagState::Copyright>},
    {"url", 13, "URL: ", Shown::AsStored, &V2Stored<&TagState::URL>},
    {"encoded_by", 1, "Encoded by: ", Shown::AsStored, &V2Stored<&TagState::EncodedBy>},
    {"track", 11, "Track: ", Shown::AsStored, &V2Stored<&TagState::Track>},
};
constexpr std::size_t kCommentMoreIndent = 23;

constexpr std::string_view kV1Title = " ID3v1:";
constexpr std::string_view kV2Title = " ID3v2:";

// The shown line is worked out from views, which holds for labels that begin
// with a printable character (the line's Trim never reaches past them) and
// hold no zero byte (the cut never falls inside them).
constexpr bool LabelsFit(std::span<const FieldLine> table) {
  for (const FieldLine& f : table) {
    if (f.label.find('\0') != std::string_view::npos) return false;
    if (f.shown == Shown::Trimmed && (f.label.empty() || static_cast<unsigned char>(f.label.front()) <= 32)) {
      return false;
    }
  }
  return true;
}
static_assert(LabelsFit(kV1Lines) && LabelsFit(kV2Lines));

void Show(const FieldLine& f, const TagState& state, ShownField& shown) {
  const std::string_view source = f.source(state);
  shown.key = f.key;
  shown.indent = f.indent;
  shown.label = f.label;
  shown.value = source;
  shown.pieces = f.shown == Shown::Pieces;
  if (f.shown == Shown::Trimmed) {
    // Trim(label + source): the label keeps its last space only when some of
    // the source is left after the trim.
    shown.value = TrimEnd(source);
    if (shown.value.empty()) shown.label = TrimEnd(f.label);
  }
  shown.value = CutAtZero(shown.value);
}

void ShowBlock(std::span<const FieldLine> table, const TagState& state, ShownBlock& block) {
  for (const FieldLine& f : table) Show(f, state, block.emplace_back());
}

// The strings appended after the path, joined by the line break the text
// view puts after each. None of them holds a zero byte (every value is cut
// at its first, and the fixed texts have none), so the view cuts nothing
// and gets the same text from them in one piece as one by one.
class JoinedStrings {
 public:
  explicit JoinedStrings(std::string& text) : text_(text) { text_.clear(); }

  // Where the next string goes.
  std::string& Next() {
    if (!first_) text_ += kLineBreak;
    first_ = false;
    return text_;
  }

 private:
  std::string& text_;
  bool first_ = true;
};

void AppendBlock(JoinedStrings& strings, std::string_view title, const ShownBlock& block) {
  strings.Next().append(title).append(kLineBreak);
  for (const ShownField& field : block) AppendShownLine(strings.Next(), field);
}

}  // namespace

ShownTags ShowTags(const TagState& state) {
  ShownTags tags;
  if (HasV1Marker(state)) ShowBlock(kV1Lines, state, tags.v1.emplace());
  if (state.HasV2) ShowBlock(kV2Lines, state, tags.v2.emplace());
  tags.v1_genre_number = state.V1Tag[kV1GenreOffset];
  return tags;
}

std::vector<std::string_view> CommentPieces(std::string_view comment) {
  std::vector<std::string_view> pieces;
  ForEachCommentPiece(comment, [&](std::string_view piece) { pieces.push_back(piece); });
  return pieces;
}

void AppendShownLine(std::string& out, const ShownField& field) {
  out.append(field.indent, ' ');
  out += field.label;
  ForEachValuePart(field, [&](std::string_view part, bool first) {
    if (!first) {
      out += kLineBreak;
      out.append(kCommentMoreIndent, ' ');
    }
    out += part;
  });
}

std::string ShownValue(const ShownField& field) {
  std::string value;
  ForEachValuePart(field, [&](std::string_view part, bool first) {
    if (!first) value += '\n';
    value += part;
  });
  return value;
}

void BuildReport(TextView& view, const TagState& state, std::string_view path) {
  // One buffer for all the strings: mostly one allocation a report.
  constexpr std::size_t kUsualReport = 1024;
  std::string text;
  text.reserve(std::max(kUsualReport, path.size() + kLineBreak.size()));
  text = path;
  text += kLineBreak;
  view.Append(text, TextSource::Desktop);

  JoinedStrings strings(text);
  const ShownTags tags = ShowTags(state);
  if (tags.v1) AppendBlock(strings, kV1Title, *tags.v1);
  if (tags.v2) {
    if (tags.v1) strings.Next();  // an empty string: the line between the blocks
    AppendBlock(strings, kV2Title, *tags.v2);
  }
  // Two empty lines, then the notice and the web address.
  strings.Next().append(kLineBreak).append(kLineBreak).append(kFooterNotice).append(kLineBreak).append(kFooterWeb);
  view.Append(text);
  view.TrimText();
}

}  // namespace vorlane
