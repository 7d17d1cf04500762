// The ride form: its fields and check, the travel section, the radio and meal resets, the wand,
// "Speichern" and "Abbrechen", and the two lookups side by side (school and home).
#include <QElapsedTimer>

#include "further_training_fixture.h"

namespace {

using ftest::FurtherTrainingTest;
using widgetstest::saveGrab;
using namespace std::chrono_literals;

class RideForm : public FurtherTrainingTest {
 protected:
  // The overview with one course and the given rides, then "Termin hinzufügen".
  void newRide(claims::FurtherTrainingRides rides = {}) {
    // Every ride-form test starts from an overview with course MAT0671, so the course gating plays
    // no part.
    openOverview(claim(std::move(rides), "MAT0671"));
    click("addRideButton");
    shelltest::settle();
  }
  // The one ride of the overview after "Speichern".
  std::string savedRoute() { return rowText(1, "rideRoute"); }
};

TEST_F(RideForm, NewRide) {
  newRide();
  // The fixture's clock makes today the 10.03., so the default date is the 09.03.
  EXPECT_EQ(text("entry:Datum"), "09.03.2026") << "the day before today";
  EXPECT_EQ(text("ridePlace"), "");
  // The travel section stays hidden until the date and the venue are both valid, and the empty
  // venue is the reason the hint gives.
  EXPECT_FALSE(shown("travelSection"));
  EXPECT_FALSE(enabled("saveRideButton"));
  EXPECT_EQ(hint(), "Bitte geben Sie den Veranstaltungsort an.");
  EXPECT_EQ(total(), "0,00 €");
  EXPECT_TRUE(child<QRadioButton>("travel:Keine")->isChecked());
  EXPECT_EQ(text("rideKm"), "0");
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "0,00");
  EXPECT_EQ(text("entry:Kosten Verpflegung"), "0");
  EXPECT_FALSE(mealBox()->isChecked());
  // The focus starts in the date field, as for every claim form.
  EXPECT_EQ(QApplication::focusWidget(), entry("entry:Datum"));
  saveGrab(&window, "further-training-ride-new");
}

