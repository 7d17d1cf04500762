/*
 * Checks the speaker form on its own, opened straight with showSpeakerScreen rather than from the
 * main screen. The tests cover which fields open the invoice section, the order in which live
 * hints appear, how odd amounts count in the sum and whether they block creation, the travel
 * radios, and the route lookup against the fake routing service with its success, failure and time
 * limit. They also cover the back confirmation and an empty profile. Most tests call open() and
 * then fillEvent, so the gating gets past the event fields to the ones being tested.
 */
#include <QCheckBox>
#include <QRadioButton>

#include "screens/claims/claim_fixture.h"
#include "screens/claims/speaker_screen.h"

namespace {

using claimtest::ClaimFormTest;
using widgetstest::saveGrab;

class SpeakerForm : public ClaimFormTest {
 protected:
  // The event passed in preloads the form, as a stored distance does in OpensOnStoredTravel;
  // settling lets the screen build before children are looked up.
  void open(claims::Event event = {}) {
    screens::showSpeakerScreen(&window, claims::SpeakerAccounting{user(), std::move(event), {}});
    shelltest::settle();
  }
  // Name, date and place: what opens the invoice section.
  void fillEvent(const QString& place = "Bonn") {
    type("eventName", "Fortbildung Mathematik");
    type("entry:Datum", "05.03.2026");
    type("eventPlace", place);
  }
};

TEST_F(SpeakerForm, FreshClaim) {
  open();
  EXPECT_FALSE(shown("invoiceSection"));
  EXPECT_FALSE(createEnabled());
  // The name is the first check, so a fresh form shows its hint; travel starts at Keine with zero
  // values.
  EXPECT_EQ(hint(), "Bitte geben Sie den Namen der Veranstaltung an.");
  EXPECT_EQ(total(), "0,00 €");
  EXPECT_TRUE(child<QRadioButton>("travel:Keine")->isChecked());
  EXPECT_EQ(text("entry:Entfernung"), "0");
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "0,00");
  EXPECT_EQ(QApplication::focusWidget(), entry("eventName"));
  saveGrab(&window, "speaker-fresh");
}

TEST_F(SpeakerForm, InvoiceSectionOpensOnceAndKurvatoNumber) {
  open();
  fillEvent();
  EXPECT_TRUE(shown("invoiceSection"));
  EXPECT_TRUE(createEnabled()) << hint().toStdString();
  saveGrab(&window, "speaker-invoice-section");

  // A bad number blocks creation but the section stays open.
  type("eventNumber", "AB12");
  // Once open, the section stays open even when a bad number or a blank name brings a hint back.
  EXPECT_TRUE(shown("invoiceSection"));
  EXPECT_EQ(hint(), "Die Kurvato-Nummer ist ungültig (z. B. ABC1 oder ABC1234).");
  EXPECT_FALSE(createEnabled());
  // Lower case is accepted, and the hint clears.
  type("eventNumber", "abc1234");
  EXPECT_TRUE(createEnabled());
  EXPECT_EQ(hint(), "");

  // A name of spaces alone counts as missing.
  type("eventName", "   ");
  EXPECT_EQ(hint(), "Bitte geben Sie den Namen der Veranstaltung an.");
  EXPECT_TRUE(shown("invoiceSection"));
}

TEST_F(SpeakerForm, BadKurvatoNumberKeepsTheSectionClosed) {
  open();
  type("eventNumber", "AB12");
  // The bad number typed before the event keeps the section from ever opening, unlike the previous
  // test where it opened first.
  fillEvent();
  EXPECT_FALSE(shown("invoiceSection"));
  EXPECT_EQ(hint(), "Die Kurvato-Nummer ist ungültig (z. B. ABC1 oder ABC1234).");
}

