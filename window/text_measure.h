// SPDX-License-Identifier: MIT
// Text measured the way the text view lays it out, in whole pixels.
#pragma once

#include <QFont>
#include <QString>

namespace vorlane {

int TextWidth(const QFont& font, const QString& text);
int TextHeight(const QFont& font, const QString& text);
// From the top of the line to its baseline.
qreal TextAscent(const QFont& font, const QString& text);

}  // namespace vorlane
