// SPDX-License-Identifier: MIT
#include "window/pointer_held.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace vorlane {

bool PointerButtonHeld() {
  // Qt's offscreen platform answers for X too, with no connection.
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return false;
  // Waits for the server's answer. The reply is allocated with malloc and belongs to the caller,
  // hence std::free; with no place given for an error, a failed query shows only as a null reply.
  const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr), &std::free);
  constexpr unsigned kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
  // The mask carries modifier keys such as Shift as well, so other bits must not count.
  return pointer != nullptr && (pointer->mask & kButtons) != 0;
}

}  // namespace vorlane
