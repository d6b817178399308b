// SPDX-License-Identifier: MIT
#include "window/qt_desktop.h"

#include <QIcon>
#include <QMessageBox>

#include "start/scan_tag_file.h"
#include "window/Unit1.h"
#include "window/close_on_signal.h"
#include "window/shown_text.h"
#include "window/startup_id.h"
#include "window/tracking_size.h"

namespace vorlane {

namespace {

constexpr char kIconResource[] = ":/vorlane.xpm";
// Wayland compositors find the icon and the window's entry through it.
constexpr char kDesktopFileName[] = "vorlane";

}  // namespace

QtDesktop::QtDesktop(char* program) : argv_{program, nullptr} {}

QtDesktop::~QtDesktop() = default;

QApplication& QtDesktop::App() {
  if (QCoreApplication::instance() == nullptr) {
    startup_id_ = LaunchStartupId();
    app_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  }
  return *qApp;
}

void QtDesktop::ShowMessage(std::string_view text, std::string_view caption, unsigned style) {
  App();
  QMessageBox box;
  box.setTextFormat(Qt::PlainText);
  box.setText(MessageText(text));
  box.setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  box.setIcon((style & kMbIconWarning) == kMbIconWarning ? QMessageBox::Warning
               : (style & kMbIconError) != 0              ? QMessageBox::Critical
                                                          : QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  if ((style & kMbSystemModal) != 0) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

void QtDesktop::RunViewer(const TagState& state, std::string_view path) {
  QApplication& app = App();
  QCoreApplication::setApplicationName(QString::fromUtf8(kAppTitle.data(), static_cast<qsizetype>(kAppTitle.size())));
  // Before the window exists, which a session may already see and end.
  const CloseOnSignal session_end;
  TForm1 form(state, path);
  Form1 = &form;
  MarkStartupId(form, startup_id_);
  form.show();
  if (const auto frame = ShownFrameMargins(form)) form.HoldToScreen(*frame);
  // The window the user just asked for comes forward; the launcher's
  // startup id or activation token lets a focus-stealing guard allow it.
  form.activateWindow();
  app.exec();
}

}  // namespace vorlane
