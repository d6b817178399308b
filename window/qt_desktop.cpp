// SPDX-License-Identifier: MIT
#include "window/qt_desktop.h"

#include <unistd.h>

#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QStringList>
#include <cstdio>
#include <string>

#include "report/display_text.h"
#include "start/scan_tag_file.h"
#include "window/Unit1.h"

namespace vorlane {

namespace {

// The program icon, compiled in. Read from a file or a resource, it would have
// Qt load every image format plugin to find the one that reads it.
#include "resources/vorlane.xpm"

// Wayland compositors find the icon and the window's entry through it.
constexpr char kDesktopFileName[] = "vorlane";

// On Wayland, Qt 6.4 can hang for good as it takes its connection down: one
// of its event threads quits leaving a read prepared, and the other waits
// for that read. About one close in thirty never ended. Once Qt has nothing
// left to show, the program ends there, with the status it ends with anyway.
void EndWhereQtMayHang(int exit_status) {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  std::fflush(nullptr);
  ::_exit(exit_status);
}

}  // namespace

QtDesktop::QtDesktop(char* program) : argv_{program, nullptr} {}

QtDesktop::~QtDesktop() = default;

bool QtDesktop::Shown(std::string_view unshown, int exit_status) {
  if (QCoreApplication::instance() != nullptr) return true;
  start_.emplace(unshown, exit_status);
  app_ = std::make_unique<QApplication>(argc_, argv_);
  if (const std::optional<std::string> reason = start_->NoDisplay()) {
    start_.reset();
    // Said first: Qt may not survive unloading its platforms under a limit
    // on memory.
    SayOnStderr(std::string(unshown) + ": " + *reason);
    app_.reset();
    return false;
  }
  start_->DisplayAnswered();
  QApplication::setWindowIcon(QIcon(QPixmap(vorlane_xpm)));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  return true;
}

void QtDesktop::ShowMessage(std::string_view text, std::string_view caption, BoxStyle style, int exit_status) {
  // Said in one line where no box can be shown, in lines where one can.
  std::string one_line;
  QStringList lines;
  for (const std::string& line : DisplayMessageLines(text)) {
    if (!one_line.empty()) one_line += ' ';
    one_line += line;
    lines.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  }
  if (!Shown(one_line, exit_status)) return;
  QMessageBox box;
  box.setTextFormat(Qt::PlainText);
  box.setText(lines.join(QChar(u'\n')));
  box.setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  box.setIcon(style.icon == BoxStyle::Icon::Warning ? QMessageBox::Warning : QMessageBox::Critical);
  box.setStandardButtons(QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  if (style.system_modal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  start_.reset();
  box.exec();
  EndWhereQtMayHang(exit_status);
}

void QtDesktop::RunViewer(const TagState& state, std::string_view path) {
  if (!Shown(std::string(kNeedsDisplayText) + " " + DisplayFileName(path), kExitDone)) return;
  QCoreApplication::setApplicationName(QString::fromUtf8(kAppTitle.data(), static_cast<qsizetype>(kAppTitle.size())));
  TForm1 form(state, path);
  Form1 = &form;
  form.show();
  // The window the user just asked for comes forward: mutter gives a second
  // viewer no focus of its own accord. On Wayland the request carries the
  // launcher's activation token, which Qt passes on.
  form.activateWindow();
  // Up to here a display that stops answering leaves no window at all; from
  // here on the window waits for it, as every other window on it does.
  start_.reset();
  QApplication::exec();
  EndWhereQtMayHang(kExitDone);
}

}  // namespace vorlane
