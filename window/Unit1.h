// SPDX-License-Identifier: MIT
// The viewer window: one tool window that stays on top, filled by a
// read-only text view showing the report, sized so that every line fits.
#pragma once

#include <QMargins>
#include <QSize>
#include <QWidget>
#include <array>
#include <string_view>

#include "scan/zajed.h"
#include "window/report_view.h"

namespace vorlane {

class FixedLineLayout;

class TForm1 final : public QWidget {
 public:
  // Applies the window's fixed settings, then runs FormCreate, as a form's
  // creation handler runs while the form is being built.
  TForm1(const TagState& state, std::string_view path);
  ~TForm1() override;

  ReportView* Memo1;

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

  // The frame of the window just shown, as far as showing it made it known,
  // and on Wayland room for a bar of the compositor's.
  QMargins ShownFrame() const;

  // Holds the window, sized by the same rule, to its screen less `frame`:
  // the frame the window manager or compositor gives it, known on X only
  // once the window is framed. A shown frame is brought onto the screen.
  void HoldToScreen(QMargins frame);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void AlignMemo();
  void ApplyTooltipColours();
  // Lays the lines out in the window's font as the current screen draws it,
  // and fits the window to them.
  void FitToText();
  // Where the window was held smaller than its text, the text scrolls.
  void ScrollWhereHeld();
  // On another screen, or on one whose size changed, the rule is applied
  // again, for that screen as it is now.
  void FollowScreen();
  void WatchScreen();
  // Moves the frame as little as brings it onto the screen.
  void BringOnScreen();
  // Holds the window to the room left where its frame really is.
  void HoldWherePlaced();
  // The size the rule asked for, held to the current limit.
  void HoldWanted();
  // Holds the window anew once the frame it gets is known.
  void FollowFrame();

  // FormCreate keeps the handler's signature, so it reads these from the form.
  const TagState& state_;
  std::string_view path_;
  FixedLineLayout* layout_;
  QSize max_tracking_;
  // What the frame was last held for.
  QMargins frame_;
  // The size the sizing rule asked for, before the screen held it.
  QSize wanted_;
  bool width_held_ = false;
  bool height_held_ = false;
  std::array<QMetaObject::Connection, 2> screen_changed_;
  // Moves still taken as the window manager's answer to a size or move asked.
  int answers_awaited_ = 0;
};

// The one viewer window while it exists.
extern TForm1* Form1;

}  // namespace vorlane
