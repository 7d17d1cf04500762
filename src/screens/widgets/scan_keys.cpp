#include "screens/widgets/scan_keys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace screens {

namespace {

bool isReturn(const QKeyEvent* k) {
  return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
         (k->key() == Qt::Key_J && k->modifiers().testFlag(Qt::ControlModifier)) ||  // a line feed
         k->text() == QStringLiteral("\r") || k->text() == QStringLiteral("\n");
}

bool opensScan(const QKeyEvent* k) {
  return k->text().startsWith(QLatin1Char('[')) || k->text().startsWith(QLatin1Char('{'));
}

// Shift (for "{"), AltGr (for "[" on a German keyboard) and the like decide nothing.
bool onlyModifier(const QKeyEvent* k) {
  switch (k->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
      return true;
    default:
      return k->text().isEmpty() && k->key() == 0;
  }
}

// Whether a key pressed at `later` follows one at `earlier` at a scanner's pace. The window
// system stamps its events, so a busy program that handles them late does not matter. Events a
// program makes itself carry no time (0): taken as a scanner's.
bool atScannerPace(quint64 earlier, quint64 later) {
  if (earlier == 0 || later == 0 || later < earlier) return true;
  return later - earlier <= quint64(ScanKeys::kScannerKeyGapMs);
}

// A modal window blocks w: the program drops the keys delivered to it. As Qt decides it, for
// the top modal window; a pop-up (a completion list) is open only over the window it serves.
bool blockedWindow(QWindow* w) {
  QWindow* modal = QGuiApplication::modalWindow();
  if (!modal || w == modal || w->type() == Qt::Popup) return false;
  if (modal->isAncestorOf(w, QWindow::IncludeTransients)) return false;
  return modal->modality() == Qt::ApplicationModal || w->isAncestorOf(modal, QWindow::IncludeTransients);
}

// On X11 the window manager hands the keyboard focus to a panel a moment after it opened; keys
// typed meanwhile still go to the window it blocks, and Qt drops them before any event. They are
// seen here, as the X server sends them (the core protocol's key press).
class X11BlockedKeys : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    struct KeyPress {  // xcb_key_press_event_t
      quint8 responseType, detail;
      quint16 sequence;
      quint32 time, root, event;
    };
    const auto* key = static_cast<const KeyPress*>(message);
    constexpr quint8 kKeyPress = 2;
    if ((key->responseType & 0x7f) != kKeyPress) return false;
    for (QWindow* w : QGuiApplication::allWindows()) {
      if (!w->handle() || w->winId() != key->event) continue;
      if (blockedWindow(w)) ScanKeys::program().keyAtBlockedWindow(key->time);
      break;
    }
    return false;
  }
};

}  // namespace

ScanKeys& ScanKeys::program() {
  static QPointer<ScanKeys> detector;
  static X11BlockedKeys blockedKeys;
  if (!detector) {
    detector = new ScanKeys;
    qApp->installEventFilter(detector);
    qApp->installNativeEventFilter(&blockedKeys);
  }
  return *detector;
}

void ScanKeys::keyAtBlockedWindow(quint64 time) {
  if (!active()) return;
  sinceKey_.start();
  if (state_ == State::Held) releaseHeld();
  if (state_ == State::Scan) {
    if (time) lastScanKeyTime_ = time;
    timer_.start(kScanPauseMs);
    return;
  }
  unseenKey_ = time;
}

ScanKeys::ScanKeys() : QObject(qApp) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (state_ == State::Held) releaseHeld();
    else if (state_ == State::Scan) endScan(nullptr);
  });
  // The scanner window used last is the one whose widget had the focus last.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!now) return;
    auto it = std::find_if(receivers_.begin(), receivers_.end(),
                           [now](const Registered& r) { return r.receiver.window && r.receiver.window == now->window(); });
    if (it != receivers_.end()) std::rotate(it, it + 1, receivers_.end());
  });
}

