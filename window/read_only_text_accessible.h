// SPDX-License-Identifier: MIT
// What assistive technologies get for a read-only plain-text view: its text,
// caret and selection, and no way to edit it. Qt's own interface for the
// view offers insertText and deleteText whether or not it is read-only.
#pragma once

class QPlainTextEdit;

namespace vorlane {

// Call once, before the view is shown; the interface lives as long as the view.
void DescribeAsReadOnlyText(QPlainTextEdit& edit);

}  // namespace vorlane
