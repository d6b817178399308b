// SPDX-License-Identifier: MIT
#include "report/build_report.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "report/display_text.h"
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
  std::string_view lead;  // the indent, then the label; the spaces line the labels up by eye in a proportional font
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
    {"title", "         Title: ", Shown::Trimmed, &V1Area<kV1Title>},
    {"artist", "        Artist: ", Shown::Trimmed, &V1Area<kV1Artist>},
    {"album", "      Album: ", Shown::Trimmed, &V1Area<kV1Album>},
    {"year", "        Year: ", Shown::Trimmed, &V1Area<kV1Year>},
    {"genre", "      Genre: ", Shown::Trimmed, &V1Genre},
    // Not trimmed, so trailing spaces of the field stay.
    {"comment", " Comment: ", Shown::AsStored, &V1Area<kV1Comment>},
};

constexpr FieldLine kV2Lines[] = {
    {"title", "              Title: ", Shown::Trimmed, &V2Trimmed<&TagState::Title>},
    {"artist", "             Artist: ", Shown::Trimmed, &V2Trimmed<&TagState::Artist>},
    {"album", "           Album: ", Shown::Trimmed, &V2Trimmed<&TagState::Album>},
    {"year", "             Year: ", Shown::Trimmed, &V2Trimmed<&TagState::Year>},
    {"genre", "           Genre: ", Shown::Trimmed, &V2Trimmed<&TagState::Genre>},
    {"comment", "      Comment: ", Shown::Pieces, &V2Stored<&TagState::Comment>},
    {"composer", "     Composer: ", Shown::AsStored, &V2Stored<&TagState::Composer>},
    {"orig_artist", "     Orig. Artist: ", Shown::AsStored, &V2Stored<&TagState::OrigArtist>},
    {"copyright", "      Copyright: ", Shown::AsStored, &V2Stored<&TagState::Copyright>},
    {"url", "             URL: ", Shown::AsStored, &V2Stored<&TagState::URL>},
    {"encoded_by", " Encoded by: ", Shown::AsStored, &V2Stored<&TagState::EncodedBy>},
    {"track", "           Track: ", Shown::AsStored, &V2Stored<&TagState::Track>},
};
constexpr std::size_t kCommentMoreIndent = 23;

constexpr std::string_view kV1BlockTitle = " ID3v1:";
constexpr std::string_view kV2BlockTitle = " ID3v2:";

// Every label holds a byte above 32 and no zero byte, so a line's Trim
// never reaches past its label and the cut at a zero byte never falls
// inside it: the shown line is worked out from the label and the source
// apart.
ShownField Show(const FieldLine& f, const TagState& state) {
  const std::string_view source = f.source(state);
  ShownField shown{f.key, f.lead, source, f.shown == Shown::Pieces};
  if (f.shown == Shown::Trimmed) {
    // Trim(label + source): the label keeps its last space only when some of
    // the source is left after the trim.
    shown.value = TrimEnd(source);
    if (shown.value.empty()) shown.lead = TrimEnd(f.lead);
  }
  shown.value = CutAtZero(shown.value);
  return shown;
}

static_assert(std::size(kV1Lines) <= ShownBlock::kMostFields && std::size(kV2Lines) <= ShownBlock::kMostFields);

void ShowBlock(ShownBlock& block, std::span<const FieldLine> table, const TagState& state) {
  for (const FieldLine& f : table) block.push_back(Show(f, state));
}

constexpr bool IsPlain(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= 0x20 && c <= 0x7E; });
}
constexpr bool AllPlain(std::span<const FieldLine> table) {
  return std::ranges::all_of(table, [](const FieldLine& f) {
    return IsPlain(f.lead) && f.lead.find_first_not_of(' ') != std::string_view::npos;
  });
}
static_assert(AllPlain(kV1Lines) && AllPlain(kV2Lines) && IsPlain(kV1BlockTitle) && IsPlain(kV2BlockTitle) &&
              IsPlain(kFooterNotice) && IsPlain(kFooterWeb));
