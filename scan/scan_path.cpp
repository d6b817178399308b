// SPDX-License-Identifier: MIT
#include "scan/scan_path.h"

#include <exception>
#include <memory>
#include <new>

#include "scan/scan_tags.h"

namespace vorlane {

PathScan ScanPath(const std::string& path, TagState& state, const FileOpener& open) {
  ResetTagState(state);
  PathScan result;
  result.opened = open(path);
  if (!result.opened.file) return result;
  const std::unique_ptr<TagFile> file = std::move(result.opened.file);
  try {
    ScanTags(*file, state);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    result.outcome = PathScanOutcome::Unreadable;
    result.failure = e.what();
    result.too_short = dynamic_cast<const FileTooShort*>(&e) != nullptr;
    return result;
  }
  result.outcome = state.HasV1 || state.HasV2 ? PathScanOutcome::Tagged : PathScanOutcome::NoTag;
  return result;
}

}  // namespace vorlane
