// The further-training overview: course select, the log book sorted by date, delete, remarks
// across visits of the ride form, total, gating, the create button's checks and the back
// confirmation.
#include "further_training_fixture.h"
#include "screens/user/main_screen.h"

namespace {

using ftest::FurtherTrainingTest;
using widgetstest::saveGrab;

class Overview : public FurtherTrainingTest {};

TEST_F(Overview, FreshClaim) {
  openOverview(claim());
  ASSERT_NE(select(), nullptr);
  // Index -1 means no course is chosen yet, so the placeholder shows instead.
  EXPECT_EQ(select()->currentIndex(), -1);
  EXPECT_EQ(select()->placeholderText(), "Weiterbildungsmaßnahme auswählen");
  // One item per course in registry order, so courseIndex also gives the combo box index that
  // chooseCourse uses.
  EXPECT_EQ(select()->count(), int(core::registries().furtherTrainingCourses.size()));
  EXPECT_EQ(select()->itemText(courseIndex("MAT0671")), "Mathematik Sek I (MAT0671)");
  EXPECT_EQ(rowCount(), 0);
  EXPECT_EQ(total(), "0,00 €");
  EXPECT_FALSE(enabled("createButton"));
  // The gating reports the first thing that is missing, and the course comes first.
  EXPECT_EQ(hint(), "Bitte wählen Sie eine Weiterbildungsmaßnahme.");
  EXPECT_TRUE(shown("addRideButton"));
  saveGrab(&window, "further-training-overview-empty");

  chooseCourse("MAT0671");
  // With a course chosen, the missing ride is the next reason to keep "create" off.
  EXPECT_EQ(hint(), "Bitte erfassen Sie mindestens einen Termin für die Fahrtkostenabrechnung.");
  EXPECT_FALSE(enabled("createButton"));
}

TEST_F(Overview, PreselectionAndCourseChangeKeepRidesAndRemarks) {
  auto c = claim({ride("05.02.2026", "Musterstadt", "Bonn", 24)}, "INF0158");
  c.Remarks = "Zwei Tage Präsenz.";
  openOverview(c);
  EXPECT_EQ(select()->currentIndex(), courseIndex("INF0158"));
  EXPECT_TRUE(enabled("createButton")) << hint();
  // The hint is hidden as soon as nothing is missing.
  EXPECT_FALSE(hintShown());
  EXPECT_EQ(remarks(), "Zwei Tage Präsenz.");

  chooseCourse("MUS0635");
  // Changing the course keeps the rides and the remarks.
  EXPECT_EQ(rowCount(), 1);
  EXPECT_EQ(remarks(), "Zwei Tage Präsenz.");
  EXPECT_TRUE(enabled("createButton"));
  // The chosen course is in the record: the overview that the ride form rebuilds selects it.
  clickInRow(1, "editRide");
  // "Abbrechen" rebuilds the overview from the stored record, so the selected course shows whether
  // the change was written back.
  click("cancelRideButton");
  shelltest::settle();
  EXPECT_EQ(select()->currentIndex(), courseIndex("MUS0635"));
  EXPECT_EQ(remarks(), "Zwei Tage Präsenz.");
}

TEST_F(Overview, RidesAreSortedByDateWheneverShown) {
  // The rides are handed over out of date order.
  openOverview(claim({ride("12.02.2026", "Musterstadt", "Celle", 30), ride("01.02.2026", "Musterstadt", "Bonn", 24),
                      ride("05.02.2026", "Beispielstadt", "Celle", 16, 4.5)},
                     "MAT0671"));
  EXPECT_EQ(rowDates(), (std::vector<std::string>{"01.02.2026", "05.02.2026", "12.02.2026"}));
  EXPECT_EQ(rowText(2, "rideRoute"), "Beispielstadt - Celle");
  // Row 2: 16 km × 0,20 € = 3,20 € plus 4,50 € public transit = 7,70 €.
  EXPECT_EQ(rowText(2, "rideSum"), "7,70 €");
  // 4,80 (24 km) + 7,70 + 6,00 (30 km) = 18,50 €.
  EXPECT_EQ(total(), "18,50 €");

  addRide("03.02.2026", "Celle");
  // The new ride keeps the default travel "Keine" and adds nothing to the sum; it is still placed
  // second by date.
  saveRide();
  EXPECT_EQ(rowDates(), (std::vector<std::string>{"01.02.2026", "03.02.2026", "05.02.2026", "12.02.2026"}));
  EXPECT_EQ(rowText(2, "rideRoute"), "Beispielstadt - Celle") << "a new ride without lookup starts at home";
  saveGrab(&window, "further-training-overview-rides");
}

// A long route shows whole on several lines inside its row, and every text of the row can be
// selected.
TEST_F(Overview, LongRouteWrapsAndShowsWhole) {
  const std::string venue =
      "Tagungshaus am Stadtpark, Großer Saal im zweiten Obergeschoss, Friedrich-Ebert-Allee 114, 53113 Bonn";
  openOverview(claim({ride("05.02.2026", "Musterstadt", venue, 24)}, "MAT0671"));
  QLabel* route = rowLabel(1, "rideRoute");
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->text().toStdString(), "Musterstadt - " + venue);
  EXPECT_TRUE(route->wordWrap());
  // The label is at least as tall as its wrapped text needs at its width, so no line is cut off.
  EXPECT_GE(route->height(), route->heightForWidth(route->width())) << "tall enough for all its lines";
  EXPECT_GE(route->height(), 3 * route->fontMetrics().height()) << "on several lines";
  // The window stays 512 wide, so the long route has to wrap instead of widening the window.
  EXPECT_EQ(window.width(), 512);
  // The label's rectangle is mapped into the row's coordinates to check that the label does not
  // reach past the row.
  const QRect inRow(route->mapTo(row(1), QPoint(0, 0)), route->size());
  EXPECT_TRUE(row(1)->rect().contains(inRow)) << "inside its row";
  // Selectable from the moment the pointer comes over the row.
  QTest::mouseMove(route, QPoint(4, 4));
  shelltest::settle();
  for (const char* what : {"rideDate", "rideRoute", "rideSum"}) {
    ASSERT_NE(rowLabel(1, what), nullptr) << what;
    EXPECT_TRUE(rowLabel(1, what)->textInteractionFlags() & Qt::TextSelectableByMouse) << what;
  }
  // Moving the pointer over the row must not change the route's text or shrink the label.
  EXPECT_EQ(route->text().toStdString(), "Musterstadt - " + venue);
  EXPECT_GE(route->height(), route->heightForWidth(route->width()));
  EXPECT_EQ(rowText(1, "rideDate"), "05.02.2026");
  EXPECT_EQ(rowText(1, "rideSum"), "4,80 €");
  saveGrab(&window, "further-training-overview-long-route");
}

