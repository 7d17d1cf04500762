#pragma once
// Observable values (text, yes/no) that forms keep their fields in. Listeners run on the UI
// thread: once when added, then after every change to a different value.
#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "screens/widgets/uithread.h"

namespace screens {

template <class T>
class Observable : public std::enable_shared_from_this<Observable<T>> {
 public:
  using Listener = std::function<void()>;

  static std::shared_ptr<Observable> Make(T initial = T{}) {
    return std::shared_ptr<Observable>(new Observable(std::move(initial)));
  }

  // Get and Set may be called from any thread; listeners are called without the lock held.
  T Get() const {
    std::lock_guard lock(mu_);
    return value_;
  }

  void Set(T v) {
    std::map<int, Listener> copy;  // a listener may add or remove listeners
    {
      std::lock_guard lock(mu_);
      if (v == value_) return;
      value_ = std::move(v);
      copy = listeners_;
    }
    for (auto& [id, fn] : copy) call(fn);
  }

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    int id;
    {
      std::lock_guard lock(mu_);
      id = ++lastID_;
      listeners_[id] = fn;
    }
    call(fn);
    return id;
  }
  void RemoveListener(int id) {
    std::lock_guard lock(mu_);
    listeners_.erase(id);
  }

 private:
  explicit Observable(T v) : value_(std::move(v)) {}

  static bool onUIThread() {
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
  }
  void call(const Listener& fn) {
    if (onUIThread()) {
      fn();
    } else {
      runOnUIThread(fn);
    }
  }
  mutable std::mutex mu_;
  T value_;
  std::map<int, Listener> listeners_;
  int lastID_ = 0;
};

using ObservableText = Observable<std::string>;
using ObservableBool = Observable<bool>;
using BoundText = std::shared_ptr<ObservableText>;
using BoundBool = std::shared_ptr<ObservableBool>;

}  // namespace screens
