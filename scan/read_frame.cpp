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

// The part of a frame's value that each rule leaves in its field.
std::string_view GenreFromValue(std::string_view value) {
  const auto paren = value.find(')');
  if (paren == std::string_view::npos) return value;
  return value.substr(paren + 1, kMaxGenreText);
}

std::string_view CommentFromValue(std::string_view value) {
  if (value.size() <= kCommentSkip) return {};
  return value.substr(kCommentSkip);
}

}  // namespace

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
  ByteString value(size, '\0');
  value.resize(file.ReadSome(value.data(), size));
  TrimInPlace(value);

  const std::string id = Uppercase({reinterpret_cast<const char*>(state.FrameHeader.data()), kIdSize});
  const auto target = std::ranges::find(kFrameTargets, id, &FrameTarget::id);
  // Every identifier with a field is in the list: only the others need the search.
  if (target != kFrameTargets.end() || FrameIdList.find(id) != std::string_view::npos) state.HasV2 = true;
  if (target == kFrameTargets.end()) return true;
  ByteString& field = state.*(target->field);
  switch (target->rule) {
    case FrameRule::Value: field = std::move(value); break;
    case FrameRule::Genre: field.assign(GenreFromValue(value)); break;
    case FrameRule::Comment: field.assign(CommentFromValue(value)); break;
  }
  return true;
}

}  // namespace vorlane
