// SPDX-License-Identifier: MIT
// The two message boxes: text shown literally, caption, icon, modality.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <optional>
#include <string>

#include "start/desktop.h"
#include "start/scan_tag_file.h"
#include "window/qt_desktop.h"

namespace vorlane {
namespace {

struct SeenBox {
  QString text, title;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::WindowModality modality = Qt::NonModal;
  bool on_top = false;
  bool only_ok = false;
};

// A box still open after this has been missed: it is ended as a failure.
constexpr int kWatchdogMs = 5000;
constexpr int kLookEveryMs = 10;

// Every message box up at the moment, whatever has the focus.
QList<QMessageBox*> OpenBoxes() {
  QList<QMessageBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box != nullptr && box->isVisible()) boxes.append(box);
  }
  return boxes;
}

// Shows the box and reads it while it waits for the user, then presses OK.
SeenBox Show(std::string_view text, BoxStyle style) {
  std::optional<SeenBox> seen;
  // The box may not be up when the loop first turns: look until it is.
  QTimer presser;
  presser.setInterval(kLookEveryMs);
  QObject::connect(&presser, &QTimer::timeout, [&seen, &presser] {
    for (QMessageBox* box : OpenBoxes()) {
      seen = SeenBox{box->text(), box->windowTitle(), box->textFormat(), box->icon(), box->windowModality(),
                     (box->windowFlags() & Qt::WindowStaysOnTopHint) != 0,
                     box->buttons().size() == 1 && box->standardButtons() == QMessageBox::Ok};
      presser.stop();
      box->button(QMessageBox::Ok)->click();
      return;
    }
  });
  presser.start();
  bool missed = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&missed] {
    missed = true;
    for (QMessageBox* box : OpenBoxes()) box->done(QMessageBox::Cancel);
  });
  watchdog.start(kWatchdogMs);
  static char name[] = "vorlane";
  QtDesktop desktop(name);
  desktop.ShowMessage(text, kAppTitle, style, kExitDone);
  EXPECT_FALSE(missed) << "nothing pressed OK within " << kWatchdogMs << " ms";
  return seen.value_or(SeenBox{});
}

TEST(MessageBox, NoArgumentWarning) {
  const SeenBox box = Show(kNoArgumentText, kWarningBox);
  EXPECT_EQ(box.text, QStringLiteral("Use popup menu on .MP3 file ..."));
  EXPECT_EQ(box.title, QStringLiteral("Vorlane"));
  EXPECT_EQ(box.icon, QMessageBox::Warning);
  EXPECT_TRUE(box.only_ok);
}

TEST(MessageBox, OpenErrorNamesThePathLiterallyOnTop) {
  struct Case {
    std::string path;
    QString shown;
  } cases[] = {
      {"/m/<b>x</b>.mp3", QStringLiteral("/m/<b>x</b>.mp3")},
      {"/m/<img src=/etc/x.png>.mp3", QStringLiteral("/m/<img src=/etc/x.png>.mp3")},
      {"/m/&amp;\xC5\xBE.mp3", QString::fromUtf8("/m/&amp;\xC5\xBE.mp3")},
      // A lone CR or LF in a name is no line break.
      {"/m/a\nb\rc", QString::fromUtf8("/m/a\xE2\x90\x8A" "b\xE2\x90\x8D" "c")},
  };
  for (const Case& c : cases) {
    const SeenBox box = Show(OpenErrorMessage(c.path), kSystemModalErrorBox);
    EXPECT_EQ(box.text, QStringLiteral("Error oppening:              \n") + c.shown);
    EXPECT_EQ(box.format, Qt::PlainText) << "a file name is never markup";
    EXPECT_EQ(box.title, QStringLiteral("Vorlane"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
    EXPECT_TRUE(box.on_top);
    EXPECT_TRUE(box.only_ok);
  }
}

}  // namespace
}  // namespace vorlane