TEST_F(Overview, DeleteAtOnceAndRecompute) {
  openOverview(claim({ride("01.02.2026", "Musterstadt", "Bonn", 24), ride("05.02.2026", "Musterstadt", "Celle", 0, 12)},
                     "MAT0671"));
  // 4,80 € (24 km) + 12,00 € (transit) = 16,80 €.
  EXPECT_EQ(total(), "16,80 €");
  clickInRow(1, "deleteRide");
  // Deleting asks nothing and takes effect at once.
  EXPECT_EQ(topLevel("confirmBackDialog"), nullptr);
  EXPECT_EQ(rowDates(), std::vector<std::string>{"05.02.2026"});
  EXPECT_EQ(total(), "12,00 €");
  EXPECT_TRUE(enabled("createButton"));
  clickInRow(1, "deleteRide");
  EXPECT_EQ(rowCount(), 0);
  EXPECT_EQ(total(), "0,00 €");
  // Once the last ride is gone, the gating falls back to the missing-ride hint.
  EXPECT_FALSE(enabled("createButton"));
  EXPECT_EQ(hint(), "Bitte erfassen Sie mindestens einen Termin für die Fahrtkostenabrechnung.");
}

TEST_F(Overview, RemarksSurviveTheRideForm) {
  openOverview(claim({}, "MAT0671"));
  // "&" and "<...>" check that the remarks are kept as plain text.
  typeRemarks("Anreise & Rückreise <am selben Tag>");
  addRide("03.02.2026", "Celle");
  saveRide();
  EXPECT_EQ(remarks(), "Anreise & Rückreise <am selben Tag>");
  // typeRemarks appends at the end, so the expected value is the first text followed by the
  // second.
  typeRemarks(" – bitte beachten");
  click("addRideButton");
  shelltest::settle();
  click("cancelRideButton");
  shelltest::settle();
  EXPECT_EQ(remarks(), "Anreise & Rückreise <am selben Tag> – bitte beachten");
  // A new ride left through "Abbrechen" before its first save is dropped.
  EXPECT_EQ(rowCount(), 1) << "the blank new ride is gone again";
  clickInRow(1, "editRide");
  click("cancelRideButton");
  shelltest::settle();
  EXPECT_EQ(remarks(), "Anreise & Rückreise <am selben Tag> – bitte beachten");
}

