// SPDX-License-Identifier: MIT
// The viewer's size is fixed, yet on Wayland without a frame of the
// compositor's, Qt 6.4 draws its own frame with a maximise button whatever
// the window asks for. weston maximises the window on that button and ends
// the program at its next frame, one not of the maximised size.
#pragma once

class QWidget;

namespace vorlane {

// From now on, where the window system is Wayland, a maximised state the
// compositor gives `window` (created) is undone before the window draws
// again: it draws once the compositor has made it normal again or, where
// none answers, once it is shown anew. No frame is ever drawn maximised.
void KeepUnmaximised(QWidget& window);

}  // namespace vorlane
