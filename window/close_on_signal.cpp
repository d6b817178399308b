// SPDX-License-Identifier: MIT
#include "window/close_on_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <atomic>

namespace vorlane {
namespace {

// Read by the handler on whichever thread the signal lands.
std::atomic<int> wake_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Only a write is safe inside a signal handler: the event loop does the rest.
extern "C" void Wake(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(wake_fd.load(), &byte, 1);
}

}  // namespace

CloseOnSignal::CloseOnSignal() {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
    char byte;
    while (::read(pipe_[0], &byte, 1) > 0) {
    }
    QApplication::closeAllWindows();
  });
  wake_fd.store(pipe_[1]);
  struct sigaction action {};
  action.sa_handler = Wake;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (sigaction(kSignals[i], nullptr, &previous_[i]) != 0 || previous_[i].sa_handler == SIG_IGN) continue;
    handled_[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

CloseOnSignal::~CloseOnSignal() {
  if (pipe_[0] < 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (handled_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  wake_fd.store(-1);
  delete notifier_;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

}  // namespace vorlane
