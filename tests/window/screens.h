// SPDX-License-Identifier: MIT
// The screens the widget tests run on: a desktop-sized one, and beside it a
// small one at twice the pixel density, for a window moved between them.
#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <string>

namespace vorlane::test {

struct TestScreen {
  const char* name;
  QRect geometry;
  double dpr;
};

inline constexpr TestScreen kDeskScreen{"desk", QRect(0, 0, 1280, 1024), 1.0};
inline constexpr TestScreen kSmallScreen{"small", QRect(1280, 0, 800, 600), 2.0};
inline constexpr TestScreen kTestScreens[] = {kDeskScreen, kSmallScreen};

inline std::string ScreensConfig() {
  std::string screens;
  for (const TestScreen& s : kTestScreens) {
    if (!screens.empty()) screens += ", ";
    screens += "{\"name\": \"" + std::string(s.name) + "\", \"x\": " + std::to_string(s.geometry.x()) +
               ", \"y\": " + std::to_string(s.geometry.y()) + ", \"width\": " + std::to_string(s.geometry.width()) +
               ", \"height\": " + std::to_string(s.geometry.height()) + ", \"logicalDpi\": 96, \"dpr\": " +
               std::to_string(s.dpr) + "}";
  }
  return "{\"screens\": [" + screens + "]}";
}

inline QScreen* ScreenNamed(const char* name) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == QLatin1String(name)) return screen;
  }
  return nullptr;
}

}  // namespace vorlane::test
