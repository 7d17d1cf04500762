#pragma once
// Helpers of the GUI tests: typing any text, finding and closing message dialogs, and grabbing a
// window for a look.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <string>

#include <gtest/gtest.h>

#include "support/testutil.h"

namespace widgetstest {

// Types text character by character into w as key presses (QTest::keyClicks knows only ASCII).
inline void typeText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// A shown window holding the given widgets one below the other.
class Page {
 public:
  Page() {
    window.resize(460, 600);
    auto* central = new QWidget;
    box = new QVBoxLayout(central);
    window.setCentralWidget(central);
  }
  template <class W>
  W* add(W* w) {
    box->addWidget(w);
    return w;
  }
  void show() {
    box->addStretch(1);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
  }
  QMainWindow window;
  QVBoxLayout* box;
};

// Saves w->grab() as $ORBEK_TEST_OUTPUT/screens/<name>.png when the variable is set.
inline void saveGrab(QWidget* w, const std::string& name) {
  auto dir = testutil::OutputDir("screens");
  if (!dir || !w) return;
  QApplication::processEvents();
  w->grab().save(QString::fromStdString((*dir / (name + ".png")).string()));
}

// The open dialog with this objectName below parent (or anywhere), or nullptr.
inline QMessageBox* findDialog(const QString& objectName, QWidget* parent = nullptr) {
  if (parent) {
    for (auto* box : parent->findChildren<QMessageBox*>(objectName))
      if (box->isVisible()) return box;
    return nullptr;
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->objectName() == objectName && box->isVisible())
      return box;
  return nullptr;
}

// Closes every open message dialog, so none outlives its test.
inline void closeDialogs() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->close();
  QApplication::processEvents();
}

}  // namespace widgetstest
