// SPDX-License-Identifier: MIT
// A plain-text layout in which every line is exactly one line height tall,
// the height the window's size is computed from. Without it a line whose
// glyphs fall back to a taller font (a CJK file name, say) grows, and the
// last lines no longer fit.
#pragma once

#include <QPlainTextDocumentLayout>

namespace vorlane {

class FixedLineLayout final : public QPlainTextDocumentLayout {
 public:
  using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

  // The height of a line and where its baseline sits, both in pixels.
  void SetLine(int height, qreal ascent);

  QRectF blockBoundingRect(const QTextBlock& block) const override;

 private:
  int height_ = 0;
  qreal ascent_ = 0;
};

}  // namespace vorlane