TEST_F(SpeakerForm, LiveCheckOrder) {
  open();
  // Each row types one value and expects the first check that still fails, so the rows trace the
  // order: name, date format, date age, place, then fee.
  expectHints({
      {"eventName", "Fortbildung", "Bitte geben Sie das Veranstaltungsdatum an."},
      {"entry:Datum", "5.3.2026", "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
      {"entry:Datum", "05.03.2020", "Das Datum darf höchstens 6 Monate in der Vergangenheit liegen."},
      {"entry:Datum", "05.03.2026", "Bitte geben Sie den Veranstaltungsort an."},
      {"eventPlace", "Köln", ""},
      {"entry:Honorar", "-5", "Das Honorar darf nicht negativ sein."},
      {"entry:Honorar", "abc", "Bitte geben Sie im Feld \"Honorar\" eine Zahl ein."},
  });
  // An unreadable fee counts as 0 in the sums, is marked at its entry and stops creation.
  EXPECT_FALSE(createEnabled());
  EXPECT_EQ(total(), "0,00 €");
  EXPECT_TRUE(entry("entry:Honorar")->property("invalid").toBool());
}

TEST_F(SpeakerForm, SummaryAndOtherExpenses) {
  open();
  fillEvent("Köln");
  type("entry:Honorar", "100");
  EXPECT_EQ(total(), "100,00 €");
  // The checkbox sits inside the otherExpenses widget; unticking it resets the amount to 0,00, so
  // the sum drops by the 25 again.
  auto* check = child("otherExpenses")->findChild<QCheckBox*>("optionalCheck");
  ASSERT_NE(check, nullptr);
  check->click();
  type("entry:Betrag", "25");
  EXPECT_EQ(total(), "125,00 €");
  check->click();
  EXPECT_EQ(text("entry:Betrag"), "0,00");
  EXPECT_EQ(total(), "100,00 €");
  // Remarks change neither the summary nor the gating.
  click("remarksButton");
  QString before = hint();
  widgetstest::typeText(child("entry:Bemerkung"), "Anreise am Vortag.");
  EXPECT_EQ(total(), "100,00 €");
  EXPECT_EQ(hint(), before);
}

TEST_F(SpeakerForm, OddAmountsAreCutOrCountAsZero) {
  open();
  fillEvent("Köln");
  // 12,999 is cut, not rounded, to 12,99; a lone point reads as a decimal; an empty fee is 0 and
  // unmarked; 99999 counts in full and is marked, yet does not block creation.
  struct Case {
    QString fee;
    QString total;
    bool marked;
    bool blocks;
  } cases[] = {{"12,999", "12,99 €", false, false}, {"12.5", "12,50 €", false, false},
               {"1e3", "1000,00 €", false, false},  {"abc", "0,00 €", true, true},
               {"", "0,00 €", false, false},        {"99999", "99999,00 €", true, false}};
  // The cases run in order on the same entry, each typed over the last.
  for (const auto& c : cases) {
    type("entry:Honorar", c.fee);
    EXPECT_EQ(total(), c.total) << c.fee.toStdString();
    EXPECT_EQ(entry("entry:Honorar")->property("invalid").toBool(), c.marked) << c.fee.toStdString();
    EXPECT_EQ(createEnabled(), !c.blocks) << c.fee.toStdString() << ": " << hint().toStdString();
  }
}

TEST_F(SpeakerForm, TravelRadioResets) {
  open();
  fillEvent("Ulm");  // too short for a lookup
  click("travel:Eigener PKW");
  EXPECT_TRUE(shown("carRow"));
  EXPECT_FALSE(shown("transitRow"));
  // With Ulm the wand stays disabled and no progress dialog opens, so no routing request is ever
  // sent.
  EXPECT_FALSE(child<QPushButton>("wandButton")->isEnabled());
  EXPECT_EQ(topLevel("routeProgressDialog"), nullptr);
  type("entry:Entfernung", "120");
  saveGrab(&window, "speaker-car");
  click("travel:Öffentliche Verkehrsmittel");
  // Leaving a travel mode resets its value to zero, so only the chosen mode counts in the sum.
  EXPECT_EQ(text("entry:Entfernung"), "0");
  EXPECT_TRUE(shown("transitRow"));
  EXPECT_FALSE(shown("carRow"));
  type("entry:Kosten ÖPNV", "12,5");
  saveGrab(&window, "speaker-transit");
  click("travel:Keine");
  EXPECT_EQ(text("entry:Entfernung"), "0");
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "0,00");
  EXPECT_FALSE(shown("carRow"));
  EXPECT_FALSE(shown("transitRow"));
  EXPECT_TRUE(routing.Requests().empty());
}

