// SPDX-License-Identifier: MIT
#include "report/build_report.h"

#include <iterator>
#include <span>
#include <string>

#include "report/genre_names.h"
#include "scan/byte_text.h"
#include "scan/v1_record.h"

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

template <const V1Field& Field>
std::string_view V1Area(const TagState& s) { return V1Text(s, Field); }
std::string_view V1Genre(const TagState& s) { return GenreNames(V1GenreNumber(s)); }
template <ByteString TagState::*Field>
std::string_view V2Trimmed(const TagState& s) { return Trim(s.*Field); }
template <ByteString TagState::*Field>
std::string_view V2Stored(const TagState& s) { return s.*Field; }

constexpr FieldLine kV1Lines[] = {
    {"title", 9, "Title: ", Shown::Trimmed, &V1Area<kV1Title>},
    {"artist", 8, "Artist: ", Shown::Trimmed, &V1Area<kV1Artist>},
    {"album", 6, "Album: ", Shown::Trimmed, &V1Area<kV1Album>},
    {"year", 8, "Year: ", Shown::Trimmed, &V1Area<kV1Year>},
    {"genre", 6, "Genre: ", Shown::Trimmed, &V1Genre},
    // Not trimmed, so trailing spaces of the field stay.
    {"comment", 0, " Comment: ", Shown::AsStored, &V1Area<kV1Comment>},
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

constexpr std::string_view kV1BlockTitle = " ID3v1:";
constexpr std::string_view kV2BlockTitle = " ID3v2:";

// Every label begins with a printable character and holds no zero byte, so
// a line's Trim never reaches past its label and the cut at a zero byte
// never falls inside it: the shown line is worked out from the label and
// the source apart.
ShownField Show(const FieldLine& f, const TagState& state) {
  const std::string_view source = f.source(state);
  ShownField shown{f.key, f.indent, f.label, source, f.shown == Shown::Pieces};
  if (f.shown == Shown::Trimmed) {
    // Trim(label + source): the label keeps its last space only when some of
    // the source is left after the trim.
    shown.value = TrimEnd(source);
    if (shown.value.empty()) shown.label = TrimEnd(f.label);
  }
  shown.value = CutAtZero(shown.value);
  return shown;
}

static_assert(std::size(kV1Lines) <= ShownBlock::kMostFields && std::size(kV2Lines) <= ShownBlock::kMostFields);

ShownBlock ShowBlock(std::span<const FieldLine> table, const TagState& state) {
  ShownBlock block;
  for (const FieldLine& f : table) block.push_back(Show(f, state));
  return block;
}

// A block's strings, each followed by the line break the view puts after
// every string it is given. The title's string ends in a line break of its
// own: the empty line under it.
void AppendBlock(std::string& text, std::string_view title, const ShownBlock& block) {
  text.append(title).append(kLineBreak).append(kLineBreak);
  for (const ShownField& field : block) {
    AppendShownLine(text, field);
    text += kLineBreak;
  }
}

}  // namespace

ShownTags ShowTags(const TagState& state) {
  ShownTags tags;
  if (HasV1Marker(state)) tags.v1 = ShowBlock(kV1Lines, state);
  if (state.HasV2) tags.v2 = ShowBlock(kV2Lines, state);
  tags.v1_genre_number = V1GenreNumber(state);
  return tags;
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

void BuildReport(TextView& view, const TagState& state, std::string_view path) {
  // Composed in room the view keeps from file to file. Not a thread's own:
  // under a limit on memory its destructor could not be registered.
  std::string& text = view.ComposeRoom();
  text.assign(path);
  text += kLineBreak;
  view.Append(text, TextSource::Desktop);

  // The strings after the path go to the view as one: none holds a zero
  // byte (every value is cut at its first), so the view cuts nothing.
  text.clear();
  const ShownTags tags = ShowTags(state);
  if (tags.v1) AppendBlock(text, kV1BlockTitle, *tags.v1);
  if (tags.v2) {
    if (tags.v1) text += kLineBreak;  // an empty string: the line between the blocks
    AppendBlock(text, kV2BlockTitle, *tags.v2);
  }
  // Two empty lines, then the notice and the web address.
  text.append(kLineBreak).append(kLineBreak).append(kFooterNotice).append(kLineBreak).append(kFooterWeb);
  view.Append(text);
  view.TrimText();
}

}  // namespace vorlane
