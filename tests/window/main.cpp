// SPDX-License-Identifier: MIT
// Runs the widget tests inside one QApplication on the offscreen platform,
// on a screen of the size tests/window/screens.h says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/window/screens.h"

int main(int argc, char** argv) {
  char config[] = "/tmp/vorlane-screens-XXXXXX";
  const int fd = mkstemp(config);
  if (fd < 0) return 1;
  const std::string json = vorlane::test::ScreensConfig();
  if (write(fd, json.data(), json.size()) != static_cast<ssize_t>(json.size())) return 1;
  close(fd);
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  unlink(config);
  return RUN_ALL_TESTS();
}
