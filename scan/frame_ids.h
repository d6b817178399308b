// SPDX-License-Identifier: MIT
// The ID3v2 frames the scan keeps, and where each one's text goes.
#pragma once

#include <array>
#include <string_view>

#include "scan/zajed.h"

namespace vorlane {

// Twelve identifiers separated by single spaces. Matched as a substring, so
// a run that spans two entries counts as a known frame.
inline constexpr std::string_view FrameIdList =
    "TRCK TENC WXXX TCOP TOPE TCOM COMM TCON TYER TALB TPE1 TIT2";

enum class FrameRule { Value, Genre, Comment };

struct FrameTarget {
  std::string_view id;
  ByteString TagState::*field;
  FrameRule rule;
};

// In the order they are tested.
inline constexpr std::array<FrameTarget, 12> kFrameTargets{{
    {"TRCK", &TagState::Track, FrameRule::Value},
    {"TENC", &TagState::EncodedBy, FrameRule::Value},
    {"WXXX", &TagState::URL, FrameRule::Value},
    {"TCOP", &TagState::Copyright, FrameRule::Value},
    {"TOPE", &TagState::OrigArtist, FrameRule::Value},
    {"TCOM", &TagState::Composer, FrameRule::Value},
    {"TCON", &TagState::Genre, FrameRule::Genre},
    {"COMM", &TagState::Comment, FrameRule::Comment},
    {"TYER", &TagState::Year, FrameRule::Value},
    {"TALB", &TagState::Album, FrameRule::Value},
    {"TPE1", &TagState::Artist, FrameRule::Value},
    {"TIT2", &TagState::Title, FrameRule::Value},
}};

inline constexpr std::size_t kFramesRead = 12;
inline constexpr std::size_t kMaxGenreText = 1024;
inline constexpr std::size_t kCommentSkip = 4;  // language and description end

}  // namespace vorlane
