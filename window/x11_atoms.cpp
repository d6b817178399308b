// SPDX-License-Identifier: MIT
#include "window/x11_atoms.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vorlane {

// Finds Qt's X connection and looks up atoms on it by name. The connection stays Qt's, so callers
// must not close it. Each XAtom call waits for its own reply, one round trip per name.
xcb_connection_t* QtXConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t XAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace vorlane
