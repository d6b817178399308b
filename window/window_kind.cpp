// SPDX-License-Identifier: MIT
#include "window/window_kind.h"

#include <cstdint>

#include "window/x11_atoms.h"

namespace vorlane {

Qt::WindowFlags ViewerWindowFlags() {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  // Elsewhere Qt's own hint is the way to ask.
  if (QtXConnection() == nullptr) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void KeepAbove(QWidget& window) {
  xcb_connection_t* connection = QtXConnection();
  if (connection == nullptr) return;
  const xcb_atom_t state = XAtom(connection, "_NET_WM_STATE");
  const xcb_atom_t above = XAtom(connection, "_NET_WM_STATE_ABOVE");
  if (state == XCB_ATOM_NONE || above == XCB_ATOM_NONE) return;
  // A window not yet mapped states it in the property itself; Qt adds its
  // own states to it when it maps the window.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), state,
                      XCB_ATOM_ATOM, 32, 1, &above);
}

}  // namespace vorlane
