// SPDX-License-Identifier: MIT
#include "window/startup_id.h"

#include <cstdint>

#include "window/x11_atoms.h"

namespace vorlane {

// Reading the id and putting it on the window are separate steps, so the caller holds the bytes in
// between. An unset variable gives an empty array, which MarkStartupId ignores.
QByteArray LaunchStartupId() { return qgetenv("DESKTOP_STARTUP_ID"); }

void MarkStartupId(QWidget& window, const QByteArray& id) {
  xcb_connection_t* connection = QtXConnection();
  if (connection == nullptr || id.isEmpty()) return;
  const xcb_atom_t property = XAtom(connection, "_NET_STARTUP_ID");
  const xcb_atom_t utf8 = XAtom(connection, "UTF8_STRING");
  if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
  // winId() creates the native window if there is none yet.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), property,
                      utf8, 8, static_cast<std::uint32_t>(id.size()), id.constData());
}

}  // namespace vorlane
