// SPDX-License-Identifier: MIT
#include "window/Unit1.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QTextBlock>
#include <QToolTip>

#include "report/build_report.h"
#include "report/display_text.h"
#include "report/text_view.h"
#include "window/shown_text.h"
#include "window/system_metrics.h"
#include "window/taskbar.h"
#include "window/text_measure.h"

namespace vorlane {

TForm1* Form1 = nullptr;

namespace {

constexpr char kCaption[] = "Vorlane   v2.0";
constexpr char kDesignFontName[] = "MS Sans Serif";
constexpr int kDesignFontPixels = 11;
constexpr char kFontName[] = "ms sans serif";
constexpr int kFontPoints = 8;
// Any text gives the line height; this one reaches above and below.
constexpr char kLineHeightSample[] = "Wj";

QFont WindowFont(const char* family) {
  QFont font(QString::fromLatin1(family));
  // Absent on most desktops: then the desktop's usual sans-serif face.
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace

TForm1::TForm1(const TagState& state, std::string_view path)
    : QWidget(nullptr,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                  Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Memo1(new QPlainTextEdit(this)),
      state_(state),
      path_(path) {
  // The main window: closing it ends the program, tool window or not.
  setAttribute(Qt::WA_QuitOnClose, true);
  QFont design = WindowFont(kDesignFontName);
  design.setPixelSize(kDesignFontPixels);
  setFont(design);

  // Memo1 keeps the window's font, not an 11 px one of its own: measured and
  // drawn in one font, every line stays inside the window at any DPI.
  Memo1->setReadOnly(true);
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Memo1->setLineWidth(kMemoBorderWidth);
  Memo1->document()->setDocumentMargin(kMemoTextMargin);
  QPalette palette = Memo1->palette();
  const QPalette tips = QToolTip::palette();
  palette.setColor(QPalette::Base, tips.color(QPalette::ToolTipBase));
  Memo1->setPalette(palette);
  Memo1->viewport()->installEventFilter(this);
  AlignMemo();
  // The window exists, hidden, before its creation handler runs.
  KeepOffTaskbar(*this);

  FormCreate(this);
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate(QObject* /*Sender*/) {
  QCoreApplication::setApplicationName(FileNameText(FileNamePart(path_)));
  SetOuterWidth(0);
  SetOuterHeight(0);
  QFont font = WindowFont(kFontName);
  font.setPointSize(kFontPoints);
  setFont(font);
  setWindowTitle(QString::fromLatin1(kCaption));
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
  Memo1->setPalette(palette);

  MemoryTextView view;
  BuildReport(view, state_, path_);
  Memo1->setPlainText(MemoText(view));

  FitWindow();
}

void TForm1::Memo1DblClick(QObject* /*Sender*/) { close(); }

void TForm1::FitWindow() {
  const QFont& measure = font();
  int widest = 0;
  int lines = 0;
  for (QTextBlock line = Memo1->document()->begin(); line.isValid(); line = line.next()) {
    ++lines;
    const int w = TextWidth(measure, line.text()) + 2 * (OuterWidth() - MemoClientWidth());
    if (w > widest) {
      SetOuterWidth(w);
      widest = OuterWidth();
    }
  }
  SetOuterHeight(TextHeight(measure, QString::fromLatin1(kLineHeightSample)) * lines +
                 GetSystemMetrics(SM_CYCAPTION) + 3 * GetSystemMetrics(SM_CYFRAME) + 1);
}

int TForm1::OuterWidth() const { return width(); }
int TForm1::OuterHeight() const { return height(); }

// A tool window's border does not resize: every size set is the size it keeps.
void TForm1::SetOuterWidth(int width) {
  setFixedWidth(width);
  AlignMemo();
}

void TForm1::SetOuterHeight(int height) {
  setFixedHeight(height);
  AlignMemo();
}

// The width the text view lays its lines out in.
int TForm1::MemoClientWidth() const {
  return Memo1->contentsRect().width() -
         2 * static_cast<int>(Memo1->document()->documentMargin());
}

// The text view fills the window at once, also while the window is hidden.
void TForm1::AlignMemo() { Memo1->setGeometry(rect()); }

// A tool window has no minimise button, and with no taskbar entry nothing
// would bring it back; some window managers minimise it all the same.
void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
    // Not from within the window system's own state change.
    QMetaObject::invokeMethod(
        this,
        [this] {
          setWindowState(windowState() & ~Qt::WindowMinimized);
          show();
        },
        Qt::QueuedConnection);
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    Memo1DblClick(Memo1);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vorlane
