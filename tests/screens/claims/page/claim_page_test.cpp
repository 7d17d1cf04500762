// What every claim page does for the fields typed in, whatever the claim type: an amount that
// does not read as typed stops the create button (and the ride form's "Speichern") with the
// entry's own message, that message stands below the entry, and the focused field stays in view.
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "screens/claims/further_training/further_training_fixture.h"
#include "screens/claims/speaker_screen.h"
#include "screens/claims/translator/translator_fixture.h"

namespace {

using widgetstest::saveGrab;

const std::string kThousands = "die Zahl ohne Tausenderpunkt ein, z. B. 1000 oder 12,5.";

std::string thousandsMessage(const char* field) {
  return std::string("Bitte geben Sie im Feld \"") + field + "\" " + kThousands;
}

// Whether all of w is shown in the page's scroll area.
bool wholeInView(QScrollArea* area, QWidget* w) {
  QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
  return area->viewport()->rect().contains(r);
}

// Scrolls until w's bottom edge lies on the bottom edge of the page's view, shortening the window
// where the page cannot scroll that far; returns the gap left below w.
int putAtBottom(QMainWindow& window, QScrollArea* area, QWidget* w) {
  auto gap = [&] { return area->viewport()->height() - w->mapTo(area->viewport(), QPoint(0, w->height())).y(); };
  area->verticalScrollBar()->setValue(w->mapTo(area->widget(), QPoint(0, w->height())).y() - area->viewport()->height());
  shelltest::settle();
  if (gap() > 0) {
    window.resize(window.width(), window.height() - gap());
    shelltest::settle();
  }
  return gap();
}

class SpeakerPage : public claimtest::ClaimFormTest {
 protected:
  void SetUp() override {
    ClaimFormTest::SetUp();
    screens::showSpeakerScreen(&window, claims::SpeakerAccounting{user(), {}, {}});
    shelltest::settle();
    type("eventName", "Fortbildung Mathematik");
    type("entry:Datum", "05.03.2026");
    type("eventPlace", "Ulm");  // too short for a lookup of its own
    shelltest::settle();
    ASSERT_TRUE(createEnabled()) << hint().toStdString();
  }
  QScrollArea* area() { return child<QScrollArea>("pageScroll"); }
  QLabel* message(const char* entryName) {
    auto* v = screens::entryValidation(entry(entryName));
    return v ? v->Message() : nullptr;
  }
};

// "1.000" was read as 1,00 €, "1.000,50" as 0,00 €, "1.000" km as 1 km, each with the create
// button enabled.
TEST_F(SpeakerPage, AmountNotReadAsTypedStopsCreate) {
  const struct {
    const char* field;
    QString typed;
    std::string hint;
  } cases[] = {
      {"entry:Honorar", "1.000", thousandsMessage("Honorar")},
      {"entry:Honorar", "10.000", thousandsMessage("Honorar")},
      {"entry:Honorar", "1.000,50", thousandsMessage("Honorar")},
      {"entry:Honorar", "12 Euro", "Bitte geben Sie im Feld \"Honorar\" eine Zahl ein."},
      {"entry:Honorar", "1e-400", "Bitte geben Sie im Feld \"Honorar\" eine Zahl ein."},
      {"entry:Entfernung", "1.000", thousandsMessage("Entfernung")},
  };
  travel("Eigener PKW");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    type(c.field, c.typed);
    shelltest::settle();
    EXPECT_FALSE(createEnabled());
    EXPECT_EQ(hint().toStdString(), c.hint);
    QLabel* below = message(c.field);
    ASSERT_NE(below, nullptr);
    EXPECT_TRUE(below->isVisible());
    EXPECT_EQ(below->text().toStdString(), c.hint);
    EXPECT_GE(below->mapTo(&window, QPoint(0, 0)).y(), entry(c.field)->mapTo(&window, QPoint(0, entry(c.field)->height())).y());
    if (c.typed == "1.000,50") saveGrab(&window, "claim-page-thousands-point");
    type(c.field, "0");
  }
  // What a German user means, written without the point, reads as typed.
  type("entry:Honorar", "1000");
  type("entry:Entfernung", "12");
  shelltest::settle();
  EXPECT_TRUE(createEnabled()) << hint().toStdString();
  EXPECT_EQ(total(), "1002,40 €");
  EXPECT_FALSE(message("entry:Honorar")->isVisible());
}

// A point that cannot group thousands is a decimal point: "0.500" was refused as "1.000" is.
TEST_F(SpeakerPage, PointsThatGroupNothingReadAsDecimals) {
  const struct {
    QString typed;
    std::string total;
  } cases[] = {
      {"0.500", "0,50 €"},
      {"1000.000", "1000,00 €"},
      {"5.000e0", "5,00 €"},
      {"0e-400", "0,00 €"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    type("entry:Honorar", c.typed);
    shelltest::settle();
    EXPECT_TRUE(createEnabled()) << hint().toStdString();
    EXPECT_EQ(total().toStdString(), c.total);
    EXPECT_FALSE(message("entry:Honorar")->isVisible());
  }
}

class SpeakerPageWithVAT : public SpeakerPage {
 protected:
  core::UserData user() const override {
    core::UserData u = SpeakerPage::user();
    u.VAT = true;
    return u;
  }
};

// No document prints a field above 1.000.000 or a sum beyond whole cents: the summary shows no
// amount for them ("1e17" showed "inf €", "1e17" km the capped car refund).
TEST_F(SpeakerPageWithVAT, SummaryShowsNoAmountTheDocumentsCannotPrint) {
  const struct {
    const char* field;
    QString typed;
    std::string net;
    std::string total;
  } cases[] = {
      {"entry:Honorar", "1e17", "–", "–"},
      {"entry:Honorar", "-1e17", "–", "–"},
      {"entry:Honorar", "1e300", "–", "–"},
      {"entry:Honorar", "5000000", "–", "–"},
      {"entry:Honorar", "1000000,01", "–", "–"},
      {"entry:Entfernung", "1e17", "–", "–"},
      {"entry:Honorar", "1000000", "1000000,00 €", "1190000,00 €"},  // the largest fee a claim takes
      {"entry:Entfernung", "1000000,5", "130,00 €", "154,70 €"},      // whole kilometres, as the claim reads them
      {"entry:Honorar", "abc", "0,00 €", "0,00 €"},                  // unreadable counts as 0
  };
  travel("Eigener PKW");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    type(c.field, c.typed);
    shelltest::settle();
    EXPECT_EQ(net().toStdString(), c.net);
    EXPECT_EQ(total().toStdString(), c.total);
    EXPECT_FALSE(total().contains("inf")) << total().toStdString();
    if (c.typed == "1e17") saveGrab(&window, "claim-page-summary-no-amount");
    type(c.field, "0");
  }
}

