// SPDX-License-Identifier: MIT
// The desktop the program talks to, chosen when the first box or window is
// due: Qt on the display that answers, or the terminal when none does.
#pragma once

#include <memory>

#include "start/desktop.h"

namespace vorlane {

class ChosenDesktop final : public Desktop {
 public:
  explicit ChosenDesktop(char* program) : program_(program) {}

  void ShowMessage(std::string_view text, std::string_view caption, unsigned style) override;
  void RunViewer(const TagState& state, std::string_view path) override;

 private:
  Desktop& Chosen();

  char* program_;
  std::unique_ptr<Desktop> chosen_;
};

}  // namespace vorlane
