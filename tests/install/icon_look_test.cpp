// SPDX-License-Identifier: MIT
// The kept icon PNGs are checked as the eye sees them: the noise another
// machine's smooth scaling gives passes, a changed icon does not. That each
// kept PNG is the rendering, install_icon_32 and install_icon_48 check.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>

#include "resources/render_icon.h"

namespace {

const QString kXpm = QStringLiteral(VORLANE_SOURCE "/resources/vorlane.xpm");
const QString kPng48 = QStringLiteral(VORLANE_SOURCE "/resources/icons/48x48/vorlane.png");

QByteArray XpmText() {
  QFile f(kXpm);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

QImage FromXpm(const QByteArray& text) { return QImage::fromData(text, "XPM"); }

// As measured elsewhere: 45 bytes off, by up to 32.
TEST(IconLook, RoundingNoiseOfAnotherMachinePasses) {
  QImage noisy = QImage(kPng48, "PNG").convertToFormat(QImage::Format_ARGB32);
  for (int i = 0; i < 15; ++i) {
    const QRgb p = noisy.pixel(10 + i, 20);
    noisy.setPixel(10 + i, 20, qRgba(std::min(255, qRed(p) + 32), std::max(0, qGreen(p) - 32),
                                     std::min(255, qBlue(p) + 32), qAlpha(p)));
  }
  EXPECT_TRUE(LooksTheSame(RenderIcon(FromXpm(XpmText()), 48), noisy));
}

TEST(IconLook, AChangedIconFails) {
  const QImage kept(kPng48, "PNG");
  QByteArray recoloured = XpmText();
  ASSERT_TRUE(recoloured.contains("r c #FF0000"));
  recoloured.replace("r c #FF0000", "r c #C00000");
  EXPECT_FALSE(LooksTheSame(RenderIcon(FromXpm(recoloured), 48), kept)) << "the question mark a darker red";

  const QImage icon = FromXpm(XpmText());
  QImage moved(icon.size(), QImage::Format_ARGB32);
  moved.fill(Qt::transparent);
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 1; x < icon.width(); ++x) moved.setPixel(x, y, icon.pixel(x - 1, y));
  }
  EXPECT_FALSE(LooksTheSame(RenderIcon(moved, 48), kept)) << "moved one pixel right";
}

}  // namespace