TEST_F(RideForm, TravelSectionOpensOnceAndTheCheckOrder) {
  newRide();
  // A valid venue with the default date opens the travel section.
  type("ridePlace", "Celle");
  EXPECT_TRUE(shown("travelSection"));
  EXPECT_TRUE(enabled("saveRideButton"));
  EXPECT_FALSE(hintShown());
  saveGrab(&window, "further-training-ride-travel");

  // Each step changes one field. An empty hint means the form is valid, and the hint text
  // otherwise gives the reason. The steps test the date checks in order (empty, format, too old,
  // too far ahead) and then the venue, where spaces alone count as empty.
  struct Step {
    const char* field;
    QString value;
    std::string hint;
  } steps[] = {
      {"entry:Datum", "", "Bitte geben Sie das Datum der Fahrt an."},
      {"entry:Datum", "5.3.2026", "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
      {"entry:Datum", "05.03.2020", "Das Datum darf höchstens 6 Monate in der Vergangenheit liegen."},
      {"entry:Datum", "13.03.2026", "Das Datum darf höchstens 48 Stunden in der Zukunft liegen."},
      {"entry:Datum", "12.03.2026", ""},
      {"ridePlace", "   ", "Bitte geben Sie den Veranstaltungsort an."},
      {"ridePlace", "Celle", ""},
  };
  for (const auto& s : steps) {
    type(s.field, s.value);
    // The hint's text is compared only when one is expected, because hint() returns the last text
    // even while the hint is hidden.
    if (!s.hint.empty()) {
      EXPECT_EQ(hint(), s.hint);
    }
    EXPECT_EQ(hintShown(), !s.hint.empty()) << s.value.toStdString();
    EXPECT_EQ(enabled("saveRideButton"), s.hint.empty()) << s.value.toStdString();
    // Once opened, the section stays open even when a later entry makes the form invalid.
    EXPECT_TRUE(shown("travelSection")) << "never hidden again";
  }
}

TEST_F(RideForm, TravelSectionStaysClosedWithoutValidDateAndVenue) {
  newRide();
  // A date that is too old keeps the section closed although the venue is valid.
  type("entry:Datum", "05.03.2020");
  type("ridePlace", "Celle");
  EXPECT_FALSE(shown("travelSection"));
  type("ridePlace", "  ");
  // A valid date with a venue of spaces keeps it closed as well.
  type("entry:Datum", "05.03.2026");
  EXPECT_FALSE(shown("travelSection"));
}

TEST_F(RideForm, RadioResets) {
  newRide();
  type("ridePlace", "Ulm");
  travel("Öffentliche Verkehrsmittel");
  EXPECT_TRUE(shown("transitRow"));
  EXPECT_FALSE(shown("carRow"));
  type("entry:Kosten ÖPNV", "7,80");
  EXPECT_EQ(total(), "7,80 €");
  // Switching to "Keine" resets both the transit cost and the kilometres to zero and hides both
  // rows.
  travel("Keine");
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "0,00");
  EXPECT_EQ(text("rideKm"), "0");
  EXPECT_FALSE(shown("transitRow"));
  EXPECT_FALSE(shown("carRow"));

  // A venue of three bytes: no lookup by itself, and the wand stays off.
  travel("Eigener PKW");
  EXPECT_TRUE(shown("carRow"));
  shelltest::settle();
  // With "Ulm" (three bytes) choosing the car starts no lookup: no progress dialog, no routing
  // request, and the wand stays disabled.
  EXPECT_EQ(topLevel("routeProgressDialog"), nullptr);
  EXPECT_TRUE(routing.Requests().empty());
  EXPECT_FALSE(enabled("wandButton"));
  type("rideKm", "120");
  // Leaving the car travel sets the typed 120 km back to 0.
  travel("Öffentliche Verkehrsmittel");
  EXPECT_EQ(text("rideKm"), "0");

  // Back to the car with a venue long enough: the lookup starts at once.
  type("ridePlace", "Bonn");
  EXPECT_TRUE(enabled("wandButton"));
  travel("Eigener PKW");
  // The fixture's default routes give 2 × 12 km = 24 km, which is 4,80 €.
  EXPECT_TRUE(kmBecomes("24"));
  EXPECT_EQ(total(), "4,80 €");
}

TEST_F(RideForm, WandNeedsFourBytesOfTrimmedVenue) {
  newRide();
  struct Case {
    QString venue;
    bool enabled;
  } cases[] = {{"", false}, {"Ulm", false}, {"  Ulm  ", false}, {"Köl", true}, {"Bonn", true}, {" Köln ", true}};
  for (const auto& c : cases) {
    type("ridePlace", c.venue);
    EXPECT_EQ(enabled("wandButton"), c.enabled) << c.venue.toStdString();
  }
}

TEST_F(RideForm, MealLimitAndNotice) {
  newRide();
  type("ridePlace", "Celle");
  EXPECT_FALSE(shown("mealNotice"));
  QTest::mouseClick(mealBox(), Qt::LeftButton);
  type("entry:Kosten Verpflegung", "15,00");
  // 15,00 € is over the meal limit, so "Speichern" is off and the hint shows the registry's limit
  // message.
  EXPECT_FALSE(enabled("saveRideButton"));
  EXPECT_EQ(hint(), core::registries().foodExpensesLimitMessage);
  EXPECT_TRUE(shown("mealNotice"));
  saveGrab(&window, "further-training-ride-meals");
  type("entry:Kosten Verpflegung", "14,00");
  EXPECT_TRUE(enabled("saveRideButton"));
  type("entry:Kosten Verpflegung", "15");
  // Unticking the meal box resets the amount to 0,00 and hides the field and the notice, which
  // lifts the over-limit block.
  QTest::mouseClick(mealBox(), Qt::LeftButton);
  EXPECT_EQ(text("entry:Kosten Verpflegung"), "0,00");
  EXPECT_TRUE(enabled("saveRideButton"));
  EXPECT_FALSE(shown("mealNotice"));
  EXPECT_FALSE(shown("entry:Kosten Verpflegung"));
}

