#include "screens/widgets/scan_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace screens {

namespace {

bool isKeyEvent(const QEvent* e) {
  return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride;
}

bool isReturn(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

ScanKeys::ScanKeys(Handlers handlers, QObject* parent) : QObject(parent), handlers_(std::move(handlers)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (state_ == State::Held) releaseHeld();
    else endScan();
  });
}

ScanKeys::~ScanKeys() = default;

void ScanKeys::deliver(QObject* to, const QKeyEvent* key) {
  if (!to) return;
  std::unique_ptr<QEvent> copy(key->clone());
  replaying_ = true;
  QCoreApplication::sendEvent(to, copy.get());
  replaying_ = false;
}

void ScanKeys::releaseHeld() {
  timer_.stop();
  state_ = State::Idle;
  std::unique_ptr<QKeyEvent> held = std::move(held_);
  if (held && target_) deliver(target_, held.get());
}

void ScanKeys::endScan() {
  timer_.stop();
  state_ = State::Idle;
  target_.clear();
  destination_.clear();
}

bool ScanKeys::eventFilter(QObject* watched, QEvent* event) {
  if (replaying_ || !isKeyEvent(event)) return false;
  if (handlers_.watches && !handlers_.watches(watched)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool press = event->type() == QEvent::KeyPress;

  switch (state_) {
    case State::Idle:
      if (!press || key->text() != QStringLiteral("#")) return false;
      // Kept back until the next key tells whether a scan begins.
      held_.reset(static_cast<QKeyEvent*>(key->clone()));
      target_ = watched;
      state_ = State::Held;
      timer_.start(kHoldMs);
      return true;

    case State::Held: {
      // Releases and modifiers (the Shift of "{") decide nothing.
      if (!press || key->text().isEmpty()) return false;
      const QString text = key->text();
      if (!text.startsWith(QLatin1Char('[')) && !text.startsWith(QLatin1Char('{'))) {
        releaseHeld();
        return eventFilter(watched, event);  // this key may hold a "#" back again
      }
      std::unique_ptr<QKeyEvent> held = std::move(held_);
      state_ = State::Scan;
      timer_.start(kScanPauseMs);
      destination_ = handlers_.started ? handlers_.started(target_) : target_.data();
      deliver(destination_, held.get());
      return forward(watched, key);
    }

    case State::Scan: {
      if (press) timer_.start(kScanPauseMs);
      const bool handled = forward(watched, key);
      if (press && isReturn(key)) endScan();
      return handled;
    }
  }
  return false;
}

bool ScanKeys::forward(QObject* watched, QKeyEvent* key) {
  if (destination_ == watched) return false;  // on its way already
  if (key->type() == QEvent::ShortcutOverride) {
    key->accept();  // no shortcut of the object the scan is kept from
    return true;
  }
  deliver(destination_, key);
  return true;
}

}  // namespace screens
