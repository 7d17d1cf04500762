#include "screens/widgets/scan_keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "support/widgets_qt.h"

namespace screens {
namespace {

using widgetstest::keyAt;
using widgetstest::typeAtPace;

constexpr int kPerson = 120;  // ms between a person's keys
constexpr int kScanner = 4;   // and a scanner's

// Two entries in a window while a file panel keeps scans away: what a person types around a "#"
// keeps its order, and only a scanner's "#[" is a scan.
struct Typing {
  widgetstest::Page page;
  QLineEdit* first;
  QLineEdit* second;
  int refused = 0;
  int returns = 0;
  quint64 time = 1000;

  Typing() {
    first = page.add(new QLineEdit);
    second = page.add(new QLineEdit);
    page.show();
    QObject::connect(first, &QLineEdit::returnPressed, first, [this] { ++returns; });
    first->setFocus();
  }
  QWindow* window() { return page.window.windowHandle(); }
  void type(const QString& text, int msPerKey) { time = typeAtPace(window(), text, time, msPerKey); }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    keyAt(window(), time, k, QString(), m);
    time += kPerson;
  }
};

TEST(ScanKeys, TypingAroundAHashKeepsItsOrder) {
  const struct {
    const char* name;
    std::function<void(Typing&)> act;
    QString first;
    QString second;
    int refused;
    int returns = 0;  // a person's Return counts
  } cases[] = {
      {"a key without text", [](Typing& t) { t.type("ab#", kPerson); t.key(Qt::Key_Left); t.type("c", kPerson); },
       "abc#", "", 0},
      {"a selection", [](Typing& t) {
         t.type("ab#", kPerson);
         t.key(Qt::Key_Home, Qt::ShiftModifier);
         t.type("x", kPerson);
       }, "x", "", 0},
      {"a click into the other entry", [](Typing& t) {
         t.type("Nr#", kPerson);
         QTest::mouseClick(t.window(), Qt::LeftButton, {}, t.second->mapTo(&t.page.window, t.second->rect().center()));
         t.type("2", kPerson);
       }, "Nr#", "2", 0},
      {"the focus moved by the program", [](Typing& t) {
         t.type("Nr#", kPerson);
         t.second->setFocus();
         t.type("2", kPerson);
       }, "Nr#", "2", 0},
      {"a text of an input method", [](Typing& t) {
         t.type("#", kPerson);
         QInputMethodEvent composed;
         composed.setCommitString(QStringLiteral("ä"));
         QApplication::sendEvent(t.first, &composed);
       }, "#ä", "", 0},
      {"a hash typed last", [](Typing& t) {
         t.type("Nr#", kPerson);
         QTest::qWait(ScanKeys::kHoldMs + 50);
       }, "Nr#", "", 0},
      {"a person's brackets", [](Typing& t) { t.type("Liste #[2] #{x}\n", kPerson); }, "Liste #[2] #{x}", "", 0, 1},
      {"a scanner's brackets", [](Typing& t) {
         t.type("Liste ", kPerson);
         t.type("#[\"nu\":\"B-7\"]#\n", kScanner);
         t.time += kPerson;
         t.type("2", kPerson);
       }, "Liste 2", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Typing t;
    {
      ScanKeys::PanelGuard guard([&t] { ++t.refused; });
      c.act(t);
    }
    EXPECT_EQ(t.first->text(), c.first);
    EXPECT_EQ(t.second->text(), c.second);
    EXPECT_EQ(t.refused, c.refused);
    EXPECT_EQ(t.returns, c.returns);
  }
}

// A scanner that ends its scans with CR+LF: the second key is no Return of its own. A person's
// Return after it is.
TEST(ScanKeys, ALineFeedBehindAScanBelongsToIt) {
  Typing t;
  ScanKeys::PanelGuard guard([&t] { ++t.refused; });
  t.type("#[\"nu\":\"B-7\"]#\n\n", kScanner);
  EXPECT_EQ(t.refused, 1);
  EXPECT_EQ(t.returns, 0);
  t.time += kPerson;
  t.type("\n", kPerson);
  EXPECT_EQ(t.returns, 1);
  EXPECT_TRUE(t.first->text().isEmpty());
}

// A panel opened in the middle of a scan gets none of it, whether it opens before the scan is
// seen or after; keys dropped unseen at the window the panel blocks count as the scan's beginning.
TEST(ScanKeys, APanelThatOpensDuringAScanGetsNoneOfIt) {
  const QString scan = QStringLiteral("#[\"nu\":\"B-7\"]#\n");
  Typing t;
  ScanKeys::Receiver receiver;
  receiver.window = &t.page.window;
  receiver.busy = [] { return false; };
  receiver.take = [&t]() -> QWidget* { return t.second; };
  int told = 0;
  receiver.refused = [&told] { ++told; };
  auto owner = std::make_unique<QObject>();
  ScanKeys::program().addReceiver(owner.get(), receiver);

  t.type(scan.left(6), kScanner);
  EXPECT_EQ(t.second->text(), scan.left(6));  // the scanner window takes it
  {
    ScanKeys::PanelGuard guard([&t] { ++t.refused; });
    t.type(scan.mid(6), kScanner);
    EXPECT_EQ(t.second->text(), scan.left(6));
    EXPECT_EQ(t.refused, 1);
    EXPECT_EQ(told, 1);

    // Keys dropped at a blocked window, the rest typed on into the panel.
    t.time += 1000;
    ScanKeys::program().keyAtBlockedWindow(t.time);
    t.time += kScanner;
    t.type(scan.mid(3), kScanner);
    EXPECT_EQ(t.refused, 2);
    // A person's key after a dropped one is the person's.
    t.time += 1000;
    ScanKeys::program().keyAtBlockedWindow(t.time);
    t.time += kPerson;
    t.type("a", kPerson);
    EXPECT_EQ(t.refused, 2);
  }
  EXPECT_EQ(t.first->text(), "a");
  EXPECT_EQ(t.returns, 0);
}

// A scanner set to end its scans with a line feed: the scanner window gets the Return it means.
TEST(ScanKeys, AScanEndedWithALineFeedReachesTheScannerAsReturn) {
  Typing t;
  ScanKeys::Receiver receiver;
  receiver.window = &t.page.window;
  receiver.busy = [] { return false; };
  receiver.take = [&t]() -> QWidget* { return t.first; };
  auto owner = std::make_unique<QObject>();
  ScanKeys::program().addReceiver(owner.get(), receiver);
  t.second->setFocus();
  t.type("#[1]#", kScanner);
  keyAt(t.window(), t.time, Qt::Key(0x0a), QStringLiteral("\n"));
  EXPECT_EQ(t.first->text(), "#[1]#");
  EXPECT_EQ(t.returns, 1);
  EXPECT_TRUE(t.second->text().isEmpty());
}

// Without a scanner window or a panel open, keys are keys: a "#" is not held back.
TEST(ScanKeys, WithNothingOpenKeysAreKeys) {
  Typing t;
  t.type("#[1]#", kScanner);
  EXPECT_EQ(t.first->text(), "#[1]#");
}

}  // namespace
}  // namespace screens
