// SPDX-License-Identifier: MIT
#include "window/taskbar.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vorlane {
namespace {

// Adds the skip-taskbar state to a window's _NET_WM_STATE property over Qt's own X connection. An
// atom lookup is split in two: AskAtom queues the request without waiting, and Atom blocks for its
// reply, so both requests are made before the first wait.
xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* connection, const char* name) {
  return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

xcb_atom_t Atom(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  // The reply is malloc memory that the caller owns; free also accepts the null of a failed
  // request.
  std::free(reply);
  return atom;
}

}  // namespace

void KeepOffTaskbar(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  // Both questions in one round trip.
  const xcb_intern_atom_cookie_t ask_state = AskAtom(connection, "_NET_WM_STATE");
  const xcb_intern_atom_cookie_t ask_skip = AskAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  const xcb_atom_t state = Atom(connection, ask_state);
  const xcb_atom_t skip = Atom(connection, ask_skip);
  // The requests let the server create a missing atom, so none here means a lookup failed, and the
  // property is left untouched.
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
  // Qt adds its own states to these when it maps the window.
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()),
                      state, XCB_ATOM_ATOM, 32, 1, &skip);
}

}  // namespace vorlane