TEST_F(RideForm, StoredRideShowsItsValues) {
  // A stored ride with 7,80 € transit and 9,50 € meals and no car kilometres, so the transit radio
  // and the meal box must come up checked.
  openOverview(claim({ride("05.02.2026", "Musterstadt", "Celle", 0, 7.8, 9.5)}, "MAT0671"));
  clickInRow(1, "editRide");
  EXPECT_EQ(text("entry:Datum"), "05.02.2026");
  EXPECT_EQ(text("ridePlace"), "Celle");
  EXPECT_TRUE(shown("travelSection"));
  EXPECT_TRUE(child<QRadioButton>("travel:Öffentliche Verkehrsmittel")->isChecked());
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "7,80");
  EXPECT_TRUE(mealBox()->isChecked());
  EXPECT_EQ(text("entry:Kosten Verpflegung"), "9,50");
  EXPECT_TRUE(shown("mealNotice"));
  EXPECT_EQ(total(), "17,30 €");
  saveGrab(&window, "further-training-ride-stored");
}

TEST_F(RideForm, CancelDropsOnlyARideThatNeverPassed) {
  // The stored ride shows what "Abbrechen" must leave untouched while a new ride is dropped.
  newRide({ride("05.02.2026", "Musterstadt", "Celle", 30)});
  type("ridePlace", "Bonn");
  click("cancelRideButton");
  shelltest::settle();
  EXPECT_EQ(rowCount(), 1) << "the new ride is gone";

  clickInRow(1, "editRide");
  type("ridePlace", "Hildesheim");
  type("rideKm", "99");
  click("cancelRideButton");
  shelltest::settle();
  ASSERT_EQ(rowCount(), 1);
  EXPECT_EQ(rowText(1, "rideRoute"), "Musterstadt - Celle");
  // The edit is thrown away: 30 km × 0,20 € = 6,00 € as before.
  EXPECT_EQ(rowText(1, "rideSum"), "6,00 €");
}

TEST_F(RideForm, NegativeValuesPassTheFormButNotSpeichern) {
  newRide();
  type("ridePlace", "Ulm");  // too short for a lookup of its own
  travel("Eigener PKW");
  // -5 km marks only the entry itself; "Speichern" stays enabled until it is clicked.
  type("rideKm", "-5");
  ASSERT_TRUE(enabled("saveRideButton")) << "the entry only marks itself";
  click("saveRideButton");
  EXPECT_EQ(dialog("claimErrorDialog"),
            "Ungültiger Eintrag ins Fahrtenbuch.\nEntfernungen und Kosten dürfen nicht negativ sein.");
  saveGrab(topLevel("claimErrorDialog"), "further-training-ride-negative");
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  // After the error dialog the form keeps what was typed.
  EXPECT_EQ(text("rideKm"), "-5") << "the form stays with what was typed";
  EXPECT_EQ(text("ridePlace"), "Ulm");
  type("rideKm", "abc");
  // Unreadable kilometres count as 0 for the sum.
  EXPECT_EQ(total(), "0,00 €") << "unreadable counts as 0";
}

TEST_F(RideForm, TooOldAtSpeichernHasItsOwnMessage) {
  newRide();
  // At the pinned "today" the date still passes the form's 6-month check.
  type("entry:Datum", "11.09.2025");
  type("ridePlace", "Celle");
  ASSERT_TRUE(enabled("saveRideButton"));
  // Moving the clock 48 hours ahead makes the date too old by the time "Speichern" runs, which
  // shows a message different from the form's hint.
  core::PinnedClock later(testsupport::SampleNow() + 48h);
  click("saveRideButton");
  EXPECT_EQ(dialog("claimErrorDialog"),
            "Fahrtkostenabrechnungen können nur für Fahrten bis zu 6 Monate in der Vergangenheit erstellt werden.");
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  EXPECT_EQ(text("entry:Datum"), "11.09.2025");
}