TEST_F(SpeakerForm, OpensOnStoredTravel) {
  claims::Event e;
  // A stored distance alone selects the car radio when the form opens.
  e.DistanceWithCar = claims::Kilometres(40);
  open(e);
  EXPECT_TRUE(child<QRadioButton>("travel:Eigener PKW")->isChecked());
  EXPECT_EQ(text("entry:Entfernung"), "40");
  EXPECT_TRUE(routing.Requests().empty()) << "a stored distance is not looked up again";
}

TEST_F(SpeakerForm, CarStartsTheLookupAtOnce) {
  open();
  fillEvent("Bonn");
  // 12345 m doubled is 24,69 km, shown as 25; at 0,20 €/km that gives 5,00 €.
  routing.SetRoute(12345, 1000);
  click("travel:Eigener PKW");
  QWidget* progress = topLevel("routeProgressDialog");
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->windowTitle(), "Automatische Ermittlung der Fahrtstrecke");
  saveGrab(progress, "speaker-lookup-progress");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == "25"; }, 10000));
  EXPECT_EQ(topLevel("routeProgressDialog"), nullptr);
  EXPECT_EQ(total(), "5,00 €");

  // The wand repeats it; an exact half rounds to the even kilometre.
  routing.SetRoute(12250, 1000);
  click("wandButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == "24"; }, 10000));
}

TEST_F(SpeakerForm, FailedLookupKeepsTheKilometres) {
  open();
  fillEvent("Bonn");
  click("travel:Eigener PKW");
  // Without a route set here, the fake's own route gives 120.
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == "120"; }, 10000));
  // A 500 reply makes the repeated lookup fail; the 120 from the first lookup must stay.
  routing.SetDirectionsResponse(fake::FakeResponse{500, "{}", "application/json"});
  click("wandButton");
  EXPECT_EQ(dialogText("lookupFailedDialog").toStdString(),
            "Die Fahrtstrecke konnte nicht automatisch ermittelt werden (z. B. keine Internetverbindung oder Dienst "
            "nicht erreichbar).\n\nBitte tragen Sie die Kilometer manuell ein. Manuell erfasste Kilometer werden auf "
            "der Rechnung mit \"*\" gekennzeichnet.");
  EXPECT_EQ(topLevel("lookupFailedDialog")->windowTitle(), "Automatische Ermittlung fehlgeschlagen");
  saveGrab(topLevel("lookupFailedDialog"), "speaker-lookup-failed");
  EXPECT_EQ(text("entry:Entfernung"), "120");
  EXPECT_TRUE(answer("lookupFailedDialog", "okButton"));
}

TEST_F(SpeakerForm, ServiceDownFailsAtOnce) {
  open();
  fillEvent("Bonn");
  // Nothing listens on port 1 of the local host, so the failure dialog comes without waiting for
  // the time limit and the distance stays 0.
  routes::SetBaseURL("http://127.0.0.1:1");
  click("travel:Eigener PKW");
  ASSERT_NE(waitFor("lookupFailedDialog"), nullptr);
  EXPECT_EQ(text("entry:Entfernung"), "0");
}

TEST_F(SpeakerForm, SlowServiceFailsWithinTheLimit) {
  open();
  fillEvent("Bonn");
  expectSlowLookupFails("travel:Eigener PKW");
  EXPECT_EQ(text("entry:Entfernung"), "0");
}

TEST_F(SpeakerForm, BackConfirmation) {
  open();
  fillEvent();
  click("backButton");
  QWidget* box = waitFor("confirmBackDialog");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "Bestätigung");
  // No keeps the form and its texts; yes returns to the main screen and the form is gone.
  EXPECT_TRUE(answer("confirmBackDialog", "noButton"));
  EXPECT_EQ(text("eventName"), "Fortbildung Mathematik");
  click("backButton");
  EXPECT_TRUE(answer("confirmBackDialog", "yesButton"));
  EXPECT_NE(child("claimSpeaker"), nullptr) << "the main screen is shown";
  EXPECT_EQ(child("eventName"), nullptr);
}

TEST_F(SpeakerForm, CreateRefusesAnIncompleteProfile) {
  // With an empty profile the event can be complete and creation still stays off, with some hint
  // shown.
  screens::showSpeakerScreen(&window, claims::SpeakerAccounting{core::UserData{}, {}, {}});
  shelltest::settle();
  fillEvent("Köln");
  EXPECT_FALSE(createEnabled());
  EXPECT_FALSE(hint().isEmpty());
}

}  // namespace
