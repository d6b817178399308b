// SPDX-License-Identifier: MIT
// The state a scan of some bytes leaves, and the one comparison of two.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scan/memory_tag_file.h"
#include "scan/scan_tags.h"

namespace vorlane::fixtures {

inline TagState Scanned(const std::string& bytes) {
  MemoryTagFile file(bytes);
  TagState state;
  ScanTags(file, state);
  return state;
}

// Every field of the two states is the same.
inline void ExpectSameState(const TagState& got, const TagState& want) {
  EXPECT_EQ(got.HasV1, want.HasV1);
  EXPECT_EQ(got.HasV2, want.HasV2);
  EXPECT_EQ(got.V2Header, want.V2Header);
  EXPECT_EQ(got.FrameHeader, want.FrameHeader);
  EXPECT_EQ(got.FrameSize, want.FrameSize);
  for (auto f : {&TagState::Track, &TagState::EncodedBy, &TagState::URL, &TagState::Copyright,
                 &TagState::OrigArtist, &TagState::Composer, &TagState::Genre, &TagState::Comment,
                 &TagState::Year, &TagState::Album, &TagState::Artist, &TagState::Title}) {
    EXPECT_EQ(got.*f, want.*f);
  }
  EXPECT_EQ(got.V1Tag, want.V1Tag);
}

}  // namespace vorlane::fixtures
