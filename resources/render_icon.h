// SPDX-License-Identifier: MIT
// The icon theme's PNG of the XPM icon at one size, and whether a kept PNG
// still looks like it.
#pragma once

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

// The drawn size is copied pixel for pixel; other sizes are smoothed.
inline QImage RenderIcon(const QImage& icon, int size) {
  const QImage out = icon.size() == QSize(size, size)
                         ? icon
                         : icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return out.convertToFormat(QImage::Format_ARGB32);
}

// Smooth scaling rounds differently from one machine to the next (a few
// edge pixels, by up to an eighth of the range, were seen): as the eye
// sees it, the same icon. A recoloured or moved shape changes more bytes,
// or changes them by more.
constexpr int kMostChannelError = 48;
constexpr double kMostDifferingShare = 0.02;

// Whether two images of the same size look the same; says why not.
inline bool LooksTheSame(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) {
    std::fprintf(stderr, "render_icon: %dx%d, expected %dx%d\n", b.width(), b.height(), a.width(), a.height());
    return false;
  }
  // Premultiplied, so the colour under a transparent pixel does not count.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  int peak = 0;
  long differing = 0;
  long bytes = 0;
  for (int row = 0; row < x.height(); ++row) {
    const uchar* p = x.constScanLine(row);
    const uchar* q = y.constScanLine(row);
    for (int i = 0; i < x.width() * 4; ++i, ++bytes) {
      const int error = std::abs(p[i] - q[i]);
      peak = std::max(peak, error);
      differing += error != 0;
    }
  }
  const double share = static_cast<double>(differing) / static_cast<double>(bytes);
  if (peak <= kMostChannelError && share <= kMostDifferingShare) return true;
  std::fprintf(stderr, "render_icon: %ld of %ld bytes differ (at most %.0f%%), by up to %d (at most %d)\n",
               differing, bytes, kMostDifferingShare * 100, peak, kMostChannelError);
  return false;
}
