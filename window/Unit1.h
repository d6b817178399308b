// SPDX-License-Identifier: MIT
// The viewer window: one tool window that stays on top, filled by a
// read-only text view showing the report, sized so that every line fits.
#pragma once

#include <QPlainTextEdit>
#include <QSize>
#include <QMargins>
#include <QPoint>
#include <QWidget>
#include <memory>
#include <optional>
#include <string_view>

#include "scan/zajed.h"

namespace vorlane {

class FixedLineLayout;
class XFrameWatch;

class TForm1 final : public QWidget {
 public:
  // Applies the window's fixed settings, then runs FormCreate, as a form's
  // creation handler runs while the form is being built.
  TForm1(const TagState& state, std::string_view path);
  ~TForm1() override;

  QPlainTextEdit* Memo1;

  void FormCreate(QObject* Sender);
  void Memo1DblClick(QObject* Sender);
  void FitWindow();

  // The window's size as the sizing rule sees it (see FitWindow). Like the
  // window system, the setters hold the window to its maximum tracking size.
  int OuterWidth() const;
  int OuterHeight() const;
  void SetOuterWidth(int width);
  void SetOuterHeight(int height);
  int MemoClientWidth() const;
  QSize MaxTrackingSize() const { return max_tracking_; }

  // Holds the window, sized by the same rule, to the screen once `frame` is
  // known to be its frame: where the window manager or compositor told it
  // only when showing the window. The frame is brought onto the screen.
  void HoldToScreen(QMargins frame);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void AlignMemo();
  void ApplyTooltipColours();
  // Where the window was held smaller than its text, the text scrolls.
  void ScrollWhereHeld();
  // Once the window manager has framed and placed it: moves the frame onto
  // the screen where it was placed off it.
  void KeepFrameOnScreen();

  // FormCreate keeps the handler's signature, so it reads these from the form.
  const TagState& state_;
  std::string_view path_;
  FixedLineLayout* layout_;
  QSize max_tracking_;
  // The size the sizing rule asked for, before the screen held it.
  QSize wanted_;
  std::unique_ptr<XFrameWatch> frame_watch_;
  // The frame a shown window was held for, until its place is checked; where
  // the window manager last put the client area.
  std::optional<QMargins> unchecked_frame_;
  std::optional<QPoint> placed_at_;
  bool width_held_ = false;
  bool height_held_ = false;
};

// The one viewer window while it exists.
extern TForm1* Form1;

}  // namespace vorlane
