// SPDX-License-Identifier: MIT
// The name a taskbar or Alt+Tab list shows for the window.
#pragma once

#include <QString>
#include <QWidget>

namespace vorlane {

// Qt sets the EWMH name (_NET_WM_ICON_NAME); on X the ICCCM one
// (WM_ICON_NAME) is set as well, for the window managers that read only it.
// Call once the window exists.
void SetIconName(QWidget& window, const QString& name);

}  // namespace vorlane
