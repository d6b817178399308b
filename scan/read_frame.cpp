// SPDX-License-Identifier: MIT
#include "scan/read_frame.h"

#include <algorithm>
#include <string>

#include "scan/byte_text.h"
#include "scan/frame_ids.h"

namespace vorlane {

ByteString GenreFromValue(std::string_view value) {
  const auto paren = value.find(')');
  if (paren == std::string_view::npos) return ByteString(value);
  return ByteString(value.substr(paren + 1, kMaxGenreText));
}

ByteString CommentFromValue(std::string_view value) {
  if (value.size() <= kCommentSkip) return {};
  return ByteString(value.substr(kCommentSkip));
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
  ByteString value(static_cast<std::size_t>(state.FrameSize - 1), '\0');
  value.resize(file.ReadSome(value.data(), value.size()));
  // In place: bodies run to 64 KiB and the value usually becomes the field.
  TrimInPlace(value);

  const std::string id =
      Uppercase({reinterpret_cast<const char*>(state.FrameHeader.data()), 4});
  if (FrameIdList.find(id) != std::string_view::npos) state.HasV2 = true;

  const auto target = std::find_if(kFrameTargets.begin(), kFrameTargets.end(),
                                   [&](const FrameTarget& t) { return t.id == id; });
  if (target == kFrameTargets.end()) return true;
  ByteString& field = state.*(target->field);
  switch (target->rule) {
    case FrameRule::Value: field = std::move(value); break;
    case FrameRule::Genre: field = GenreFromValue(value); break;
    case FrameRule::Comment: field = CommentFromValue(value); break;
  }
  return true;
}

}  // namespace vorlane