// The text ends in the web address: the final Trim has nothing to take at
// the end, only at the start.
static_assert(!IsBlank(kFooterWeb.back()));

constexpr std::string_view kCommentMoreLead = "                       ";
static_assert(kCommentMoreLead.size() == kCommentMoreIndent);

// The report's strings, written into `out` (a TextView or a ShownText) as
// the view would hold them once trimmed: what the Trim would take at the
// start is never written.
template <class Out>
class ReportWriter {
 public:
  ReportWriter(Out& out, bool started) : out_(out), started_(started) {}

  void Put(std::string_view bytes, TextSource source) {
    if (Started(bytes)) out_.Put(bytes, source);
  }
  void Plain(std::string_view text) {
    if (!Started(text)) return;
    if constexpr (requires { out_.PutPlain(text); }) {
      out_.PutPlain(text);
    } else {
      out_.Put(text);
    }
  }
  void Break() {
    if (started_) out_.Break();
  }

  // A block's strings, each followed by the line break the view puts after
  // every string it is given. The title's string ends in a line break of
  // its own: the empty line under it.
  void Block(std::string_view title, const ShownBlock& block) {
    Plain(title);
    Break();
    Break();
    for (const ShownField& field : block) {
      Field(field);
      Break();
    }
  }

  // Indent, label and value; a comment's further pieces start lines of
  // their own under the first.
  void Field(const ShownField& field) {
    Plain(field.lead);
    ForEachValuePart(field, [&](std::string_view part, bool first) {
      if (!first) {
        Break();
        Plain(kCommentMoreLead);
      }
      Put(part, TextSource::Tag);
    });
  }

 private:
  // Drops what the Trim would take from the start of the text; whether
  // anything of `text` is left to write.
  bool Started(std::string_view& text) {
    if (!started_) {
      text = text.substr(std::min(text.size(), static_cast<std::size_t>(
                                                    std::ranges::find_if_not(text, IsBlank) - text.begin())));
      started_ = !text.empty();
    }
    return !text.empty();
  }

  Out& out_;
  bool started_;
};

// The report as the view's strings, in order, described once for every
// form it is written in.
template <class Out>
void WriteReport(ReportWriter<Out>& w, const TagState& state, std::string_view path) {
  // The path and a line break, one string: cut at a zero byte, it loses
  // the line break too.
  const std::string_view name = CutAtZero(path);
  w.Put(name, TextSource::Desktop);
  if (name.size() == path.size()) w.Break();
  w.Break();

  const ShownTags tags = ShowTags(state);
  if (tags.v1) w.Block(kV1BlockTitle, *tags.v1);
  if (tags.v2) {
    if (tags.v1) w.Break();  // an empty string: the line between the blocks
    w.Block(kV2BlockTitle, *tags.v2);
  }
  // Two empty lines, then the notice and the web address.
  w.Break();
  w.Break();
  w.Plain(kFooterNotice);
  w.Break();
  w.Plain(kFooterWeb);
}

}  // namespace

ShownTags ShowTags(const TagState& state) {
  ShownTags tags;
  if (HasV1Marker(state)) ShowBlock(tags.v1.emplace(), kV1Lines, state);
  if (state.HasV2) ShowBlock(tags.v2.emplace(), kV2Lines, state);
  tags.v1_genre_number = V1GenreNumber(state);
  return tags;
}

void BuildReport(TextView& view, const TagState& state, std::string_view path) {
  // Text already in the view is kept and takes part in the final Trim.
  ReportWriter<TextView> writer(view, !Trim(view.Text()).empty());
  WriteReport(writer, state, path);
  view.TrimText();
}

void AppendShownReport(std::string& out, const TagState& state, std::string_view path, TabDisplay tabs) {
  ShownText shown(out, tabs);
  ReportWriter<ShownText> writer(shown, false);
  WriteReport(writer, state, path);
  shown.Break();
}

}  // namespace vorlane
