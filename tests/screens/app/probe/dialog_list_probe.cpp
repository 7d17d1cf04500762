// Starts the application object as the program does and prints what Qt's file dialog lists for
// one file, with the locale the C library and the environment are left with. The app tests run it
// with the environment of desktops in other languages.
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTreeView>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "screens/app/app.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder> <file name>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  static int args = 1;
  screens::NewApplication(args, argv);
  QFileDialog dialog(nullptr, QStringLiteral("Dokument speichern"), folder);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.show();
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view) return 3;
  QString size, date;
  QElapsedTimer waited;
  waited.start();
  while (size.isEmpty() && waited.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      const QModelIndex first = model->index(row, 0, view->rootIndex());
      if (first.data().toString() != name) continue;
      size = model->index(row, 1, view->rootIndex()).data().toString();
      date = model->index(row, 3, view->rootIndex()).data().toString();
    }
  }
  auto env = [](const char* n) { return std::getenv(n) ? std::getenv(n) : "(unset)"; };
  std::printf("size=%s\ndate=%s\nctype=%s\nnumeric=%s\nLC_ALL=%s\nLANGUAGE=%s\n", size.toUtf8().constData(),
              date.toUtf8().constData(), std::setlocale(LC_CTYPE, nullptr), std::setlocale(LC_NUMERIC, nullptr),
              env("LC_ALL"), env("LANGUAGE"));
  return 0;
}
