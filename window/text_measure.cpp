// SPDX-License-Identifier: MIT
#include "window/text_measure.h"

#include <QTextLayout>
#include <cmath>

namespace vorlane {
namespace {

// One line, laid out with the leading the text view includes between lines.
struct OneLine {
  OneLine(const QFont& font, const QString& text) : layout(text, font) {
    layout.beginLayout();
    line = layout.createLine();
    // Left unbounded, the line takes the whole text, as without word wrap.
    if (line.isValid()) line.setLeadingIncluded(true);
    layout.endLayout();
  }
  QTextLayout layout;
  QTextLine line;
};

}  // namespace

int TextWidth(const QFont& font, const QString& text) {
  const OneLine one(font, text);
  return one.line.isValid() ? static_cast<int>(std::ceil(one.line.naturalTextWidth())) : 0;
}

int TextHeight(const QFont& font, const QString& text) {
  const OneLine one(font, text);
  return one.line.isValid() ? static_cast<int>(std::ceil(one.line.height())) : 0;
}

qreal TextAscent(const QFont& font, const QString& text) {
  const OneLine one(font, text);
  return one.line.isValid() ? one.line.ascent() : 0;
}

}  // namespace vorlane
