// The two message boxes: text shown literally, caption, icon, modality.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "scan/desktop.h"
#include "scan/scan_tag_file.h"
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

// Shows the box and reads it while it waits for the user, then presses OK.
SeenBox Show(std::string_view text, unsigned style) {
  std::optional<SeenBox> seen;
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen = SeenBox{box->text(), box->windowTitle(), box->textFormat(), box->icon(), box->windowModality(),
                   (box->windowFlags() & Qt::WindowStaysOnTopHint) != 0,
                   box->buttons().size() == 1 && box->standardButtons() == QMessageBox::Ok};
    box->button(QMessageBox::Ok)->click();
  });
  static char name[] = "vorlane";
  QtDesktop desktop(name);
  desktop.ShowMessage(text, kAppTitle, style);
  return seen.value_or(SeenBox{});
}

TEST(MessageBox, NoArgumentWarning) {
  const SeenBox box = Show(kNoArgumentText, kMbOk | kMbIconWarning);
  EXPECT_EQ(box.text, QStringLiteral("Use popup menu on .MP3 file ..."));
  EXPECT_EQ(box.title, QStringLiteral("Vorlane"));
  EXPECT_EQ(box.icon, QMessageBox::Warning);
  EXPECT_TRUE(box.only_ok);
}

TEST(MessageBox, OpenErrorNamesThePathLiterallyOnTop) {
  const char* paths[] = {"/m/<b>x</b>.mp3", "/m/<img src=/etc/x.png>.mp3", "/m/&amp;\xC5\xBE.mp3"};
  for (const char* path : paths) {
    const SeenBox box = Show(OpenErrorMessage(path), kMbOk | kMbIconError | kMbSystemModal);
    EXPECT_EQ(box.text, QStringLiteral("Error oppening:              \n") + QString::fromUtf8(path));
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
