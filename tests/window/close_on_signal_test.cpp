// SPDX-License-Identifier: MIT
// The session's signals close the window, and only while the viewer runs:
// the handlers found at the start are put back, and one that was ignored
// (nohup) is never taken over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <csignal>

#include "window/close_on_signal.h"

namespace vorlane {
namespace {

extern "C" void Elsewhere(int) {}

struct Disposition {
  int signal;
  void (*handler)(int);
};

void (*HandlerOf(int signal))(int) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

TEST(CloseOnSignal, KeepsIgnoredSignalsAndRestoresTheRest) {
  const Disposition before[] = {{SIGTERM, Elsewhere}, {SIGHUP, SIG_IGN}, {SIGINT, SIG_DFL}};
  for (const Disposition& d : before) std::signal(d.signal, d.handler);
  {
    const CloseOnSignal session_end;
    EXPECT_NE(HandlerOf(SIGTERM), Elsewhere);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN) << "an ignored hangup was taken over";
    EXPECT_NE(HandlerOf(SIGINT), SIG_DFL);
  }
  for (const Disposition& d : before) EXPECT_EQ(HandlerOf(d.signal), d.handler) << d.signal;
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
}

TEST(CloseOnSignal, ASignalBeforeTheWindowExistsClosesItOnceTheLoopRuns) {
  const CloseOnSignal session_end;
  std::raise(SIGTERM);
  QWidget window;
  window.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000)) << "the early signal was lost";
}

}  // namespace
}  // namespace vorlane
