// SPDX-License-Identifier: MIT
#include "scan/scan_path.h"

#include <exception>
#include <memory>
#include <new>

#include "scan/scan_tags.h"

namespace vorlane {

namespace {

// Scans the open `file` into `state` and says in `result` how it went.
void ScanOpened(TagFile& file, TagState& state, PathScan& result) {
  try {
    ScanTags(file, state);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    result.outcome = PathScanOutcome::Unreadable;
    result.failure = e.what();
    result.too_short = dynamic_cast<const FileTooShort*>(&e) != nullptr;
    return;
  }
  result.outcome = state.HasV1 || state.HasV2 ? PathScanOutcome::Tagged : PathScanOutcome::NoTag;
}

}  // namespace

PathScan ScanPath(const std::string& path, TagState& state, const FileOpener& open) {
  ResetTagState(state);
  PathScan result;
  result.opened = open(path);
  if (!result.opened.file) return result;
  const std::unique_ptr<TagFile> file = std::move(result.opened.file);
  ScanOpened(*file, state, result);
  return result;
}

PathScan ScanPath(const std::string& path, TagState& state, PosixTagFile& file) {
  ResetTagState(state);
  PathScan result;
  if (!OpenTagFileInto(path, file, result.opened)) return result;
  // Closed on every way out, a failure that escapes included: the object
  // outlives the scan.
  struct CloseAfter {
    PosixTagFile& file;
    ~CloseAfter() { file.Close(); }
  } close_after{file};
  ScanOpened(file, state, result);
  return result;
}

}  // namespace vorlane
