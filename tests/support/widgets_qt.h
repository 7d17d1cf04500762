#pragma once
// Helpers of the GUI tests: typing any text, finding and closing message dialogs, and grabbing a
// window for a look.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <ostream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/testutil.h"

// QString in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace widgetstest {

// Waits, processing events, until cond holds (at most 5 s); a test failure when it never does.
#define EXPECT_SOON(cond) EXPECT_TRUE(QTest::qWaitFor([&] { return bool(cond); }, 5000)) << "never true: " #cond
#define EXPECT_SOON_EQ(actual, expected)                                              \
  do {                                                                                \
    if (!QTest::qWaitFor([&] { return (actual) == (expected); }, 5000)) {                           \
      EXPECT_EQ(actual, expected);                                                                  \
    }                                                                                               \
  } while (0)

// Types text character by character into w as key presses (QTest::keyClicks knows only ASCII).
inline void typeText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// One key pressed and let go at window as the window system delivers it, stamped with the time
// (ms) at which it was pressed, as a keyboard or a hand scanner stamps its keys.
inline void keyAt(QWindow* window, quint64 time, Qt::Key key, const QString& text = QString(),
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QPointer<QWindow> w(window);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  press.setTimestamp(time);
  QApplication::sendEvent(window, &press);
  if (!w) return;
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  release.setTimestamp(time + 1);
  QApplication::sendEvent(window, &release);
}

// The key of one character, "\n" the Return key, as keyAt.
inline void charAt(QWindow* window, quint64 time, QChar c) {
  if (c == u'\n')
    keyAt(window, time, Qt::Key_Return, QStringLiteral("\r"));
  else
    keyAt(window, time, c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c));
}

// Types text as the window system delivers keys, from a keyboard or a hand scanner: each key
// enters at the window and goes on to its focus widget; "\n" is the Return key. Once the window
// has closed, the keys go to the window that has the focus then. The keys are stamped 2 ms apart,
// a scanner's pace however slowly a busy machine runs the test; between calls the stamps follow
// the real clock.
inline void typeIntoWindow(QWindow* window, const QString& text) {
  static QElapsedTimer clock;
  static quint64 next = 0;
  if (!clock.isValid()) clock.start();
  quint64 time = std::max<quint64>(next, 100'000 + clock.elapsed());
  QCoreApplication::processEvents();  // what the window system sent before, such as a window's activation
  QPointer<QWindow> first(window);
  for (QChar c : text) {
    QWindow* w = first && first->isVisible() ? first.data() : QGuiApplication::focusWindow();
    if (!w) continue;  // no window takes keys
    charAt(w, time, c);
    time += 2;
    QCoreApplication::processEvents();
  }
  next = time;
}

// Types text at window, one key every msPerKey from time on; "\n" is the Return key. Returns the
// time of the next key.
inline quint64 typeAtPace(QWindow* window, const QString& text, quint64 time, int msPerKey) {
  for (QChar c : text) {
    charAt(window, time, c);
    time += msPerKey;
  }
  return time;
}

// Answers the next window of type T that opens, from within the event loop that it runs (a
// panel or dialog opened with exec() blocks the test until it closes).
template <class T>
void answerNext(std::function<void(T*)> answer) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, tries = 0]() mutable {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<T*>(w);
      if (dialog && dialog->isVisible()) {
        timer->stop();
        timer->deleteLater();
        answer(dialog);
        return;
      }
    }
    if (++tries == 1000) {  // no panel: the test fails on its own
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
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
