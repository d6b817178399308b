// SPDX-License-Identifier: MIT
// The least a Qt 6 program does to show a text in a window: read the text
// from a file, put it in a plain text view, show it.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) return 1;
  QPlainTextEdit view;
  view.setReadOnly(true);
  view.setPlainText(QString::fromUtf8(file.readAll()));
  view.setWindowTitle(QStringLiteral("bare window"));
  view.resize(380, 420);
  view.show();
  return app.exec();
}