// "Bemerkung hinzufügen" hands the focus to the remarks entry below it: the page scrolls to it.
TEST_F(SpeakerPage, RemarksEntryComesIntoView) {
  area()->verticalScrollBar()->setValue(0);
  shelltest::settle();
  click("remarksButton");
  shelltest::settle();
  auto* remarks = child<QPlainTextEdit>("entry:Bemerkung");
  ASSERT_EQ(QApplication::focusWidget(), remarks);
  EXPECT_TRUE(wholeInView(area(), remarks));
  saveGrab(&window, "claim-page-remarks-in-view");
}

// A message that appears below the field being typed in comes into view with it.
TEST_F(SpeakerPage, FocusedFieldWithItsMessageInView) {
  travel("Eigener PKW");
  QLineEdit* km = entry("entry:Entfernung");
  km->setFocus();
  km->selectAll();
  shelltest::settle();
  const int gap = putAtBottom(window, area(), km);
  ASSERT_GE(gap, 0);
  widgetstest::typeText(km, "1.000");
  shelltest::settle();
  ASSERT_TRUE(message("entry:Entfernung")->isVisible());
  ASSERT_GT(message("entry:Entfernung")->height(), gap) << "the message would stand below the view";
  EXPECT_TRUE(wholeInView(area(), km));
  EXPECT_TRUE(wholeInView(area(), message("entry:Entfernung")));
}

class InterpreterPage : public claimtest::TranslatorFormTest {};

// The cap hint appears in the fixed bottom bar and shrinks the page: the duration being typed
// in stays in view.
TEST_F(InterpreterPage, CapHintKeepsTheDurationInView) {
  open();
  fillAssignment();
  click("noTravelButton");
  type("duration", "20");
  shelltest::settle();
  auto* area = child<QScrollArea>("pageScroll");
  QLineEdit* duration = entry("duration");
  const int gap = putAtBottom(window, area, duration);
  ASSERT_GE(gap, 0);
  const int heightBefore = area->viewport()->height();

  duration->end(false);
  widgetstest::typeText(duration, "0");
  ASSERT_EQ(duration->text(), "200");
  shelltest::settle();
  ASSERT_TRUE(child<QLabel>("capHint")->isVisible());
  ASSERT_GT(heightBefore - area->viewport()->height(), gap) << "the bar grew over the duration";
  EXPECT_EQ(QApplication::focusWidget(), duration);
  EXPECT_TRUE(wholeInView(area, duration));
  saveGrab(&window, "claim-page-cap-hint-in-view");
}

// A duration far above any claim's was capped to 3 hours and summed as if it were valid.
TEST_F(InterpreterPage, SummaryShowsNoAmountForADurationNoClaimTakes) {
  open();
  fillAssignment();
  click("noTravelButton");
  type("duration", "20");
  shelltest::settle();
  ASSERT_NE(total().toStdString(), "–");
  type("duration", "1e17");
  shelltest::settle();
  EXPECT_EQ(total().toStdString(), "–");
  type("duration", "1000000,5");  // whole minutes, as the claim reads them
  shelltest::settle();
  EXPECT_NE(total().toStdString(), "–");
}

class RidePage : public ftest::FurtherTrainingTest {};

TEST_F(RidePage, AmountNotReadAsTypedStopsSpeichern) {
  openOverview(claim({}, "MAT0671"));
  click("addRideButton");
  shelltest::settle();
  type("ridePlace", "Ulm");
  travel("Öffentliche Verkehrsmittel");
  ASSERT_TRUE(enabled("saveRideButton")) << hint();
  type("entry:Kosten ÖPNV", "1.000");
  EXPECT_FALSE(enabled("saveRideButton"));
  EXPECT_TRUE(hintShown());
  EXPECT_EQ(hint(), thousandsMessage("Kosten ÖPNV"));
  saveGrab(&window, "claim-page-ride-thousands-point");
  type("entry:Kosten ÖPNV", "1000");
  EXPECT_TRUE(enabled("saveRideButton")) << hint();
  EXPECT_EQ(total(), "1000,00 €");
}

TEST_F(RidePage, SummaryShowsNoAmountTheDocumentsCannotPrint) {
  openOverview(claim({}, "MAT0671"));
  click("addRideButton");
  shelltest::settle();
  type("ridePlace", "Ulm");
  travel("Öffentliche Verkehrsmittel");
  type("entry:Kosten ÖPNV", "1e17");
  EXPECT_EQ(total(), "–");
  type("entry:Kosten ÖPNV", "12,5");
  EXPECT_EQ(total(), "12,50 €");
}

}  // namespace
