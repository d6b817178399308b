// SPDX-License-Identifier: MIT
#include "window/tracking_size.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

namespace vorlane {
namespace {

// KWin on Wayland draws the title bar itself and tells the client nothing
// of it, so a report taller than the screen would lose its last lines under
// the bar. Breeze's is 37 to 41 pixels at the default font; this leaves
// room for a somewhat larger one.
constexpr int kServerTitleBar = 48;

}  // namespace

QScreen* ScreenForNewWindow() {
  QScreen* under_pointer = QGuiApplication::screenAt(QCursor::pos());
  return under_pointer != nullptr ? under_pointer : QGuiApplication::primaryScreen();
}

QMargins ShownFrameMargins(const QWidget& window) {
  const QMargins known = window.windowHandle()->frameMargins();
  if (known.isNull() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    return QMargins(0, kServerTitleBar, 0, 0);
  }
  return known;
}

QSize MaxTrackingSize(const QScreen& screen, QMargins frame) {
  return screen.availableGeometry().size().shrunkBy(frame).expandedTo(QSize(1, 1));
}

}  // namespace vorlane
