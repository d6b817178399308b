// SPDX-License-Identifier: MIT
// The caption and frame heights the sizing rule adds to the lines' height,
// mapped onto this desktop.
//
// The window manager draws the caption bar and the frame outside our client
// area, and the size a Qt window is given is that client area. So for the
// sizing rule the window's outer size is the client size, the caption is
// none of ours (0), and a frame is what surrounds the text on one side inside
// the window: the text view's border plus the margin between border and text.
#pragma once

namespace vorlane {

inline constexpr int kMemoBorderWidth = 1;  // the single sunken border
inline constexpr int kMemoTextMargin = 2;   // between the border and the text

enum SystemMetric { SM_CYCAPTION = 4, SM_CYFRAME = 33 };

constexpr int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CYCAPTION: return 0;
    case SM_CYFRAME: return kMemoBorderWidth + kMemoTextMargin;
    default: return 0;
  }
}

}  // namespace vorlane
