#pragma once
// Helpers of the widget GUI tests: typing any text, and grabbing a window for a look.
#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <string>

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

// Saves w->grab() as $ORBEK_TEST_OUTPUT/screens/<name>.png when the variable is set.
inline void saveGrab(QWidget* w, const std::string& name) {
  auto dir = testutil::OutputDir("screens");
  if (!dir) return;
  QApplication::processEvents();
  w->grab().save(QString::fromStdString((*dir / (name + ".png")).string()));
}

}  // namespace widgetstest
