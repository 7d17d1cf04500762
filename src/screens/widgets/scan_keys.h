#pragma once
// A hand-held scanner is a keyboard: it types a claim's QR text, which begins with "#[" (or "#{"
// for the plain JSON frame), within milliseconds and ends it with Return. ScanKeys tells such a
// scan from a person's typing in the key presses that reach the objects it watches.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class QKeyEvent;

namespace screens {

class ScanKeys : public QObject {
 public:
  struct Handlers {
    // Whether the key events to watched are looked at (the object an event filter sees); all
    // when empty.
    std::function<bool(QObject* watched)> watches;
    // A scan begins at target. Returns where its keys go, its Return included: target itself,
    // another object, or nowhere (nullptr).
    std::function<QObject*(QObject* target)> started;
  };

  explicit ScanKeys(Handlers handlers, QObject* parent = nullptr);
  ~ScanKeys() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

  // A "#" waits this long for the "[" or "{" that makes it a scan (any other key lets it through
  // at once, so only a "#" typed last shows late); a scan ends with Return or when no key
  // follows for kScanPauseMs.
  static constexpr int kHoldMs = 300;
  static constexpr int kScanPauseMs = 500;

 private:
  enum class State { Idle, Held, Scan };
  void releaseHeld();
  void endScan();
  void deliver(QObject* to, const QKeyEvent* key);
  bool forward(QObject* watched, QKeyEvent* key);

  Handlers handlers_;
  State state_ = State::Idle;
  QPointer<QObject> target_;             // where the held "#" was going
  QPointer<QObject> destination_;        // where the scan goes; null: nowhere
  std::unique_ptr<QKeyEvent> held_;      // the "#" kept back until the next key
  bool replaying_ = false;
  QTimer timer_;
};

}  // namespace screens
