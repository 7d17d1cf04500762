// The baseline: a bare Qt main window of the same size.
#include <QApplication>
#include <QMainWindow>

#include "shown_marker.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle("Minimal");
  w.resize(512, 660);
  w.show();
  markShownAndQuit();
  return app.exec();
}
