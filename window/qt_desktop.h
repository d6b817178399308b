// SPDX-License-Identifier: MIT
// The desktop on Qt Widgets: the two message boxes and the viewer window.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <memory>

#include "start/desktop.h"

namespace vorlane {

class QtDesktop final : public Desktop {
 public:
  explicit QtDesktop(char* program);
  ~QtDesktop() override;

  void ShowMessage(std::string_view text, std::string_view caption, unsigned style) override;
  void RunViewer(const TagState& state, std::string_view path) override;

 private:
  // Connects to the display on first use, so a run that shows nothing
  // never does. An application already running is used as it is.
  QApplication& App();

  // Qt reads only the program name: a file named like a Qt option is a file.
  int argc_ = 1;
  char* argv_[2];
  std::unique_ptr<QApplication> app_;
  QByteArray startup_id_;
};

}  // namespace vorlane
