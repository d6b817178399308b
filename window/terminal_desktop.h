// SPDX-License-Identifier: MIT
// The desktop when there is no display to show anything on (started over
// ssh, say): each box's text, or that the window needs a display, as one
// line on standard error.
#pragma once

#include "start/desktop.h"

namespace vorlane {

inline constexpr std::string_view kNeedsDisplayText = "needs a desktop display to show the tags of";

class TerminalDesktop final : public Desktop {
 public:
  void ShowMessage(std::string_view text, std::string_view caption, unsigned style) override;
  void RunViewer(const TagState& state, std::string_view path) override;
};

}  // namespace vorlane
