// SPDX-License-Identifier: MIT
#include "window/Unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "report/build_report.h"
#include "report/display_text.h"
#include "report/text_view.h"
#include "window/fixed_line_layout.h"
#include "window/keep_unmaximised.h"
#include "window/pointer_held.h"
#include "window/report_view.h"

namespace vorlane {

TForm1* Form1 = nullptr;

namespace {

constexpr char kCaption[] = "Vorlane   v" VORLANE_VERSION;
constexpr char kFontName[] = "ms sans serif";
constexpr int kFontPoints = 8;
// Any text gives the line height; this one reaches above and below.
constexpr char kLineHeightSample[] = "Wj";
constexpr char kAccessibleNamePrefix[] = "ID3 tags of ";
// The tooltip colours Qt has of its own, where the desktop gave it none.
const QColor kQtTooltipBase(255, 255, 220);
const QColor kQtTooltipText(Qt::black);

// To the user a small tool window: above the others, a caption with only a
// close button, not resizable (its fixed size). To the window manager an
// ordinary top-level window, which every desktop frames and lists in its
// taskbar and Alt+Tab switcher; a utility window is left out of both by
// GNOME, KDE and Xfce.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;

// The sizing rule adds a caption and frame height to the lines. The window
// manager draws caption and frame outside the client area, and Qt sizes the
// client area, so the caption adds nothing; a frame is what surrounds the
// text on one side inside the window: the view's border and text margin.
constexpr int kMemoBorderWidth = 1;  // the single sunken border
constexpr int kMemoTextMargin = 2;   // between the border and the text
constexpr int kCaptionHeight = 0;
constexpr int kFrameHeight = kMemoBorderWidth + kMemoTextMargin;

// The face the report's padding lines up in, where it is installed; else
// the desktop's own, which Qt has at hand. Asked for a face it lacks, Qt
// goes through fontconfig's fallback on every lookup, which on a desktop's
// thousands of faces costs more than the rest of the start.
QFont WindowFont(int points) {
  QFont font = QFontDatabase::hasFamily(QString::fromLatin1(kFontName)) ? QFont(QString::fromLatin1(kFontName))
                                                                       : QApplication::font();
  font.setPointSize(points);
  return font;
}

// The height of a line of the view, leading included, in whole pixels.
int LineHeight(const QFontMetricsF& metrics) {
  return static_cast<int>(std::ceil(metrics.ascent() + metrics.descent() + std::max<qreal>(0, metrics.leading())));
}

// The screen under the pointer, or the primary one.
QScreen* ScreenForNewWindow() {
  QScreen* under_pointer = QGuiApplication::screenAt(QCursor::pos());
  return under_pointer != nullptr ? under_pointer : QGuiApplication::primaryScreen();
}

// A Wayland client learns neither where it is placed nor what the
// compositor's own bars take: KWin draws a title bar it says nothing of
// (Breeze's is 37 to 41 pixels at the default font), weston a 32-pixel panel
// above the window. Without room for one such bar, a report taller than the
// screen would lose its last lines and its scroll bar below the edge.
constexpr int kServerBar = 48;

// How long the window must stay still before it counts as placed: the moves
// of a window manager placing it, or of a drag, come closer together.
constexpr int kPlacementSettleMs = 200;

// xfwm4 draws 5 pixels more above a window as wide as the screen than the
// frame it states; a window manager that puts a window further off than
// this from where it was asked has placed it by a rule of its own.
constexpr int kMostUnstatedFrame = 16;

// Zoom steps in points, as a text editor's, within sizes a screen can show.
constexpr int kZoomStepPoints = 1;
constexpr int kMinTextPoints = 4;
constexpr int kMaxTextPoints = 72;
// One notch of a wheel, in its eighths of a degree.
constexpr int kWheelNotch = 120;

// The characters after the last path delimiter, as the desktop shows a name.
QString FileNameText(std::string_view path) {
  const std::size_t cut = path.find_last_of('/');
  const std::string shown = DisplayFileName(cut == std::string_view::npos ? path : path.substr(cut + 1));
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

}  // namespace

TForm1::TForm1(const TagState& state, std::string_view path)
    : QWidget(nullptr, kWindowFlags),
      Memo1(new ReportView(this)),
      state_(state),
      path_(path),
      text_points_(kFontPoints),
      placement_settle_(new QTimer(this)) {
  // Closing it ends the program.
  setAttribute(Qt::WA_QuitOnClose, true);

  auto* document = new QTextDocument(Memo1);
  layout_ = new FixedLineLayout(document);
  document->setDocumentLayout(layout_);
  Memo1->setDocument(document);
  // Memo1 keeps the window's font, not an 11 px one of its own: measured and
  // drawn in one font, every line stays inside the window at any DPI.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Memo1->setLineWidth(kMemoBorderWidth);
  Memo1->document()->setDocumentMargin(kMemoTextMargin);
  Memo1->viewport()->installEventFilter(this);
  // The text has the focus when the window comes up, so the keyboard and a
  // screen reader start there.
  Memo1->setFocus();
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
  // Larger and smaller text as in any text viewer; Ctrl+= is Ctrl++ without Shift.
  const auto zoom = [this](QKeySequence keys, int steps) {
    new QShortcut(keys, this, this, [this, steps] { ZoomBy(steps); });
  };
  zoom(QKeySequence::ZoomIn, 1);
  zoom(QKeySequence(Qt::CTRL | Qt::Key_Equal), 1);
  zoom(QKeySequence::ZoomOut, -1);
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this, this, [this] { SetTextPoints(kFontPoints); });

