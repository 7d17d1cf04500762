#pragma once
// The only way back from a background task to the widgets.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <functional>

namespace screens {

// Runs fn on the UI thread later; safe from any thread.
inline void runOnUIThread(std::function<void()> fn) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

// Runs fn on the UI thread and waits for it; runs it at once when already there.
inline void runOnUIThreadAndWait(std::function<void()> fn) {
  auto* app = QCoreApplication::instance();
  if (QThread::currentThread() == app->thread()) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(fn), Qt::BlockingQueuedConnection);
}

}  // namespace screens
