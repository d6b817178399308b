// SPDX-License-Identifier: MIT
#include "window/close_on_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace vorlane {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int wake_fd = -1;

// Only a write is safe inside a signal handler: the event loop does the rest.
extern "C" void Wake(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(wake_fd, &byte, 1);
}

}  // namespace

CloseOnSignal::CloseOnSignal(QWidget& window) {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(pipe_[0], QSocketNotifier::Read);
  notifier_ = notifier;
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [this, &window] {
    char byte;
    while (::read(pipe_[0], &byte, 1) > 0) {
    }
    window.close();
  });
  wake_fd = pipe_[1];
  struct sigaction action {};
  action.sa_handler = Wake;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

CloseOnSignal::~CloseOnSignal() {
  if (pipe_[0] < 0) return;
  for (int signal : kSignals) std::signal(signal, SIG_DFL);
  wake_fd = -1;
  delete notifier_;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

}  // namespace vorlane