  placement_settle_->setSingleShot(true);
  placement_settle_->setInterval(kPlacementSettleMs);
  connect(placement_settle_, &QTimer::timeout, this, [this] {
    // Still held by its caption, however still it is.
    if (PointerButtonHeld()) {
      placement_settle_->start();
      return;
    }
    placed_ = true;
    asked_at_.reset();
    FitToText();
  });

  // The window exists, hidden, before its creation handler runs, on the
  // screen it will appear on; from then on that screen holds its size.
  setScreen(ScreenForNewWindow());
  create();
  held_for_ = HoldNow();
  connect(windowHandle(), &QWindow::screenChanged, this, [this] {
    WatchScreen();
    // A hidden window is not being dragged.
    if (isVisible()) {
      placement_settle_->start();
    } else {
      FitToText();
    }
  });
  windowHandle()->installEventFilter(this);
  // Its size is fixed, also where Qt's own frame offers to maximise it.
  KeepUnmaximised(*this);
  WatchScreen();
  AlignMemo();
  // To a screen reader the window is a frame with the caption as its name.
  QAccessible::registerAccessibleInterface(new QAccessibleWidget(this, QAccessible::Window));

  FormCreate(this);
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate(QObject* /*Sender*/) {
  // The application's title is the file name. With no application window
  // of its own on this desktop, the viewer's taskbar and Alt+Tab entry is
  // where it shows: the icon name, beside the caption.
  const QString file_name = FileNameText(path_);
  QCoreApplication::setApplicationName(file_name);
  setWindowIconText(file_name);
  Memo1->setAccessibleName(QString::fromLatin1(kAccessibleNamePrefix) + file_name);
  SetOuterWidth(0);
  SetOuterHeight(0);
  setFont(WindowFont(text_points_));
  setWindowTitle(QString::fromLatin1(kCaption));
  ApplyTooltipColours();

  Memo1->SetReport(state_, path_);
  FitToText();
}

void TForm1::FitToText() {
  const QFontMetricsF metrics(font());
  layout_->SetLine(LineHeight(metrics), metrics.ascent());
  FitWindow();
}

void TForm1::SetTextPoints(int points) {
  points = std::clamp(points, kMinTextPoints, kMaxTextPoints);
  if (points == text_points_) return;
  text_points_ = points;
  setFont(WindowFont(text_points_));
  FitToText();
}

void TForm1::ZoomBy(int steps) { SetTextPoints(text_points_ + steps * kZoomStepPoints); }

void TForm1::WatchScreen() {
  // A screen changes under the window too: a new mode, a dock left, a panel.
  for (const QMetaObject::Connection& c : screen_changed_) disconnect(c);
  // Fitted for the screen as it is now: its pixel density may have changed too.
  screen_changed_ = {connect(screen(), &QScreen::geometryChanged, this, &TForm1::FitToText),
                     connect(screen(), &QScreen::availableGeometryChanged, this, &TForm1::FitToText)};
}

void TForm1::Memo1DblClick(QObject* /*Sender*/) { close(); }

void TForm1::FitWindow() {
  const QFontMetricsF metrics(font());
  // Each line asks for its width and twice the window's own margin; the
  // widest asks the most, and the window system holds that to what it allows.
  qreal widest = 0;
  int lines = 0;
  for (QTextBlock line = Memo1->document()->begin(); line.isValid(); line = line.next()) {
    ++lines;
    widest = std::max(widest, metrics.horizontalAdvance(line.text()));
  }
  const int width = static_cast<int>(std::ceil(widest)) + 2 * (OuterWidth() - MemoClientWidth());
  const int height = LineHeight(metrics) * lines + kCaptionHeight + 3 * kFrameHeight + 1;
  // The window system holds the window to the room its monitor has.
  wanted_ = QSize(width, height);
  Refit();
}

QMargins TForm1::ShownFrame() const {
  QMargins frame = windowHandle()->frameMargins();
  // Before an X window manager has framed the window, Qt measures it against
  // the root window and may come to negative margins: not known yet.
  if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0) frame = QMargins();
  frame += unstated_;
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) frame.setTop(frame.top() + kServerBar);
  return frame;
}

ScreenHold TForm1::HoldNow() const {
  const QScreen& on = *screen();
  return {.area = on.availableGeometry(),
          .scale = on.devicePixelRatio(),
          .frame = ShownFrame(),
          .wanted = wanted_,
          .bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Memo1),
          .placed = placed_};
}