TEST_F(RideForm, StartTownWithoutANewLookup) {
  // A ride whose lookup had chosen the school, opened and saved with its kilometres untouched:
  // it keeps its start and stays automatic.
  openOverview(claim({ride("05.02.2026", "Musterstadt", "Bonn", 24)}, "MAT0671"));
  clickInRow(1, "editRide");
  QTest::mouseClick(mealBox(), Qt::LeftButton);
  type("entry:Kosten Verpflegung", "6,50");
  saveRide();
  EXPECT_EQ(savedRoute(), "Musterstadt - Bonn");
  // 4,80 € for 24 km plus 6,50 € meals = 11,30 €.
  EXPECT_EQ(rowText(1, "rideSum"), "11,30 €");
  // Saving with the kilometres untouched sent no routing request.
  EXPECT_TRUE(routing.Requests().empty());

  // A new ride without any lookup starts at home.
  click("addRideButton");
  shelltest::settle();
  type("entry:Datum", "06.02.2026");
  type("ridePlace", "Celle");
  saveRide();
  EXPECT_EQ(rowText(2, "rideRoute"), "Beispielstadt - Celle");
}

// ---- the two lookups ----

struct LookupCase {
  const char* name;
  // The rows of the parameterised lookup test, given in INSTANTIATE_TEST_SUITE_P below.
  double school, home;  // metres one way; < 0: that origin is unknown to the geocoder
  std::string km;
  std::string start;
};

// gtest prints only the case's name when a parameter is reported.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class TwoLookups : public RideForm, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(TwoLookups, ShorterWinsAndItsTownBecomesTheStart) {
  const LookupCase& c = GetParam();
  // routes sets both origins; a negative value matters only through the empty geocode answer that
  // follows it.
  routes(c.school, c.home);
  // An answer with no features leaves that origin unknown, so only the other lookup can succeed.
  if (c.school < 0) routing.SetGeocodeResponse(ftest::kSchoolOrigin, fake::FakeResponse{200, "{\"features\":[]}"});
  if (c.home < 0) routing.SetGeocodeResponse(user().FullAddress(), fake::FakeResponse{200, "{\"features\":[]}"});
  newRide();
  type("ridePlace", "Bonn");
  click("wandButton");
  // The kilometres are twice the shorter one-way distance: 12000 m → 24, 8000 m → 16, and 12345 m
  // → 24.69, shown as 25. When both distances are equal, the school is kept.
  ASSERT_TRUE(kmBecomes(c.km)) << text("rideKm");
  shelltest::settle();
  // When one of the two lookups fails, the other one's answer is enough and no failure dialog
  // appears.
  EXPECT_EQ(topLevel("lookupFailedDialog"), nullptr) << "one answer is enough";
  saveRide();
  EXPECT_EQ(savedRoute(), c.start + " - Bonn");
}

