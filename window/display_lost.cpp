// SPDX-License-Identifier: MIT
#include "window/display_lost.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <atomic>

#include "window/qt_start.h"

namespace vorlane {
namespace {

// Set once, read from whichever thread Qt speaks on.
std::atomic<xcb_connection_t*> connection = nullptr;
QtMessageHandler passed_on = nullptr;
std::string* lost_line = nullptr;

// Qt tells of a broken connection before it ends the program (and Xlib,
// through Qt's handler, before it says more): the connection's own state
// tells that it is broken, whatever the words.
void Said(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  xcb_connection_t* x = connection.load();
  if (x != nullptr && xcb_connection_has_error(x) != 0) {
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, lost_line->data(), lost_line->size());
    ::_exit(kExitUnshown);
  }
  passed_on(type, context, message);
}

}  // namespace

void SayWhenDisplayLost(std::string line) {
  const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr || connection.load() != nullptr) return;
  // Kept to the end: Qt may speak as its statics are torn down.
  lost_line = new std::string(std::move(line));
  connection.store(x11->connection());
  passed_on = qInstallMessageHandler(Said);
}

}  // namespace vorlane
