// SPDX-License-Identifier: MIT
#include "window/keep_unmaximised.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vorlane {

namespace {

// How long a compositor may take to answer the request to unmaximise, with
// room for a busy machine. mutter answers at once. weston 10 never does
// while the window has drawn nothing since it acknowledged the maximised
// state: it compares the request with the state last drawn, not maximised.
constexpr int kAnswerMilliseconds = 1000;

// Qt hears the compositor's maximised state as a state change of the
// window, delivered as soon as Qt has acknowledged that state and before it
// draws again. From then on a frame not of the maximised size breaks the
// protocol (weston ends the program for it), so nothing is drawn until the
// compositor has made the window normal again. Asked back to normal, Qt
// passes that on only now: it sends what differs from the state acknowledged.
class Unmaximiser final : public QObject {
 public:
  explicit Unmaximiser(QWidget& window) : QObject(&window), window_(window) {
    unanswered_.setSingleShot(true);
    unanswered_.setInterval(kAnswerMilliseconds);
    connect(&unanswered_, &QTimer::timeout, this, &Unmaximiser::ShowAnew);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) Follow(*static_cast<QWindow*>(watched));
    return false;
  }

 private:
  void Follow(QWindow& handle) {
    const Qt::WindowStates states = handle.windowStates();
    if (!(states & Qt::WindowMaximized)) {
      normal_seen_ = true;
      if (held_) Release();
      return;
    }
    // A compositor that maximises its windows from the start (a kiosk) is
    // left to do so.
    if (!normal_seen_) return;
    if (!held_) {
      held_ = true;
      window_.setUpdatesEnabled(false);
      unanswered_.start();
    }
    handle.setWindowStates(states & ~Qt::WindowMaximized);
  }

  void Release() {
    held_ = false;
    unanswered_.stop();
    window_.setUpdatesEnabled(true);
  }

  // Unanswered, the window is shown anew: a new toplevel, which has
  // acknowledged nothing yet, starts out as the compositor gives it, in
  // the place it gives it.
  void ShowAnew() {
    window_.hide();
    Release();
    normal_seen_ = false;
    window_.show();
  }

  QWidget& window_;
  // Whether drawing waits for the compositor's normal state.
  bool held_ = false;
  // Whether the compositor has had the window in its normal state.
  bool normal_seen_ = false;
  QTimer unanswered_;
};

}  // namespace

void KeepUnmaximised(QWidget& window) {
  // A window manager on X keeps the size it is given and has buttons of its own.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  window.windowHandle()->installEventFilter(new Unmaximiser(window));
}

}  // namespace vorlane