INSTANTIATE_TEST_SUITE_P(
    RideForm, TwoLookups,
    ::testing::Values(LookupCase{"SchoolShorter", 12000, 15000, "24", "Musterstadt"},
                      LookupCase{"HomeShorter", 12000, 8000, "16", "Beispielstadt"},
                      LookupCase{"EqualKeepsTheSchool", 12000, 12000, "24", "Musterstadt"},
                      LookupCase{"SchoolFails", -1, 8000, "16", "Beispielstadt"},
                      LookupCase{"HomeFails", 12345, -1, "25", "Musterstadt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RideForm, BothLookupsFailing) {
  newRide();
  type("ridePlace", "Bonn");
  click("wandButton");
  ASSERT_TRUE(kmBecomes("24"));  // the school's route
  type("rideKm", "31");
  // From here on every geocoding request fails with status 500, so the second lookup fails for
  // both origins.
  routing.SetGeocodeResponse(fake::FakeResponse{500, "{}"});
  click("wandButton");
  ASSERT_NE(waitFor("lookupFailedDialog", 15000), nullptr);
  EXPECT_EQ(topLevel("lookupFailedDialog")->windowTitle(), "Automatische Ermittlung fehlgeschlagen");
  EXPECT_TRUE(dialogText("lookupFailedDialog").startsWith("Die Fahrtstrecke konnte nicht automatisch ermittelt werden"));
  saveGrab(topLevel("lookupFailedDialog"), "further-training-ride-lookup-failed");
  ASSERT_TRUE(answer("lookupFailedDialog", "okButton"));
  // A failed lookup leaves the kilometres typed after the first lookup, and the first lookup's
  // start.
  EXPECT_EQ(text("rideKm"), "31") << "the kilometres stay";
  saveRide();
  EXPECT_EQ(savedRoute(), "Musterstadt - Bonn") << "the earlier lookup's start stays";
}

TEST_F(RideForm, BothFailingWithoutAnyEarlierLookup) {
  // Routing fails with status 500 for both origins, and no lookup has run before.
  routing.SetDirectionsResponse(fake::FakeResponse{500, "{}"});
  newRide();
  type("ridePlace", "Bonn");
  travel("Eigener PKW");
  ASSERT_NE(waitFor("lookupFailedDialog", 15000), nullptr);
  ASSERT_TRUE(answer("lookupFailedDialog", "okButton"));
  EXPECT_EQ(text("rideKm"), "0");
  type("rideKm", "40");
  saveRide();
  // Without a successful lookup the route starts at home.
  EXPECT_EQ(savedRoute(), "Beispielstadt - Bonn");
}

TEST_F(RideForm, ProgressWhileLookingUp) {
  // The 1.5 s delay keeps the progress dialog open long enough to be found; the "{}" answer then
  // makes the lookup fail.
  routing.SetDirectionsResponse(fake::FakeResponse{200, "{}", "application/json", 1500ms});
  newRide();
  type("ridePlace", "Bonn");
  click("wandButton");
  QWidget* progress = topLevel("routeProgressDialog");
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->windowTitle(), "Automatische Ermittlung der Fahrtstrecke");
  saveGrab(progress, "further-training-ride-lookup-progress");
  ASSERT_NE(waitFor("lookupFailedDialog", 15000), nullptr);
  // The progress dialog is closed before the failure dialog shows.
  EXPECT_EQ(topLevel("routeProgressDialog"), nullptr);
}

// One origin whose geocoding never answers: the other decides once the time limit of that
// request has passed; the two never add up.
TEST_F(RideForm, ASilentServiceDoesNotHoldTheOtherBack) {
  // The school's geocoding answers only after 60 s, so the home route (8000 m → 16 km) has to
  // decide.
  routing.SetGeocodeResponse(ftest::kSchoolOrigin, fake::FakeResponse{200, "{}", "application/json", 60000ms});
  routes(12000, 8000);
  newRide();
  type("ridePlace", "Bonn");
  QElapsedTimer timer;
  timer.start();
  click("wandButton");
  ASSERT_TRUE(kmBecomes("16", 15000));
  // Under 9 s means only one 5 s time limit has run, and not two in sequence or the silent 60 s
  // answer.
  EXPECT_LT(timer.elapsed(), 9000) << "one time limit of 5 s, not two and not the silent answer";
  shelltest::settle();
  EXPECT_EQ(topLevel("lookupFailedDialog"), nullptr);
  saveRide();
  EXPECT_EQ(savedRoute(), "Beispielstadt - Bonn");
}

}  // namespace