void ScanKeys::addReceiver(QObject* owner, Receiver receiver) {
  receivers_.push_back({owner, std::move(receiver)});
  connect(owner, &QObject::destroyed, this, [this, owner] {
    std::erase_if(receivers_, [owner](const Registered& r) { return !r.owner || r.owner == owner; });
  });
}

ScanKeys::PanelGuard::PanelGuard(std::function<void()> refused) {
  ScanKeys& keys = program();
  id_ = ++keys.nextPanel_;
  keys.panelOpened(id_, std::move(refused));
}

ScanKeys::PanelGuard::~PanelGuard() { program().panelClosed(id_); }

void ScanKeys::panelOpened(int id, std::function<void()> refused) {
  panels_.push_back({id, std::move(refused)});
  // A scan under way that was going somewhere goes nowhere from now on: its rest would land in
  // the panel's name.
  if (state_ == State::Scan && destination_) refuse();
}

void ScanKeys::panelClosed(int id) {
  std::erase_if(panels_, [id](const Panel& p) { return p.id == id; });
  if (state_ == State::Held) releaseHeld();
}

void ScanKeys::waitUntilQuiet() {
  QElapsedTimer waited;
  waited.start();
  auto quiet = [this, &waited] {
    return waited.elapsed() >= 10'000 ||
           (state_ == State::Idle && (!sinceKey_.isValid() || sinceKey_.elapsed() >= kQuietMs));
  };
  if (quiet()) return;
  QEventLoop loop;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &loop, [&] {
    if (quiet()) loop.quit();
  });
  poll.start(20);
  loop.exec();
}

// A closed scanner window that lives on takes nothing.
bool ScanKeys::Registered::open() const { return owner && receiver.window && receiver.window->isVisible(); }

bool ScanKeys::active() const {
  return !panels_.empty() || std::any_of(receivers_.begin(), receivers_.end(), std::mem_fn(&Registered::open));
}

// The open scanner window used last.
ScanKeys::Registered* ScanKeys::lastReceiver() {
  auto it = std::find_if(receivers_.rbegin(), receivers_.rend(), std::mem_fn(&Registered::open));
  return it == receivers_.rend() ? nullptr : &*it;
}

// A dialog that keeps the user from the scanner window, other than one of its own.
bool ScanKeys::blocked(const Receiver& r) const {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->isModal()) continue;
    if (r.owns && r.owns(w)) continue;
    if (w->windowModality() == Qt::ApplicationModal) return true;
    if (w->parentWidget() && w->parentWidget()->window() == r.window) return true;
  }
  return false;
}

void ScanKeys::deliver(QObject* to, const QKeyEvent* key) {
  if (!to) return;
  std::unique_ptr<QEvent> copy(key->clone());
  replaying_ = true;
  QCoreApplication::sendEvent(to, copy.get());
  replaying_ = false;
}

void ScanKeys::hold(QObject* watched, const QKeyEvent* key) {
  held_.reset(static_cast<QKeyEvent*>(key->clone()));
  // Into the field it was typed in, even when the focus moves on before it is let through.
  QObject* focus = static_cast<QWindow*>(watched)->focusObject();
  heldFor_ = focus ? focus : watched;
  hashLetThrough_.reset();
  state_ = State::Held;
  timer_.start(kHoldMs);
}

void ScanKeys::releaseHeld() {
  timer_.stop();
  state_ = State::Idle;
  std::unique_ptr<QKeyEvent> held = std::move(held_);
  if (!held) return;
  hashLetThrough_ = held->timestamp();
  deliver(heldFor_, held.get());
}

// The handlers are called on copies: what they do may move the focus and with it the order of
// the receivers.
void ScanKeys::refuse() {
  destination_.clear();
  std::function<void()> panel = panels_.empty() ? nullptr : panels_.back().refused;
  Registered* r = lastReceiver();
  std::function<void()> receiver = r ? r->receiver.refused : nullptr;
  if (panel) panel();
  if (receiver) receiver();
}

