// SPDX-License-Identifier: MIT
// The desktop when there is no display to show anything on (started over
// ssh, say): each box's text, or that the window needs a display, as one
// line on standard error.
#pragma once

#include "scan/desktop.h"

namespace vorlane {

inline constexpr std::string_view kProgramName = "vorlane";
inline constexpr std::string_view kNeedsDisplayText = "needs a desktop display to show the tags of";

class TerminalDesktop final : public Desktop {
 public:
  void ShowMessage(std::string_view text, std::string_view caption, unsigned style) override;
  void RunViewer(const TagState& state, std::string_view path) override;
};

// A display the window can be shown on is at hand: QT_QPA_PLATFORM names a
// platform that needs no display server, or an X server answers. Qt aborts
// when no platform it tries comes up, so this is asked before Qt starts; when
// X is what answers, X is added as Qt's last resort.
bool HasDesktopDisplay();

}  // namespace vorlane
