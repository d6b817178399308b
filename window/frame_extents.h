// SPDX-License-Identifier: MIT
// The frame an X window manager draws around the viewer, as it states it in
// _NET_FRAME_EXTENTS: asked for before the window is shown where the window
// manager answers that, and watched afterwards, as some (KWin) state it only
// once they frame the window.
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

namespace vorlane {

// The frame the window manager will give the created, unmapped window, if it
// answers _NET_REQUEST_FRAME_EXTENTS within a moment. Waits for its answer on
// a connection of its own, so Qt's events are left where they are.
std::optional<QMargins> RequestedFrameExtents(QWidget& window);

// Asks the window manager to move the frame's corner to `corner`.
void MoveFrameTo(QWidget& window, QPoint corner);

// Tells, from within Qt's event processing (so before Qt paints with what it
// has read there), each frame the window manager states for the window, and
// each place it puts the window (the client area's corner on the screen).
class XFrameWatch final : public QAbstractNativeEventFilter {
 public:
  // Watches nothing off X.
  XFrameWatch(QWidget& window, std::function<void(QMargins)> framed, std::function<void(QPoint)> placed);
  ~XFrameWatch() override;
  XFrameWatch(const XFrameWatch&) = delete;
  XFrameWatch& operator=(const XFrameWatch&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t extents_ = XCB_ATOM_NONE;
  std::function<void(QMargins)> framed_;
  std::function<void(QPoint)> placed_;
};

}  // namespace vorlane
