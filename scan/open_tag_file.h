// SPDX-License-Identifier: MIT
// Opening the tagged file on disk for the scan.
#pragma once

#include <memory>
#include <string>

#include "scan/posix_tag_file.h"
#include "scan/tag_file.h"

namespace vorlane {

struct OpenResult {
  std::unique_ptr<TagFile> file;  // null when the open failed
  std::string reason;             // why, for people
  bool not_regular = false;       // it exists but is no regular file
  int error = 0;                  // the errno of the call that failed
};

// Opens an existing regular file read-only; never creates, writes or waits.
// Directories, FIFOs, sockets and devices count as files that cannot be opened.
OpenResult OpenTagFile(const std::string& path);

// The same into `file`, which a caller that opens many files keeps from one
// to the next; true when `file` holds it open, else `why` says why not.
bool OpenTagFileInto(const std::string& path, PosixTagFile& file, OpenResult& why);

}  // namespace vorlane