TEST_F(Overview, CreateChecksTheStateOfTheMoment) {
  // A claim with a ride but no course, so the gating keeps "create" off.
  openOverview(claim({ride("05.02.2026", "Musterstadt", "Bonn", 24)}));
  // Enabled by a state that changed after the last gating: the button checks again.
  child<QPushButton>("createButton")->setEnabled(true);
  click("createButton");
  // The click runs the checks again and reports the missing course even though the button was
  // enabled.
  EXPECT_EQ(dialog("claimErrorDialog"), "Bitte wählen Sie eine Weiterbildungsmaßnahme.");
  EXPECT_EQ(topLevel("claimErrorDialog")->windowTitle(), "Fehler");
  EXPECT_EQ(qobject_cast<QMessageBox*>(topLevel("claimErrorDialog"))->icon(), QMessageBox::Information);
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));

  chooseCourse("MAT0671");
  ASSERT_TRUE(enabled("createButton"));
  {
    // The clock is pinned 200 days ahead only inside this block, which makes the ride older than 6
    // months; after the block the normal clock is back.
    core::PinnedClock later(testsupport::SampleNow() + std::chrono::days(200));
    click("createButton");
    EXPECT_EQ(dialog("claimErrorDialog"),
              "Ungültiger Eintrag ins Fahrtenbuch.\n"
              "Termin 1: Fahrtkostenabrechnungen sind nur für Fahrten der letzten 6 Monate möglich.");
    saveGrab(topLevel("claimErrorDialog"), "further-training-create-stale");
    ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  }
  // A failed check must not open the delivery dialog.
  EXPECT_EQ(topLevel("deliveryDialog"), nullptr);

  click("createButton");
  ASSERT_NE(waitFor("deliveryDialog"), nullptr);
  ASSERT_TRUE(answer("deliveryDialog", "deliveryCancelButton"));
  // Cancelling the delivery dialog requests no save panel and keeps the ride.
  EXPECT_TRUE(panelRequests.empty());
  EXPECT_EQ(rowCount(), 1);
}

TEST_F(Overview, SaveDialogChecksAgainBeforeThePanel) {
  openOverview(claim({ride("05.02.2026", "Musterstadt", "Bonn", 24)}, "MAT0671"));
  // A path is set so that a panel, if it opened, would write x.pdf; its absence below shows that
  // nothing was saved.
  panelPath = (dir / "x.pdf").string();
  click("createButton");
  QWidget* delivery = waitFor("deliveryDialog");
  ASSERT_NE(delivery, nullptr);
  // The clock is moved only after the delivery dialog is open, so the ride becomes stale between
  // the dialog and the choice.
  core::PinnedClock later(testsupport::SampleNow() + std::chrono::days(200));
  QTest::mouseClick(delivery->findChild<QWidget*>("deliveryChoicePdf")->findChild<QPushButton*>("deliveryChoiceButton"),
                    Qt::LeftButton);
  shelltest::settle();
  EXPECT_EQ(dialog("claimErrorDialog"),
            "Ungültiger Eintrag ins Fahrtenbuch.\n"
            "Termin 1: Fahrtkostenabrechnungen sind nur für Fahrten der letzten 6 Monate möglich.");
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  EXPECT_TRUE(panelRequests.empty()) << "no panel opens";
  EXPECT_FALSE(std::filesystem::exists(dir / "x.pdf"));
  EXPECT_EQ(rowCount(), 1) << "the overview stays";
}

