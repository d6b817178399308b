// SPDX-License-Identifier: MIT
// Renders the XPM program icon as a PNG of one size for the icon theme, or
// checks that a PNG looks like that rendering. The PNGs are kept in
// resources/icons/, so the build runs nothing it builds.
// Usage: render_icon [--check] ICON.xpm PNG SIZE
#include <QString>
#include <cstdio>
#include <string>
#include <string_view>

#include "resources/render_icon.h"

int main(int argc, char** argv) {
  const bool check = argc == 5 && std::string_view(argv[1]) == "--check";
  if (argc != 4 && !check) {
    std::fprintf(stderr, "usage: render_icon [--check] ICON.xpm PNG SIZE\n");
    return 2;
  }
  char** const args = argv + (check ? 2 : 1);
  const QImage icon(QString::fromLocal8Bit(args[0]), "XPM");
  if (icon.isNull()) {
    std::fprintf(stderr, "render_icon: cannot read %s\n", args[0]);
    return 1;
  }
  int size = 0;
  try {
    size = std::stoi(args[2]);
  } catch (const std::exception&) {
  }
  if (size <= 0) {
    std::fprintf(stderr, "render_icon: bad size %s\n", args[2]);
    return 2;
  }
  const QImage out = RenderIcon(icon, size);
  if (check) {
    if (LooksTheSame(out, QImage(QString::fromLocal8Bit(args[1]), "PNG"))) return 0;
    std::fprintf(stderr, "render_icon: %s is not %s rendered at %d pixels: render it again with\n"
                 "  render_icon %s %s %d\n", args[1], args[0], size, args[0], args[1], size);
    return 1;
  }
  if (!out.save(QString::fromLocal8Bit(args[1]), "PNG")) {
    std::fprintf(stderr, "render_icon: cannot write %s\n", args[1]);
    return 1;
  }
  return 0;
}
