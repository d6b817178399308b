// SPDX-License-Identifier: MIT
// The session ending (SIGTERM, SIGHUP, SIGINT) closes the window the way its
// close button does, so the program ends as it always does when closed.
#pragma once

#include <QWidget>

namespace vorlane {

// While the returned object lives; call from the thread of the event loop.
class CloseOnSignal {
 public:
  explicit CloseOnSignal(QWidget& window);
  ~CloseOnSignal();
  CloseOnSignal(const CloseOnSignal&) = delete;
  CloseOnSignal& operator=(const CloseOnSignal&) = delete;

 private:
  int pipe_[2] = {-1, -1};
  QObject* notifier_ = nullptr;
};

}  // namespace vorlane
