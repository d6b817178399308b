// SPDX-License-Identifier: MIT
// The scan of the file at a path, with what came of it: the rules of the
// open, the scan and the tags found, which the viewer and vorlane-report
// each tell their user in their own way.
#pragma once

#include <functional>
#include <string>

#include "scan/open_tag_file.h"
#include "scan/zajed.h"

namespace vorlane {

using FileOpener = std::function<OpenResult(const std::string&)>;

enum class PathScanOutcome {
  Tagged,      // an ID3v1 or ID3v2 tag is in `state`
  NoTag,       // read through, neither tag found
  NotOpened,   // see `opened`
  Unreadable,  // opened, but the scan failed: see `failure`
};

struct PathScan {
  PathScanOutcome outcome = PathScanOutcome::NotOpened;
  OpenResult opened;    // the open's reasons; its file is closed and gone
  std::string failure;  // why the scan failed
  bool too_short = false;  // it failed only because the file ends before a tag could
};

// Gives `state` its initial values, opens `path` with `open` and scans it.
// A failure to allocate is no fault of the file's and escapes, as does
// anything thrown that is no std::exception.
PathScan ScanPath(const std::string& path, TagState& state, const FileOpener& open = OpenTagFile);

// The same through `file`, kept by a caller that scans many files from one
// to the next: no file object is made per file. `file` is closed after.
PathScan ScanPath(const std::string& path, TagState& state, PosixTagFile& file);

}  // namespace vorlane
