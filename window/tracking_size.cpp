// SPDX-License-Identifier: MIT
#include "window/tracking_size.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include "window/frame_extents.h"
#include "window/x11_atoms.h"

namespace vorlane {
namespace {

// A compositor that draws the frame itself tells a Wayland client nothing of
// it. KWin's Breeze title bar is 37 to 41 pixels at the default font; this
// leaves room for a somewhat larger one.
constexpr int kServerTitleBar = 48;

}  // namespace

QScreen* ScreenForNewWindow() {
  QScreen* under_pointer = QGuiApplication::screenAt(QCursor::pos());
  return under_pointer != nullptr ? under_pointer : QGuiApplication::primaryScreen();
}

std::optional<QMargins> ExpectedFrameMargins(QWidget& window) {
  const QWindow* handle = window.windowHandle();
  const QMargins known = handle != nullptr ? handle->frameMargins() : QMargins();
  if (!known.isNull()) return known;
  return RequestedFrameExtents(window);
}

std::optional<QMargins> ShownFrameMargins(QWidget& window) {
  if (QtXConnection() != nullptr) return std::nullopt;
  const QWindow* handle = window.windowHandle();
  const QMargins known = handle != nullptr ? handle->frameMargins() : QMargins();
  if (known.isNull() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    return QMargins(0, kServerTitleBar, 0, 0);
  }
  return known;
}

QSize MaxTrackingSize(const QScreen& screen, QMargins frame) {
  return screen.availableGeometry().size().shrunkBy(frame).expandedTo(QSize(1, 1));
}

}  // namespace vorlane
