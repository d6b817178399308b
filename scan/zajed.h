// SPDX-License-Identifier: MIT
// What one scan learned about a tagged file: the raw header and record bytes
// and the twelve ID3v2 text fields. Declarations only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vorlane {

// A counted run of 8-bit characters taken unconverted from the file; it may
// hold zero bytes.
using ByteString = std::string;

inline constexpr std::size_t kV2HeaderSize = 10;
inline constexpr std::size_t kFrameHeaderSize = 11;
inline constexpr std::size_t kV1TagSize = 128;

struct TagState {
  bool HasV1 = false;
  bool HasV2 = false;
  std::array<std::uint8_t, kV2HeaderSize> V2Header{};
  // Keeps its bytes from one frame to the next.
  std::array<std::uint8_t, kFrameHeaderSize> FrameHeader{};
  std::int32_t FrameSize = 0;

  ByteString Track;
  ByteString EncodedBy;
  ByteString URL;
  ByteString Copyright;
  ByteString OrigArtist;
  ByteString Composer;
  ByteString Genre;
  ByteString Comment;
  ByteString Year;
  ByteString Album;
  ByteString Artist;
  ByteString Title;

  std::array<std::uint8_t, kV1TagSize> V1Tag{};
};

}  // namespace vorlane
