// SPDX-License-Identifier: MIT
#include "window/fixed_line_layout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace vorlane {

void FixedLineLayout::SetLine(int height, qreal ascent) {
  height_ = height;
  ascent_ = ascent;
  requestUpdate();
}

QRectF FixedLineLayout::blockBoundingRect(const QTextBlock& block) const {
  QRectF box = QPlainTextDocumentLayout::blockBoundingRect(block);
  QTextLayout* layout = block.layout();
  if (height_ <= 0 || box.isNull() || layout == nullptr || layout->lineCount() != 1) return box;
  // Every line's baseline where the window font's baseline is, whatever
  // font its glyphs came from.
  QTextLine line = layout->lineAt(0);
  line.setPosition(QPointF(line.position().x(), ascent_ - line.ascent()));
  const qreal margin = block.next().isValid() ? 0 : document()->documentMargin();
  box.setHeight(height_ + margin);
  return box;
}

}  // namespace vorlane