TEST_F(Overview, BackAsksFirst) {
  openOverview(claim({ride("05.02.2026", "Musterstadt", "Bonn", 24)}, "MAT0671"));
  click("backButton");
  EXPECT_EQ(topLevel("confirmBackDialog")->windowTitle(), "Bestätigung");
  EXPECT_EQ(dialog("confirmBackDialog"),
            "Möchten Sie zur Hauptseite zurückkehren? Nicht gespeicherte Änderungen gehen verloren.");
  // "Nein" keeps the overview and its ride; "Ja" on the second try returns to the main screen,
  // where no course select is left.
  ASSERT_TRUE(answer("confirmBackDialog", "noButton"));
  EXPECT_EQ(rowCount(), 1);
  click("backButton");
  ASSERT_TRUE(answer("confirmBackDialog", "yesButton"));
  EXPECT_NE(child("claimFurtherTraining"), nullptr);
  EXPECT_EQ(child("courseSelect"), nullptr);
}

// Twenty rides, one with a venue of 10,000 characters: the window keeps its width, every row
// is listed, and the form for the last ride opens on it.
TEST_F(Overview, TwentyRidesAndAVeryLongVenue) {
  claims::FurtherTrainingRides rides;
  // The dates run from 20.02. back to 01.02. Ride i = 3 (17.02.) has the 10,000-character venue,
  // each ride has 10·i km, and every odd ride adds 3,50 € transit.
  for (int i = 0; i < 20; ++i)
    rides.push_back(ride(claims::DateFormat(claims::DateFromText("20.02.2026") - std::chrono::days(i)), "Musterstadt",
                         i == 3 ? std::string(10000, 'x') : "Celle <Messe> & Co", 10.0 * i, i % 2 ? 3.5 : 0));
  auto c = claim(rides, "MAT0671");
  c.Remarks = std::string(10000, 'r');
  openOverview(c);
  EXPECT_EQ(rowCount(), 20);
  // Sorted, the last generated ride (i = 19, 01.02.) comes first.
  EXPECT_EQ(rowText(1, "rideDate"), "01.02.2026");
  EXPECT_EQ(window.width(), 512);
  // The total is compared with the claim's own Sum() and not with a hand-computed figure.
  EXPECT_EQ(total(), c.Sum().String());
  EXPECT_TRUE(enabled("createButton")) << hint();
  saveGrab(&window, "further-training-overview-twenty");
  saveGrab(row(17), "further-training-overview-long-venue-row");

  clickInRow(17, "editRide");  // the ride with the long venue (20.02. minus 3 days)
  // The venue is ASCII, so 10,000 characters are 10,000 bytes in the std::string.
  EXPECT_EQ(text("ridePlace").size(), 10000);
  EXPECT_EQ(window.width(), 512);
  click("saveRideButton");
  shelltest::settle();
  EXPECT_EQ(rowCount(), 20);
  // The route text is "Musterstadt - " followed by the whole venue, so nothing is cut off.
  EXPECT_EQ(rowText(17, "rideRoute").size(), 10000 + int(std::string("Musterstadt - ").size()));
  EXPECT_EQ(remarks().size(), 10000);
}

TEST_F(Overview, RideFormForAMissingRide) {
  openOverview(claim({ride("05.02.2026", "Musterstadt", "Bonn", 24)}, "MAT0671"));
  // The claim has one ride, so only index 0 exists; -1, 1 and 7 all miss it.
  for (int index : {-1, 1, 7}) {
    screens::showFurtherTrainingRideScreen(&window, index, claim({ride("05.02.2026", "Musterstadt", "Bonn", 24)}));
    EXPECT_EQ(dialog("claimErrorDialog"), "Kein Eintrag ins Fahrtenbuch ausgewählt.") << index;
    ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
    EXPECT_NE(select(), nullptr) << "the overview stays";
    // No ride form opens; the overview stays behind the error dialog.
    EXPECT_EQ(child("saveRideButton"), nullptr);
  }
}

}  // namespace
