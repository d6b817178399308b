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

constexpr std::size_t kIdSize = 4;

// The part of a frame's value that each rule leaves in its field, cut from
// the value in place.
void KeepGenre(ByteString& value) {
  const auto paren = value.find(')');
  if (paren == ByteString::npos) return;
  value.erase(0, paren + 1);
  if (value.size() > kMaxGenreText) value.resize(kMaxGenreText);
}

void KeepComment(ByteString& value) { value.erase(0, std::min(value.size(), kCommentSkip)); }

}  // namespace

bool ReadFrame(TagFile& file, TagState& state) {
  std::array<std::uint8_t, kFrameHeaderSize> header{};
  const std::size_t got = file.ReadSome(header.data(), header.size());
  std::copy_n(header.begin(), got, state.FrameHeader.begin());
  if (got < header.size()) return false;

  state.FrameSize = state.FrameHeader[6] * 256 + state.FrameHeader[7];
  if (state.FrameSize <= 1) return true;

  std::array<char, kIdSize> upper{};
  std::transform(state.FrameHeader.begin(), state.FrameHeader.begin() + kIdSize, upper.begin(),
                 [](std::uint8_t c) { return UppercaseChar(static_cast<char>(c)); });
  const std::string_view id(upper.data(), upper.size());
  const auto target = std::ranges::find(kFrameTargets, id, &FrameTarget::id);
  // Every identifier with a field is in the list: only the others need the search.
  if (target != kFrameTargets.end() || FrameIdList.find(id) != std::string_view::npos) state.HasV2 = true;

  // The header's last byte was the body's first (the text encoding), which
  // is skipped, so FrameSize - 1 bytes remain. A body no field keeps is not
  // read at all: pictures are most of a tag's bytes.
  const auto size = static_cast<std::size_t>(state.FrameSize - 1);
  if (target == kFrameTargets.end()) {
    file.Skip(size);
    return true;
  }
  // Read straight into the field, whose room is kept from file to file; a
  // read that fails ends the scan, so what it leaves there is never shown.
  ByteString& field = state.*(target->field);
  field.resize(size);
  field.resize(file.ReadSome(field.data(), size));
  TrimInPlace(field);
  switch (target->rule) {
    case FrameRule::Value: break;
    case FrameRule::Genre: KeepGenre(field); break;
    case FrameRule::Comment: KeepComment(field); break;
  }
  return true;
}

}  // namespace vorlane
