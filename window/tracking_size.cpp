// SPDX-License-Identifier: MIT
#include "window/tracking_size.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

#include "window/x11_atoms.h"

namespace vorlane {
namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

Reply Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, std::uint32_t longs) {
  return Reply(xcb_get_property_reply(
                   connection, xcb_get_property(connection, 0, window, name, XCB_ATOM_ANY, 0, longs), nullptr),
               &std::free);
}

bool Supported(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t wanted) {
  const Reply supported = Property(connection, root, XAtom(connection, "_NET_SUPPORTED"), 1024);
  if (!supported || supported->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
  const int count = xcb_get_property_value_length(supported.get()) / 4;
  return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// Asks the window manager what frame it will give the unmapped window
// (_NET_REQUEST_FRAME_EXTENTS) and waits briefly for the answer.
QMargins XFrameEstimate(QWidget& window) {
  xcb_connection_t* connection = QtXConnection();
  if (connection == nullptr) return {};
  const xcb_window_t id = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t request = XAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = XAtom(connection, "_NET_FRAME_EXTENTS");
  if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !Supported(connection, root, request)) return {};
  xcb_client_message_event_t ask{};
  ask.response_type = XCB_CLIENT_MESSAGE;
  ask.format = 32;
  ask.window = id;
  ask.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ask));
  xcb_flush(connection);
  using namespace std::chrono_literals;
  for (const auto end = std::chrono::steady_clock::now() + 300ms; std::chrono::steady_clock::now() < end;) {
    const Reply frame = Property(connection, id, extents, 4);
    if (frame && frame->format == 32 && xcb_get_property_value_length(frame.get()) == 16) {
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(frame.get()));
      return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                      static_cast<int>(v[3]));
    }
    std::this_thread::sleep_for(5ms);
  }
  return {};
}

}  // namespace

QScreen* ScreenForNewWindow() {
  QScreen* under_pointer = QGuiApplication::screenAt(QCursor::pos());
  return under_pointer != nullptr ? under_pointer : QGuiApplication::primaryScreen();
}

QMargins ExpectedFrameMargins(QWidget& window) {
  const QWindow* handle = window.windowHandle();
  const QMargins known = handle != nullptr ? handle->frameMargins() : QMargins();
  return known.isNull() ? XFrameEstimate(window) : known;
}

QSize MaxTrackingSize(QWidget& window, const QScreen& screen) {
  const QMargins frame = ExpectedFrameMargins(window);
  return screen.availableGeometry().size().shrunkBy(frame).expandedTo(QSize(1, 1));
}

}  // namespace vorlane
