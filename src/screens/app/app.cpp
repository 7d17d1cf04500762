#include "screens/app/app.h"

#include <QApplication>
#include <QMainWindow>

namespace screens {
int RunApplication(int argc, char** argv, const config::EmbeddedFS&) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle("Fehlerfreie Abrechnungen im ORBEK");
  w.resize(512, 660);
  w.show();
  return app.exec();
}
}  // namespace screens
