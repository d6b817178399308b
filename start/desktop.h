// SPDX-License-Identifier: MIT
// What the entry procedure needs from the desktop: a message box and the
// viewer window. The Qt front end and the tests each provide one.
#pragma once

#include <string_view>

#include "scan/zajed.h"

namespace vorlane {

// What a message box is; each has one OK button.
struct BoxStyle {
  enum class Icon { Warning, Error } icon;
  bool system_modal;  // stays above every other window until dismissed
  bool operator==(const BoxStyle&) const = default;
};

inline constexpr BoxStyle kWarningBox{BoxStyle::Icon::Warning, false};
inline constexpr BoxStyle kSystemModalErrorBox{BoxStyle::Icon::Error, true};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Returns when the user has dismissed the box; the program then ends with
  // `exit_status`, as it does should no display ever come up to show it.
  virtual void ShowMessage(std::string_view text, std::string_view caption,
                           BoxStyle style, int exit_status) = 0;

  // Shows the report of `state` for `path` and returns when the window is
  // closed. Failures escape as exceptions.
  virtual void RunViewer(const TagState& state, std::string_view path) = 0;
};

}  // namespace vorlane
