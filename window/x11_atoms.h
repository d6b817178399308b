// SPDX-License-Identifier: MIT
// The little of X the window layer speaks itself, on Qt's own connection.
#pragma once

#include <xcb/xcb.h>

namespace vorlane {

// Qt's X connection, or null when Qt is not on X.
xcb_connection_t* QtXConnection();

// XCB_ATOM_NONE when the server cannot make it.
xcb_atom_t XAtom(xcb_connection_t* connection, const char* name);

}  // namespace vorlane
