// SPDX-License-Identifier: MIT
// What the entry procedure needs from the desktop: a message box and the
// viewer window. The Qt front end and the tests each provide one.
#pragma once

#include <string_view>

#include "scan/zajed.h"

namespace vorlane {

// Message box styles, with the values the boxes have always been given.
enum MessageStyle : unsigned {
  kMbOk = 0x0000,
  kMbIconError = 0x0010,
  kMbIconWarning = 0x0030,
  kMbSystemModal = 0x1000,
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Returns when the user has dismissed the box; the program then ends with
  // `exit_status`, as it does should no display ever come up to show it.
  virtual void ShowMessage(std::string_view text, std::string_view caption,
                           unsigned style, int exit_status) = 0;

  // Shows the report of `state` for `path` and returns when the window is
  // closed. Failures escape as exceptions.
  virtual void RunViewer(const TagState& state, std::string_view path) = 0;
};

}  // namespace vorlane
