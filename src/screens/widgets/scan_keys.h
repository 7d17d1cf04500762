#pragma once
// A hand-held scanner is a keyboard: it types a claim's QR text, which begins with "#[" (or "#{"
// for the plain JSON frame), a few milliseconds a key, and ends it with Return. ScanKeys is the
// program's one scan detector: it watches every key where it enters the program, tells a scan
// from a person's typing by the keys' own timestamps, and follows a scan from its first key to
// its Return whichever window has the focus meanwhile.
//
// Only while a scanner window or a file panel is open does it look at keys at all:
// - a scanner window (Receiver) takes every scan that arrives anywhere in the program, the one
//   used last when several are open;
// - while a file panel is open (PanelGuard), or a dialog blocks the scanner window, or that
//   window is saving, a scan reaches nothing and the scanner window is told.
// Otherwise keys are keys.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace screens {

class ScanKeys : public QObject {
 public:
  // A "#" waits at most this long for the "[" or "{" that makes it a scan (any other key, a
  // click, a focus change lets it through at once, so only a "#" typed last shows late).
  static constexpr int kHoldMs = 300;
  // A scan ends with Return or when no key follows for this long.
  static constexpr int kScanPauseMs = 500;
  // A scanner types each key within a few milliseconds (40 ms seen at the slowest); a person's
  // keys are 100 ms or more apart, a "#" and a "[" never under 60 ms.
  static constexpr int kScannerKeyGapMs = 50;
  // The scanner window's panel waits this long after the last key before it opens.
  static constexpr int kQuietMs = 250;

  struct Receiver {
    QPointer<QWidget> window;
    std::function<bool()> busy;                  // saving: a scan now is refused
    std::function<bool(QWidget* dialog)> owns;   // a dialog of its own, which a scan may close
    std::function<QWidget*()> take;              // readies and returns the widget a scan goes into
    std::function<void()> refused;               // a scan was not taken
  };

  // The detector, installed on the application the first time it is asked for.
  static ScanKeys& program();

  // Returns, processing events, once no key has arrived for kQuietMs and no scan is under way
  // (at most after 10 s). A modal panel opened while a scan is being typed would take its keys:
  // the window they were typed at is blocked, the panel not yet focused, and the rest would
  // reach the panel's name without its beginning.
  void waitUntilQuiet();

  // A key the window system delivered to a window that a modal panel blocks: the program drops
  // it unseen. Keys that follow it at a scanner's pace into the panel are the rest of a scan
  // whose beginning fell between the panel's opening and its taking the focus.
  void keyAtBlockedWindow(quint64 time);

  // Takes scans for as long as owner lives.
  void addReceiver(QObject* owner, Receiver receiver);

  // While it lives, a scan reaches nothing: a file panel is open. refused (may be empty) is told
  // of each scan kept away.
  class PanelGuard {
   public:
    explicit PanelGuard(std::function<void()> refused);
    ~PanelGuard();
    PanelGuard(const PanelGuard&) = delete;
    PanelGuard& operator=(const PanelGuard&) = delete;

   private:
    int id_;
  };

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ScanKeys();
  enum class State { Idle, Held, Scan };
  struct Registered {
    QPointer<QObject> owner;
    Receiver receiver;
    bool open() const;
  };
  struct Panel {
    int id;
    std::function<void()> refused;
  };

  bool active() const;
  bool onKey(QObject* watched, QKeyEvent* key);
  void hold(QObject* watched, const QKeyEvent* key);
  void releaseHeld();
  void startScan(QObject* watched, quint64 time);
  void refuse();
  void endScan(const QKeyEvent* byReturn);
  void deliver(QObject* to, const QKeyEvent* key);
  Registered* lastReceiver();
  bool blocked(const Receiver& r) const;
  void panelOpened(int id, std::function<void()> refused);
  void panelClosed(int id);

  std::vector<Registered> receivers_;  // the one used last at the back
  std::vector<Panel> panels_;
  int nextPanel_ = 0;

  State state_ = State::Idle;
  QPointer<QObject> heldFor_;           // where the held "#" was going
  std::unique_ptr<QKeyEvent> held_;     // the "#" kept back until the next key
  std::optional<quint64> hashLetThrough_;  // when a "#" just let through may still begin a scan
  QPointer<QObject> destination_;       // where the scan goes; null: nowhere
  bool swallowReleases_ = false;        // the releases of a scan's keys go with them
  quint64 lastScanKeyTime_ = 0;
  std::optional<quint64> scanEnd_;      // a Return right behind the scan's belongs to it (CR+LF)
  std::optional<quint64> unseenKey_;    // the last key dropped at a blocked window
  bool replaying_ = false;
  QTimer timer_;
  QElapsedTimer sinceKey_;
};

}  // namespace screens
