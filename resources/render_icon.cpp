// SPDX-License-Identifier: MIT
// Build-time tool: renders the XPM program icon as a PNG of one size for the
// icon theme. Usage: render_icon ICON.xpm OUT.png SIZE
#include <QImage>
#include <QString>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon ICON.xpm OUT.png SIZE\n");
    return 2;
  }
  const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
  if (icon.isNull()) {
    std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
    return 1;
  }
  int size = 0;
  try {
    size = std::stoi(argv[3]);
  } catch (const std::exception&) {
  }
  if (size <= 0) {
    std::fprintf(stderr, "render_icon: bad size %s\n", argv[3]);
    return 2;
  }
  // The drawn size is copied pixel for pixel; other sizes are smoothed.
  QImage out = icon.size() == QSize(size, size)
                   ? icon
                   : icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  out = out.convertToFormat(QImage::Format_ARGB32);
  if (!out.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "render_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
