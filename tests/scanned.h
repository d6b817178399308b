// SPDX-License-Identifier: MIT
// The state a scan of some bytes leaves.
#pragma once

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

}  // namespace vorlane::fixtures
