// SPDX-License-Identifier: MIT
// The desktop on Qt Widgets: the two message boxes and the viewer window,
// or, where no display comes up (over ssh, say), what they would show as one
// line on standard error.
#pragma once

#include <QApplication>
#include <memory>
#include <optional>
#include <string_view>

#include "start/desktop.h"
#include "window/qt_start.h"

namespace vorlane {

inline constexpr std::string_view kNeedsDisplayText = "needs a desktop display to show the tags of";

class QtDesktop final : public Desktop {
 public:
  explicit QtDesktop(char* program);
  ~QtDesktop() override;

  void ShowMessage(std::string_view text, std::string_view caption, BoxStyle style, int exit_status) override;
  void RunViewer(const TagState& state, std::string_view path) override;

 private:
  // Starts Qt on first use, so a run that shows nothing never connects to a
  // display. An application already running is used as it is. False, said
  // on stderr, when there is no display to show `unshown` on.
  bool Shown(std::string_view unshown, int exit_status);

  // Qt reads only the program name: a file named like a Qt option is a file.
  int argc_ = 1;
  char* argv_[2];
  // From Qt's start until the window or box is about to be shown.
  std::optional<QtStart> start_;
  std::unique_ptr<QApplication> app_;
};

}  // namespace vorlane
