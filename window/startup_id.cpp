// SPDX-License-Identifier: MIT
#include "window/startup_id.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vorlane {
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

QByteArray LaunchStartupId() { return qgetenv("DESKTOP_STARTUP_ID"); }

void MarkStartupId(QWidget& window, const QByteArray& id) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr || id.isEmpty()) return;
  const xcb_atom_t property = Atom(connection, "_NET_STARTUP_ID");
  const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
  if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), property,
                      utf8, 8, static_cast<std::uint32_t>(id.size()), id.constData());
}

}  // namespace vorlane
