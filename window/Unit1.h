// SPDX-License-Identifier: MIT
// The viewer window: one tool window that stays on top, filled by a
// read-only text view showing the report, sized so that every line fits.
#pragma once

#include <QMargins>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>
#include <string_view>

#include "scan/zajed.h"
#include "window/report_view.h"
#include "window/screen_hold.h"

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
  QSize MaxTrackingSize() const { return Room(held_for_); }

  // The text's size in points; changing it refits the window by the same rule.
  int TextPoints() const { return text_points_; }
  void SetTextPoints(int points);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void AlignMemo();
  void ApplyTooltipColours();
  // Lays the lines out in the window's font as the current screen draws it,
  // and fits the window to them: at its creation, for a new text size, and
  // on a monitor other than the last or changed since.
  void FitToText();
  // The frame of the window as far as the window manager told it, and on
  // Wayland room for a bar of the compositor's.
  QMargins ShownFrame() const;
  // What the window's size and place are decided from, as it is now.
  ScreenHold HoldNow() const;
  // Applies the decision for the inputs as they are now, where they changed.
  void Refit();
  // The window was moved or exposed: the window manager may have told its
  // frame, placed the window, or the user carried it onto another monitor.
  void FollowPlacement();
  // Learns the frame a window manager draws but does not state from where
  // it puts the window it was asked to move.
  void MeasureFrame();
  void WatchScreen();
  void ZoomBy(int steps);

  // FormCreate keeps the handler's signature, so it reads these from the form.
  const TagState& state_;
  std::string_view path_;
  FixedLineLayout* layout_;
  int text_points_;
  // The size the sizing rule asked for, before the screen held it.
  QSize wanted_;
  // What the window's size and place were last decided from.
  ScreenHold held_for_;
  // Runs while the window manager places the shown window, or the user
  // carries it onto another monitor: restarted by each move.
  QTimer* placement_settle_;
  // Placed once, the window is kept whole where it was put.
  bool placed_ = false;
  // Where the window itself goes after the last move asked, until it is there.
  std::optional<QPoint> asked_at_;
  // The frame drawn beyond the one the window manager states.
  QMargins unstated_;
  std::array<QMetaObject::Connection, 2> screen_changed_;
  // Ctrl+wheel turns by fractions of a step on fine wheels and touchpads.
  int wheel_turned_ = 0;
};

// The one viewer window while it exists.
extern TForm1* Form1;

}  // namespace vorlane