void ScanKeys::startScan(QObject* watched, quint64 time) {
  std::unique_ptr<QKeyEvent> held = std::move(held_);
  state_ = State::Scan;
  lastScanKeyTime_ = time;
  timer_.start(kScanPauseMs);
  destination_.clear();
  Registered* last = lastReceiver();
  std::optional<Receiver> r;
  if (last) r = last->receiver;
  if (!panels_.empty() || (r && (r->busy() || blocked(*r)))) {
    refuse();
    return;
  }
  // With no scanner window left to take it, the scan is typed where it is typed.
  QObject* to = r ? static_cast<QObject*>(r->take()) : heldFor_.data();
  if (!r && !to) to = static_cast<QWindow*>(watched)->focusObject();
  destination_ = to;
  if (held) deliver(destination_, held.get());
}

void ScanKeys::endScan(const QKeyEvent* byReturn) {
  timer_.stop();
  state_ = State::Idle;
  destination_.clear();
  scanEnd_.reset();
  if (byReturn) scanEnd_ = byReturn->timestamp();
}

bool ScanKeys::eventFilter(QObject* watched, QEvent* event) {
  if (replaying_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Where key events enter the program: once per event.
      if (!watched->isWindowType()) return false;
      sinceKey_.start();
      return onKey(watched, static_cast<QKeyEvent*>(event));
    // A held "#" goes first, before what comes after it.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
      if (!watched->isWindowType()) return false;
      if (state_ == State::Held) releaseHeld();
      hashLetThrough_.reset();
      return false;
    case QEvent::InputMethod:
      if (static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) return false;
      if (state_ == State::Held) releaseHeld();
      hashLetThrough_.reset();
      return false;
    case QEvent::FocusAboutToChange:
      // The field it was typed in loses the focus: into it while it has it. A scan may still
      // begin with the next key (a panel that opens takes the focus in the middle of one).
      if (state_ == State::Held && watched == heldFor_) releaseHeld();
      return false;
    default:
      return false;
  }
}

bool ScanKeys::onKey(QObject* watched, QKeyEvent* key) {
  const bool press = key->type() == QEvent::KeyPress;
  const quint64 time = key->timestamp();
  switch (state_) {
    case State::Idle:
      if (!press) return false;
      if (!active()) {
        hashLetThrough_.reset();
        scanEnd_.reset();
        return false;
      }
      if (onlyModifier(key)) return false;
      // The line feed of a scanner that ends with CR+LF is no key of its own.
      if (auto end = std::exchange(scanEnd_, std::nullopt); end && isReturn(key) && atScannerPace(*end, time)) return true;
      if (auto unseen = std::exchange(unseenKey_, std::nullopt); unseen && atScannerPace(*unseen, time)) {
        startScan(watched, time);  // refused: a panel is open
        return onKey(watched, key);
      }
      if (key->text() == QStringLiteral("#")) {
        hold(watched, key);
        return true;
      }
      if (auto hash = std::exchange(hashLetThrough_, std::nullopt); hash && opensScan(key) && atScannerPace(*hash, time)) {
        startScan(watched, time);
        return onKey(watched, key);
      }
      return false;

    case State::Held:
      if (!press || onlyModifier(key)) return false;
      if (opensScan(key) && atScannerPace(held_->timestamp(), time)) {
        startScan(watched, time);
        return onKey(watched, key);
      }
      releaseHeld();  // any other key, or a person's "[": the "#" first
      return onKey(watched, key);

    case State::Scan:
      if (press) {
        if (lastScanKeyTime_ && time && time > lastScanKeyTime_ + kScanPauseMs) {
          endScan(nullptr);  // it ended in the pause before this key
          return onKey(watched, key);
        }
        if (time) lastScanKeyTime_ = time;
        timer_.start(kScanPauseMs);
      }
      if (isReturn(key) && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        // A scanner set to end with a line feed: its end reaches the entry as the Return it means.
        QKeyEvent asReturn(key->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        asReturn.setTimestamp(time);
        deliver(destination_, &asReturn);
      } else {
        deliver(destination_, key);
      }
      if (press && isReturn(key)) endScan(key);
      return true;
  }
  return false;
}

}  // namespace screens
