// SPDX-License-Identifier: MIT
#include "scan/read_frame.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "scan/byte_text.h"
#include "scan/frame_ids.h"

namespace vorlane {
namespace {

// Identifiers are compared as one 32-bit number each, not as strings: the
// twelve reads of every file in a whole library go through here.
constexpr std::size_t kIdSize = 4;

constexpr std::uint32_t PackId(const char* four) {
  std::uint32_t packed = 0;
  for (std::size_t i = 0; i < kIdSize; ++i) packed |= std::uint32_t{static_cast<unsigned char>(four[i])} << (8 * i);
  return packed;
}

// Every run of four characters of FrameIdList, spaces included, sorted.
constexpr auto kIdListRuns = [] {
  std::array<std::uint32_t, FrameIdList.size() - kIdSize + 1> runs{};
  for (std::size_t i = 0; i < runs.size(); ++i) runs[i] = PackId(FrameIdList.data() + i);
  std::sort(runs.begin(), runs.end());
  return runs;
}();

constexpr auto kTargetIds = [] {
  std::array<std::uint32_t, kFrameTargets.size()> ids{};
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = PackId(kFrameTargets[i].id.data());
  return ids;
}();
static_assert(std::all_of(kFrameTargets.begin(), kFrameTargets.end(),
                          [](const FrameTarget& t) { return t.id.size() == kIdSize; }));

bool InFrameIdList(std::uint32_t id) { return std::binary_search(kIdListRuns.begin(), kIdListRuns.end(), id); }

// Bodies up to this size are read on the stack; text frames nearly always
// fit, so the usual frame costs no allocation.
constexpr std::size_t kStackBody = 1024;

}  // namespace

std::string_view GenreFromValue(std::string_view value) {
  const auto paren = value.find(')');
  if (paren == std::string_view::npos) return value;
  return value.substr(paren + 1, kMaxGenreText);
}

std::string_view CommentFromValue(std::string_view value) {
  if (value.size() <= kCommentSkip) return {};
  return value.substr(kCommentSkip);
}

bool ReadFrame(TagFile& file, TagState& state) {
  std::array<std::uint8_t, kFrameHeaderSize> header{};
  const std::size_t got = file.ReadSome(header.data(), header.size());
  std::copy_n(header.begin(), got, state.FrameHeader.begin());
  if (got < header.size()) return false;

  state.FrameSize = state.FrameHeader[6] * 256 + state.FrameHeader[7];
  if (state.FrameSize <= 1) return true;

  // The header's last byte was the body's first (the text encoding), which
  // is skipped, so FrameSize - 1 bytes remain.
  const auto size = static_cast<std::size_t>(state.FrameSize - 1);
  std::array<char, kStackBody> small;
  ByteString large;  // a longer body, which can become the field as it is
  std::string_view value;
  if (size <= small.size()) {
    value = Trim({small.data(), file.ReadSome(small.data(), size)});
  } else {
    large.resize(size);
    large.resize(file.ReadSome(large.data(), size));
    TrimInPlace(large);
    value = large;
  }

  std::array<char, kIdSize> upper{};
  std::transform(state.FrameHeader.begin(), state.FrameHeader.begin() + kIdSize, upper.begin(),
                 [](std::uint8_t c) { return UppercaseChar(static_cast<char>(c)); });
  const std::uint32_t id = PackId(upper.data());
  // Once set, nothing unsets it: the list need not be searched again.
  if (!state.HasV2 && InFrameIdList(id)) state.HasV2 = true;

  const auto target = std::find(kTargetIds.begin(), kTargetIds.end(), id);
  if (target == kTargetIds.end()) return true;
  const FrameTarget& t = kFrameTargets[static_cast<std::size_t>(target - kTargetIds.begin())];
  ByteString& field = state.*(t.field);
  switch (t.rule) {
    case FrameRule::Value:
      if (size > small.size()) {
        field = std::move(large);
      } else {
        field.assign(value);
      }
      break;
    case FrameRule::Genre: field.assign(GenreFromValue(value)); break;
    case FrameRule::Comment: field.assign(CommentFromValue(value)); break;
  }
  return true;
}

}  // namespace vorlane
