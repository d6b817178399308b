// SPDX-License-Identifier: MIT
// The screen the widget tests run on: desktop-sized, or 800 x 600 when
// VORLANE_TEST_SCREEN is "small".
#pragma once

#include <QRect>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vorlane::test {

inline QRect TestScreen() {
  const char* chosen = std::getenv("VORLANE_TEST_SCREEN");
  return chosen != nullptr && std::string_view(chosen) == "small" ? QRect(0, 0, 800, 600)
                                                                   : QRect(0, 0, 1280, 1024);
}

inline std::string ScreensConfig() {
  const QRect r = TestScreen();
  return "{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": " + std::to_string(r.width()) +
         ", \"height\": " + std::to_string(r.height()) + ", \"logicalDpi\": 96, \"dpr\": 1.0}]}";
}

}  // namespace vorlane::test
