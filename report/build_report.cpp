// SPDX-License-Identifier: MIT
#include "report/build_report.h"

#include <algorithm>
#include <span>

#include "report/genre_names.h"
#include "scan/byte_text.h"
#include "scan/scan_tag_file.h"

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

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

ShownField Show(const FieldLine& f, const TagState& state) {
  const std::string_view source = f.source(state);
  ShownField shown{f.key, {}, {}};
  std::string& line = shown.line;
  line.reserve(f.indent + f.label.size() + source.size());
  line.append(f.indent, ' ');
  line += f.label;
  if (f.shown == Shown::Pieces) {
    const std::vector<std::string_view> pieces = CommentPieces(source);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) {
        line += kLineBreak;
        line.append(kCommentMoreIndent, ' ');
        shown.value += '\n';
      }
      line += pieces[i];
      shown.value += pieces[i];
    }
    return shown;
  }
  line += source;
  if (f.shown == Shown::Trimmed) {
    const std::string_view labelled = std::string_view(line).substr(f.indent);
    const std::string_view kept = Trim(labelled);
    if (kept.empty()) {
      line.resize(f.indent);
    } else {
      line.resize(static_cast<std::size_t>(kept.data() - line.data()) + kept.size());
      line.erase(f.indent, static_cast<std::size_t>(kept.data() - labelled.data()));
    }
  }
  // The text view cuts every appended string at its first zero byte; the
  // value is what is left after the label.
  line.resize(std::min(line.size(), line.find('\0')));
  const std::size_t value_at = f.indent + f.label.size();
  if (line.size() > value_at) shown.value.assign(line, value_at);
  return shown;
}

ShownBlock ShowBlock(std::span<const FieldLine> table, const TagState& state) {
  ShownBlock block;
  block.reserve(table.size());
  for (const FieldLine& f : table) block.push_back(Show(f, state));
  return block;
}

void AppendBlock(TextView& view, std::string_view title, const ShownBlock& block) {
  view.Append(Concat({title, kLineBreak}));
  for (const ShownField& field : block) view.Append(field.line);
}

}  // namespace

ShownTags ShowTags(const TagState& state) {
  ShownTags tags;
  if (HasV1Marker(state)) tags.v1 = ShowBlock(kV1Lines, state);
  if (state.HasV2) tags.v2 = ShowBlock(kV2Lines, state);
  tags.v1_genre_number = state.V1Tag[kV1GenreOffset];
  return tags;
}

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
  const ShownTags tags = ShowTags(state);
  if (tags.v1) AppendBlock(view, kV1Title, *tags.v1);
  if (tags.v2) {
    if (state.HasV1) view.Append("");
    AppendBlock(view, kV2Title, *tags.v2);
  }
  view.Append(Concat({kLineBreak, kLineBreak, kFooterNotice, kLineBreak, kFooterWeb}));
  view.TrimText();
}

}  // namespace vorlane
