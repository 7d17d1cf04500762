/*
 * Drives the school-name completion entry in a real Qt window against a fake school database, and
 * checks the row-text helper on its own. SetUp points the global database base URL at the fake and
 * seeds four schools. build() then lays out the completion entry above two plain bound entries for
 * postcode and town, all sharing ObservableText values with the test. Typed text flows into the
 * bound name and, from three bytes on, reaches the fake as a "name" query whose rows fill a pop-up
 * list that takes the focus. Choosing a row writes name, postcode and town back. TearDown resets
 * the URL.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QInputMethodEvent>
#include <QWheelEvent>
#include <QVBoxLayout>

#include "addons/completion_entry.h"
#include "addons/school_entry.h"
#include "kurvato/kurvato.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"
#include "support/fake_kurvato.h"
#include "support/widgets_qt.h"

namespace addons {
namespace {

using screens::BoundText;
using screens::ObservableText;
using widgetstest::typeText;

// Each case maps a row's cells to its text: the first cell is the name and the third is the town
// in brackets. A fourth cell is ignored, a row without a town drops the brackets, and an empty row
// gives an empty string.
TEST(SchoolItemText, NameAndTown) {
  struct Case {
    CompletionRow row;
    std::string text;
  };
  const Case cases[] = {
      {{"Beispielschule", "12345", "Musterstadt"}, "Beispielschule (Musterstadt)"},
      {{"Beispielschule", "12345", "Musterstadt", "extra"}, "Beispielschule (Musterstadt)"},
      {{"Beispielschule", "12345"}, "Beispielschule"},
      {{"Beispielschule"}, "Beispielschule"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(schoolItemText(c.row), c.text);
}

// The profile's school block against the fake school database: entry, postcode, town.
class SchoolEntry : public ::testing::Test {
 protected:
  // The theme is applied before any widget exists. The URL must point at the fake before build(),
  // so that the first search already reaches it.
  void SetUp() override {
    screens::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    kurvato::SetSchoolDatabaseBaseURL(fake.BaseURL());
    fake.SetSchools({
        {"Albert-Schweitzer-Gymnasium", "12345", "Musterstadt"},
        {"Gymnasium Bärenau", "23456", "Bärenau"},
        {"Schiller-Gymnasium", "34567", "Probedorf"},
        {"Grundschule am Park", "12347", "Musterstadt"},
    });
  }
  // The base URL is global and outlives the fixture, so it is reset here to keep later tests away
  // from a fake that no longer exists.
  void TearDown() override { kurvato::SetSchoolDatabaseBaseURL(""); }

  // Builds the window; extraAbove pushes the block towards the bottom.
  void build(int windowHeight = 420, int extraAbove = 0, std::string initialName = "") {
    // name is made anew on each build, so initialName is its value before the entry binds to it.
    // zip and city keep their member defaults.
    name = ObservableText::Make(initialName);
    window.resize(460, windowHeight);
    auto* central = new QWidget;
    auto* box = new QVBoxLayout(central);
    if (extraAbove) box->addSpacing(extraAbove);
    // The entry is bound to all three texts, so choosing a row can write postcode and town, which
    // the two plain entries below then display.
    entry = schoolEntry(name, zip, city);
    box->addWidget(entry);
    zipEntry = screens::bindedEntryWithPlaceholder("PLZ der Schule", zip, false);
    cityEntry = screens::bindedEntryWithPlaceholder("Ort der Schule", city, false);
    box->addWidget(zipEntry);
    box->addWidget(cityEntry);
    box->addStretch(1);
    window.setCentralWidget(central);
    window.show();
    // Activating the window and waiting until it is exposed lets focus changes and key clicks
    // land. processEvents flushes the focus event before the test types.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    entry->setFocus();
    QApplication::processEvents();
  }

  // Counts every request the fake has seen during the whole test, so tests compare running totals
  // rather than deltas.
  std::size_t requests() const { return fake.Requests().size(); }
  QWidget* focus() const { return QApplication::focusWidget(); }
  // Sends the key to whichever widget has the focus, which is the list while the pop-up is open,
  // so key handling in both the list and the entry is exercised.
  void key(Qt::Key k) { QTest::keyClick(focus(), k); }
  QStringList rows() const {
    QStringList out;
    for (int i = 0; i < entry->list()->count(); ++i) out << entry->list()->item(i)->text();
    return out;
  }
  // Gives -1 when no row is selected, otherwise the index of the first selected row.
  int highlighted() const {
    auto sel = entry->list()->selectedItems();
    return sel.isEmpty() ? -1 : entry->list()->row(sel.first());
  }

  fake::FakeKurvato fake;
  BoundText name;
  // The preset postcode and town match no seeded school, so any change to them can only come from
  // a chosen row.
  BoundText zip = ObservableText::Make("99999");
  BoundText city = ObservableText::Make("Altort");
  QMainWindow window;
  CompletionEntry* entry = nullptr;
  QLineEdit* zipEntry = nullptr;
  QLineEdit* cityEntry = nullptr;
};

// The initial name shows in the entry but must start no request, and popup() stays null because
// nothing was shown yet.
TEST_F(SchoolEntry, BuildingTheFormStartsNoSearch) {
  build(420, 0, "Goethe-Schule");
  EXPECT_EQ(entry->text(), "Goethe-Schule");
  EXPECT_EQ(entry->placeholderText(), "Name der Schule");
  EXPECT_EQ(requests(), 0u);
  EXPECT_EQ(entry->popup(), nullptr);
}

// Ctrl+V pastes the clipboard text, which holds control and invisible characters. Both the entry
// and the bound name must end with the same cleaned text.
TEST_F(SchoolEntry, PastedControlAndInvisibleCharactersNeverReachTheName) {
  build();
  QApplication::clipboard()->setText(QStringLiteral(u"Goethe\x1b-\u200BSchule\tNord\u2028Ost\u2060"));
  QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(entry->text(), "Goethe-Schule Nord Ost");
  EXPECT_EQ(name->Get(), "Goethe-Schule Nord Ost");
}

TEST_F(SchoolEntry, TypingSearchesFromTheThirdByte) {
  build();
  typeText(entry, "Gy");
  EXPECT_EQ(requests(), 0u);
  EXPECT_FALSE(entry->popupVisible());
  EXPECT_EQ(name->Get(), "Gy");

  // "Gym" is the third byte, so this single letter sends the first request, and its three matching
  // schools become the rows.
  typeText(entry, "m");
  ASSERT_EQ(requests(), 1u);
  EXPECT_EQ(fake.Requests()[0].Param("name"), "Gym");
  ASSERT_TRUE(entry->popupVisible());
  EXPECT_EQ(rows(), QStringList({"Albert-Schweitzer-Gymnasium (Musterstadt)", "Gymnasium Bärenau (Bärenau)",
                                 "Schiller-Gymnasium (Probedorf)"}));
  EXPECT_EQ(focus(), entry->list());
  // The pop-up hangs from the entry's bottom-left corner, as wide as the entry.
  EXPECT_EQ(entry->popup()->pos(), entry->mapTo(&window, QPoint(0, entry->height())));
  EXPECT_EQ(entry->popup()->width(), entry->width());
  widgetstest::saveGrab(&window, "completion-popup");

  // Typing goes on while the list holds the focus.
  typeText(focus(), "n");
  EXPECT_EQ(entry->text(), "Gymn");
  EXPECT_EQ(name->Get(), "Gymn");
  EXPECT_EQ(requests(), 2u);
  EXPECT_TRUE(entry->popupVisible());
  // Postcode and town change only when a row is chosen.
  EXPECT_EQ(zip->Get(), "99999");
  EXPECT_EQ(city->Get(), "Altort");

  // Back to two bytes hides the list without a request.
  key(Qt::Key_Backspace);
  key(Qt::Key_Backspace);
  EXPECT_EQ(entry->text(), "Gy");
  EXPECT_EQ(requests(), 3u);  // "Gym" on the way down
  EXPECT_FALSE(entry->popupVisible());
}

TEST_F(SchoolEntry, AnUmlautCountsTwoBytes) {
  build();
  // "ä" takes two bytes in UTF-8, so on its own it stays below the three-byte threshold and sends
  // nothing.
  typeText(entry, "ä");
  EXPECT_EQ(requests(), 0u);
  typeText(entry, "r");  // "är": 3 bytes
  ASSERT_EQ(requests(), 1u);
  EXPECT_EQ(fake.Requests()[0].Param("name"), "är");
  EXPECT_TRUE(entry->popupVisible());
  EXPECT_EQ(rows(), QStringList({"Gymnasium Bärenau (Bärenau)"}));
}

TEST_F(SchoolEntry, ArrowKeysWrapAndReturnChoosesTheRow) {
  build();
  typeText(entry, "Gym");
  ASSERT_TRUE(entry->popupVisible());
  // With no row highlighted, Down starts at row 0. From the last of the three rows it wraps to 0,
  // and Up from row 0 wraps to row 2.
  key(Qt::Key_Down);
  EXPECT_EQ(highlighted(), 0);
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(highlighted(), 2);
  key(Qt::Key_Down);
  EXPECT_EQ(highlighted(), 0);  // wrapped
  key(Qt::Key_Up);
  EXPECT_EQ(highlighted(), 2);  // wrapped backwards
  key(Qt::Key_Up);
  EXPECT_EQ(highlighted(), 1);
  widgetstest::saveGrab(&window, "completion-popup-highlight");
  // Moving the highlight chooses nothing.
  EXPECT_EQ(name->Get(), "Gym");
  EXPECT_EQ(zip->Get(), "99999");

  // Choosing a row writes the school's name into the entry, and that write is searched like
  // typing, so the request count is taken first.
  std::size_t before = requests();
  key(Qt::Key_Return);
  EXPECT_EQ(entry->text(), "Gymnasium Bärenau");
  EXPECT_EQ(name->Get(), "Gymnasium Bärenau");
  EXPECT_EQ(zip->Get(), "23456");
  EXPECT_EQ(city->Get(), "Bärenau");
  EXPECT_EQ(zipEntry->text(), "23456");
  EXPECT_EQ(cityEntry->text(), "Bärenau");
  // The new text is searched once more, but the pop-up stays closed.
  EXPECT_EQ(requests(), before + 1);
  EXPECT_EQ(fake.Requests().back().Param("name"), "Gymnasium Bärenau");
  EXPECT_FALSE(entry->popupVisible());
  EXPECT_FALSE(entry->paused());
  EXPECT_EQ(focus(), entry);
  // Options now holds only the answer to the search for the chosen name, which is a single school.
  EXPECT_EQ(entry->Options.size(), 1u);
}

TEST_F(SchoolEntry, UpOnAFreshListHighlightsTheLastRow) {
  build();
  typeText(entry, "Gym");
  // Up with nothing highlighted goes to the last row, index 2 of three.
  key(Qt::Key_Up);
  EXPECT_EQ(highlighted(), 2);
  // A new search starts the highlight afresh.
  typeText(focus(), "n");
  // New rows from the "Gymn" search clear the highlight, so the next Down starts again at row 0.
  EXPECT_EQ(highlighted(), -1);
  key(Qt::Key_Down);
  EXPECT_EQ(highlighted(), 0);
}

TEST_F(SchoolEntry, ReturnWithoutHighlightActsInTheEntry) {
  build();
  // The spy shows that Return with no highlighted row reaches the entry as its own returnPressed,
  // while nothing is chosen.
  QSignalSpy returned(entry, &QLineEdit::returnPressed);
  typeText(entry, "Gym");
  ASSERT_TRUE(entry->popupVisible());
  key(Qt::Key_Return);
  EXPECT_FALSE(entry->popupVisible());
  EXPECT_EQ(returned.count(), 1);
  EXPECT_EQ(entry->text(), "Gym");
  EXPECT_EQ(zip->Get(), "99999");
  EXPECT_EQ(focus(), entry);
}

TEST_F(SchoolEntry, EscapeClosesThePopup) {
  build();
  typeText(entry, "Gym");
  key(Qt::Key_Down);
  // Escape hides the list and gives focus back to the entry without choosing the highlighted row.
  key(Qt::Key_Escape);
  EXPECT_FALSE(entry->popupVisible());
  EXPECT_EQ(focus(), entry);
  EXPECT_EQ(name->Get(), "Gym");
  EXPECT_EQ(zip->Get(), "99999");
  // The next letter opens it again.
  typeText(entry, "n");
  EXPECT_TRUE(entry->popupVisible());
}

TEST_F(SchoolEntry, ClickingARowChoosesIt) {
  build();
  typeText(entry, "Gym");
  auto* list = entry->list();
  // visualItemRect gives the third row's rectangle in viewport coordinates, so clicking its centre
  // chooses that row.
  QRect r = list->visualItemRect(list->item(2));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  EXPECT_EQ(name->Get(), "Schiller-Gymnasium");
  EXPECT_EQ(zip->Get(), "34567");
  EXPECT_EQ(city->Get(), "Probedorf");
  EXPECT_FALSE(entry->popupVisible());
}

TEST_F(SchoolEntry, ComposedCharactersTypedInTheListReachTheEntry) {
  build();
  typeText(entry, "Gymnasium B");
  ASSERT_EQ(focus(), entry->list());
  // An input-method commit sent to the focused list is forwarded to the entry, where it appends
  // and searches just like a typed key.
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("ä"));
  QApplication::sendEvent(focus(), &composed);
  EXPECT_EQ(entry->text(), "Gymnasium Bä");
  EXPECT_EQ(name->Get(), "Gymnasium Bä");
  EXPECT_EQ(fake.Requests().back().Param("name"), "Gymnasium Bä");
}

// Clicks and wheel turns close the pop-up only outside it; those inside, also where they bubble
// up from the list to the window, leave it open.
TEST_F(SchoolEntry, ClicksAndWheelTurnsOutsideCloseThePopup) {
  build();
  typeText(entry, "Gym");
  struct Case {
    const char* what;
    bool outside;
    bool wheel;
  };
  const Case cases[] = {
      {"wheel over the list", false, true},
      {"click on the pop-up's edge", false, false},
      {"wheel below the list", true, true},
      {"click below the list", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round reopens the list from the entry: "n" searches, and Backspace searches "Gym"
    // again, leaving the list visible.
    entry->setFocus();
    typeText(entry, "n");
    key(Qt::Key_Backspace);
    ASSERT_TRUE(entry->popupVisible());
    // Outside: the free space at the foot of the window, well below the open list.
    QWidget* central = window.centralWidget();
    QWidget* target = c.outside ? central : entry->popup();
    // Clicks inside hit the pop-up frame's top-left corner. Wheel turns inside go to the list's
    // viewport at the pop-up's centre, mapped into viewport coordinates by the line below.
    QPoint local = c.outside ? QPoint(central->width() / 2, central->height() - 5)
                             : (c.wheel ? entry->popup()->rect().center() : QPoint(0, 0));
    if (c.wheel && !c.outside) target = entry->list()->viewport(), local = target->mapFrom(entry->popup(), local);
    QPoint global = target->mapToGlobal(local);
    // Both wheel events carry the same global point, so the copy sent to the window must be judged
    // inside or outside by that point and not by the receiving widget.
    if (c.wheel) {
      QWheelEvent wheel(QPointF(local), QPointF(global), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(target, &wheel);
      // An unused turn goes on to the window, as Qt hands it up.
      QWheelEvent up(QPointF(window.mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(&window, &up);
    } else {
      QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, local);
    }
    EXPECT_EQ(entry->popupVisible(), !c.outside);
  }
}

TEST_F(SchoolEntry, FailedOrEmptySearchesOnlyHideTheList) {
  const fake::FakeResponse bad[] = {
      {500, "oops", "text/plain", {}},
      {200, "{not json", "application/json", {}},
      {200, R"({"wert":3,"daten":[]})", "application/json", {}},
      {200, R"({"wert":"1","daten":{"a":1}})", "application/json", {}},
      {200, R"({"wert":"0","daten":[]})", "application/json", {}},
  };
  build();
  typeText(entry, "Gym");
  ASSERT_TRUE(entry->popupVisible());
  for (const auto& response : bad) {
    SCOPED_TRACE(response.body);
    // nullopt restores the fake's normal answer, so "n" gets rows and reopens the list before the
    // bad response is set for "a".
    fake.SetSchoolResponse(std::nullopt);
    typeText(focus(), "n");
    ASSERT_TRUE(entry->popupVisible());
    fake.SetSchoolResponse(response);
    typeText(focus(), "a");
    EXPECT_FALSE(entry->popupVisible());
    EXPECT_EQ(entry->Options.size(), 3u);  // the rows of the last good search stay
    // Two backspaces undo "na", so each round starts from "Gym" again. The focus is moved back to
    // the entry explicitly.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    entry->setFocus();
  }
  // Nothing listens at all.
  kurvato::SetSchoolDatabaseBaseURL(fake::ClosedPortURL());
  typeText(entry, "x");
  EXPECT_FALSE(entry->popupVisible());
}

TEST_F(SchoolEntry, PopupNearTheBottomGetsOnlyTheRoomBelow) {
  // A 300-pixel window with 170 pixels of spacing above the form leaves little room below the
  // entry.
  build(300, 170);
  typeText(entry, "Gym");
  ASSERT_TRUE(entry->popupVisible());
  int pad = screens::themeSize("padding");
  int entryBottom = entry->mapTo(&window, QPoint(0, entry->height())).y();
  // The room is measured from the entry's bottom edge to the window's foot, less twice the theme
  // padding. The pop-up must fit into it and must not pass the window's bottom.
  int room = window.height() - entryBottom - 2 * pad;
  EXPECT_LE(entry->popup()->height(), room);
  EXPECT_LE(entry->popup()->geometry().bottom(), window.height());
}

TEST_F(SchoolEntry, LeavingTheFormWithTheListOpen) {
  build();
  typeText(entry, "Gym");
  ASSERT_TRUE(entry->popupVisible());
  // QPointer turns null once the pop-up is deleted, so the test can check this without touching a
  // dangling pointer.
  QPointer<QFrame> popup = entry->popup();
  window.setCentralWidget(new QWidget);  // the form is replaced, the entry goes
  // Three rounds of event processing and deferred deletes let deletions queued in stages run to
  // their end.
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(popup.isNull());
}

TEST(CompletionEntry, PauseSuppressesShowingWhileWritingBack) {
  auto a = ObservableText::Make("");
  auto b = ObservableText::Make("");
  QMainWindow window;
  window.resize(300, 300);
  // The entry is bound to two texts, a and b, which receive the first and second cell of a chosen
  // row.
  auto* entry = NewCompletionEntry({a, b});
  window.setCentralWidget(entry);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int shownDuringWrite = -1;
  // The handler calls ShowCompletion inside every text change and records whether the pop-up then
  // became visible. During setTextFromMenu the recorded value must be 0.
  QObject::connect(entry, &QLineEdit::textChanged, entry, [&] {
    entry->ShowCompletion();
    shownDuringWrite = entry->popupVisible() ? 1 : 0;
  });
  entry->SetOptions({{"eins", "1"}, {"zwei", "2"}});
  entry->ShowCompletion();
  ASSERT_TRUE(entry->popupVisible());
  EXPECT_EQ(entry->list()->item(0)->text(), "eins");  // the default row text is the first cell
  entry->popup()->hide();                               // as if closed elsewhere
  // Writing row 1 back sets a and b from its cells, and the list must stay hidden even though
  // ShowCompletion ran during the write.
  entry->setTextFromMenu(1);
  EXPECT_EQ(shownDuringWrite, 0);
  EXPECT_EQ(a->Get(), "zwei");
  EXPECT_EQ(b->Get(), "2");
  EXPECT_FALSE(entry->popupVisible());
  // No options: nothing to show.
  entry->SetOptions({});
  entry->ShowCompletion();
  EXPECT_FALSE(entry->popupVisible());
}

}  // namespace
}  // namespace addons