void TForm1::Refit() {
  const ScreenHold now = HoldNow();
  if (now == held_for_) return;
  held_for_ = now;
  const HeldGeometry held = HoldOnScreen(now, geometry());
  setFixedSize(held.size);
  AlignMemo();
  Memo1->setHorizontalScrollBarPolicy(held.width_held ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(held.height_held ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  if (held.move) {
    move(*held.move);
    asked_at_ = *held.move + QPoint(now.frame.left(), now.frame.top());
    placement_settle_->start();
  }
}

void TForm1::FollowPlacement() {
  if (!isVisible()) return;
  // While the window manager places the window, or the user carries it onto
  // another monitor, it is refitted only once it is still; a frame it is
  // given meanwhile holds it at once. A window manager's answer to a refit
  // changes none of these, and sets off no other.
  if (placement_settle_->isActive()) placement_settle_->start();
  if (asked_at_) MeasureFrame();
  if (ShownFrame() == held_for_.frame) return;
  // A frame told, late on a busy desktop, is the window manager framing the
  // window: it places it next.
  placed_ = false;
  placement_settle_->start();
  Refit();
}

void TForm1::MeasureFrame() {
  // Qt first echoes the place asked; then the window manager puts it there,
  // or, with more frame above or left of it than it stated, that much off.
  const QPoint off = geometry().topLeft() - *asked_at_;
  if (off.isNull()) return;
  asked_at_.reset();
  const QMargins drawn = unstated_ + QMargins(off.x(), off.y(), 0, 0);
  if (off.x() >= 0 && off.y() >= 0 && drawn.left() <= kMostUnstatedFrame && drawn.top() <= kMostUnstatedFrame) {
    unstated_ = drawn;
  }
}

int TForm1::OuterWidth() const { return width(); }
int TForm1::OuterHeight() const { return height(); }

// A tool window's border does not resize: every size set is the size it
// keeps, up to the largest the window system allows.
void TForm1::SetOuterWidth(int width) {
  setFixedWidth(std::min(width, MaxTrackingSize().width()));
  AlignMemo();
}

void TForm1::SetOuterHeight(int height) {
  setFixedHeight(std::min(height, MaxTrackingSize().height()));
  AlignMemo();
}

// The width the text view lays its lines out in.
int TForm1::MemoClientWidth() const {
  return Memo1->contentsRect().width() -
         2 * static_cast<int>(Memo1->document()->documentMargin());
}

// The text view fills the window at once, also while the window is hidden.
void TForm1::AlignMemo() { Memo1->setGeometry(rect()); }

void TForm1::ApplyTooltipColours() {
  const QPalette tips = QToolTip::palette();
  QColor base = tips.color(QPalette::ToolTipBase);
  QColor text = tips.color(QPalette::ToolTipText);
  // Qt has the desktop's tooltip colours from KDE's colour scheme (the
  // [Colors:Tooltip] group of kdeglobals) and from the platforms that have
  // them. A GTK theme (GNOME, Xfce) draws its tooltips from its own style
  // sheet, which Qt 6.4 does not read: there the tooltip palette keeps Qt's
  // light yellow even where the theme is dark and its tooltips are too. On
  // such a desktop its window colours stand in.
  const QPalette desktop = QApplication::palette();
  const bool dark = desktop.color(QPalette::Window).lightness() < desktop.color(QPalette::WindowText).lightness();
  if (dark && base == kQtTooltipBase && text == kQtTooltipText) {
    base = desktop.color(QPalette::Window);
    text = desktop.color(QPalette::WindowText);
  }
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::Text, text);
  Memo1->setPalette(palette);
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  switch (event->type()) {
    // A new theme or palette brings its own tooltip colours.
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ThemeChange:
    case QEvent::StyleChange:
      ApplyTooltipColours();
      break;
    default:
      break;
  }
}

bool TForm1::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // An X window manager states the frame as it frames and places the
  // window, which Qt hears as a move, or, where the window stays where Qt
  // put it, as the first expose.
  if (event->type() == QEvent::Show) placement_settle_->start();
  if (event->type() == QEvent::Move || event->type() == QEvent::Show) FollowPlacement();
  return handled;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1->viewport()) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      Memo1DblClick(Memo1);
      return true;
    }
    // Ctrl+wheel zooms the window's text, not the view's alone.
    auto* wheel = event->type() == QEvent::Wheel ? static_cast<QWheelEvent*>(event) : nullptr;
    if (wheel != nullptr && wheel->modifiers().testFlag(Qt::ControlModifier)) {
      wheel_turned_ += wheel->angleDelta().y();
      const int steps = wheel_turned_ / kWheelNotch;
      wheel_turned_ -= steps * kWheelNotch;
      if (steps != 0) ZoomBy(steps);
      return true;
    }
  }
  if (watched == windowHandle() && event->type() == QEvent::Expose) FollowPlacement();
  return QWidget::eventFilter(watched, event);
}

}  // namespace vorlane
