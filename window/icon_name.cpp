// SPDX-License-Identifier: MIT
#include "window/icon_name.h"

#include <QByteArray>
#include <cstdint>

#include "window/x11_atoms.h"

namespace vorlane {

// The Qt call works on every platform; the rest runs only with an X connection.
void SetIconName(QWidget& window, const QString& name) {
  window.setWindowIconText(name);
  xcb_connection_t* connection = QtXConnection();
  if (connection == nullptr) return;
  const xcb_atom_t utf8 = XAtom(connection, "UTF8_STRING");
  if (utf8 == XCB_ATOM_NONE) return;
  const QByteArray text = name.toUtf8();
  // Format 8 counts the length in bytes, so it comes from the UTF-8 text, not from the QString:
  // "é" is one character but 2 bytes.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      XCB_ATOM_WM_ICON_NAME, utf8, 8, static_cast<std::uint32_t>(text.size()), text.constData());
}

}  // namespace vorlane
