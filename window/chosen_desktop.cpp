// SPDX-License-Identifier: MIT
#include "window/chosen_desktop.h"

#include "window/display_platform.h"
#include "window/qt_desktop.h"
#include "window/terminal_desktop.h"

namespace vorlane {

// Later calls return the desktop the first one made. The platform is decided before QtDesktop is
// built, since the decision may set QT_QPA_PLATFORM, which Qt reads when it starts.
Desktop& ChosenDesktop::Chosen() {
  if (!chosen_) {
    if (ChooseDisplayPlatform() == DisplayPlatform::kNone) {
      chosen_ = std::make_unique<TerminalDesktop>();
    } else {
      chosen_ = std::make_unique<QtDesktop>(program_);
    }
  }
  return *chosen_;
}

void ChosenDesktop::ShowMessage(std::string_view text, std::string_view caption, unsigned style) {
  Chosen().ShowMessage(text, caption, style);
}

void ChosenDesktop::RunViewer(const TagState& state, std::string_view path) {
  Chosen().RunViewer(state, path);
}

}  // namespace vorlane
