// SPDX-License-Identifier: MIT
// Whether the user still holds a mouse button, wherever the pointer is: a
// window manager's move of a window by its caption lasts as long as that.
// Qt hears nothing of such a move's end, as the window manager holds the
// pointer meanwhile; X tells it when asked.
#pragma once

namespace vorlane {

// On X, whether a mouse button is down; elsewhere (Wayland, where the
// compositor places windows and tells a client nothing of it) false.
bool PointerButtonHeld();

}  // namespace vorlane
