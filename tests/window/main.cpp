// SPDX-License-Identifier: MIT
// Runs the widget tests inside one QApplication on the offscreen platform,
// on the screens tests/window/screens.h names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryFile>
#include <string>

#include "tests/window/screens.h"

int main(int argc, char** argv) {
  QTemporaryFile config;
  const std::string json = vorlane::test::ScreensConfig();
  if (!config.open() || config.write(json.data(), static_cast<qint64>(json.size())) != static_cast<qint64>(json.size()) ||
      !config.flush()) {
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
