/*
 * Exercises the interpreter claim form through the TranslatorFormTest fixture. Each test opens the
 * screen and fills it with the fixture's steps. It then checks which widgets are shown, the single
 * hint line, the lock state of the two travel entries and the live total, and, through
 * createAndSave, the text of the resulting PDF. The three Shown tables describe the layouts before
 * a travel decision, after a route lookup and after choosing no travel, and expectState compares
 * every widget a table lists. Fake school and routing services answer the lookups, so request
 * counts and failures can be set and checked without a network.
 */
#include <QButtonGroup>

#include "screens/user/preferences.h"
#include "translator_fixture.h"

namespace {

namespace fs = std::filesystem;
using claimtest::TranslatorFormTest;
using widgetstest::saveGrab;

// Hint while no confirmation letter is chosen; it is the first check, so a fresh form shows it
// even with every other field empty.
const char* const kLetterMessage = "Bitte wählen Sie das Bestätigungsschreiben der Schule als Datei aus.";
// Hint once letter, date and school are valid but neither a lookup nor "no travel" has been
// chosen.
const char* const kTravelMessage =
    "Bitte ermitteln Sie die Anreise über den Zauberstab oder wählen Sie \"Beratung ohne Anreise (Telefon/Video)\".";

// The states of the table in the form's description: what is shown in each.
using Shown = std::vector<std::pair<const char*, bool>>;
// Before a travel decision the choice buttons show, while details, summary and the create button
// stay hidden; widgets missing from a table are not checked in that state.
const Shown kUndecided = {{"letterRow", true},     {"travelHint", true},     {"noTravelButton", true},
                          {"wandButton", true},    {"detailsBlock", false},  {"summaryBlock", false},
                          {"createButton", false}, {"backButton", true}};
// After a lookup, successful or failed, the wand stays next to the travel block so a second lookup
// remains possible.
const Shown kWithTravel = {{"travelHint", false},  {"noTravelButton", false}, {"wandButton", true},
                           {"detailsBlock", true}, {"travelBlock", true},     {"summaryBlock", true},
                           {"createButton", true}};
// After "no travel" the wand and the travel block go away and the rest of the form appears.
const Shown kWithoutTravel = {{"travelHint", false},  {"noTravelButton", false}, {"wandButton", false},
                              {"detailsBlock", true}, {"travelBlock", false},    {"summaryBlock", true},
                              {"createButton", true}};

class TranslatorForm : public TranslatorFormTest {
 protected:
  // EXPECT rather than ASSERT, so one call reports every mismatching widget, each tagged with its
  // name.
  void expectState(const Shown& state) {
    for (const auto& [name, visible] : state) EXPECT_EQ(shown(name), visible) << name;
  }
};

TEST_F(TranslatorForm, FreshClaimIsUndecided) {
  open();
  expectState(kUndecided);
  EXPECT_EQ(hint().toStdString(), kLetterMessage);
  EXPECT_EQ(text("letterFileName"), "Keine Datei ausgewählt");
  EXPECT_TRUE(child<QLabel>("letterFileName")->font().italic());
  EXPECT_TRUE(shown("letterSelectButton"));
  EXPECT_FALSE(shown("letterChangeButton"));
  EXPECT_FALSE(shown("letterRemoveButton"));
  // The wand starts disabled because the school's postcode and town are still empty.
  EXPECT_FALSE(child<QPushButton>("wandButton")->isEnabled());
  EXPECT_TRUE(mode("car")->isChecked());
  EXPECT_EQ(text("duration"), "0");
  EXPECT_EQ(text("transitDuration"), "0");
  EXPECT_EQ(text("entry:Entfernung"), "0");
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "0");
  EXPECT_TRUE(locked()) << "both travel entries start locked";
  EXPECT_EQ(QApplication::focusWidget(), entry("entry:Datum"));
  saveGrab(&window, "interpreter-undecided");
}

// Each step changes one field, and the hint must name the first check still failing, which pins
// the order: letter, date format, date range, school, postcode, town, travel decision, duration. A
// leading blank before "05.03.2026" is not trimmed and fails the format, and "   " counts as no
// school name. "05.03.2020" and "13.03.2026" are well formed, so only the range check rejects
// them.
TEST_F(TranslatorForm, LiveCheckOrder) {
  open();
  struct Step {
    std::function<void()> act;
    std::string hint;
  } steps[] = {
      {[&] { click("letterSelectButton"); }, "Bitte geben Sie das Datum des Einsatzes an."},
      {[&] { type("entry:Datum", "5.3.2026"); }, "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
      {[&] { type("entry:Datum", " 05.03.2026"); }, "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
      {[&] { type("entry:Datum", "05.03.2020"); }, "Das Datum darf höchstens 6 Monate in der Vergangenheit liegen."},
      {[&] { type("entry:Datum", "13.03.2026"); }, "Das Datum darf höchstens 48 Stunden in der Zukunft liegen."},
      {[&] { type("entry:Datum", "05.03.2026"); }, "Bitte geben Sie den Namen der Schule an."},
      {[&] { type("schoolEntry", "   "); }, "Bitte geben Sie den Namen der Schule an."},
      {[&] { type("schoolEntry", kSchool); }, "Bitte geben Sie die PLZ der Schule an."},
      {[&] { type("entry:PLZ", "20095"); }, "Bitte geben Sie den Ort der Schule an."},
      {[&] { type("entry:Ort", "Hafenort"); }, kTravelMessage},
      {[&] { click("noTravelButton"); }, ""},
      {[&] { type("duration", "-5"); }, "Die Dauer des Einsatzes darf nicht negativ sein."},
      {[&] { type("duration", "abc"); }, "Bitte geben Sie im Feld \"Dauer\" eine Zahl ein."},
      {[&] { type("duration", ""); }, ""},
  };
  // Counts the steps, so a failing EXPECT names the step it belongs to.
  int i = 0;
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(hint().toStdString(), s.hint) << "step " << i++;
  }
  // An empty duration counts as 0 minutes and is marked at the entry only.
  EXPECT_TRUE(createEnabled());
  // The entry carries its own "invalid" mark while the form's hint stays empty, so an empty
  // duration does not block create.
  EXPECT_TRUE(entry("duration")->property("invalid").toBool());
  // Invoice number and remarks take no part in the check.
  type("invoiceNumber", "R-17");
  // The remarks entry is opened by its button before text is typed into it.
  click("remarksButton");
  widgetstest::typeText(child("entry:Bemerkung"), "Elterngespräch");
  EXPECT_EQ(hint(), "");
}

TEST_F(TranslatorForm, IncompleteProfileBlocksCreate) {
  // The screen is opened with an empty core::UserData instead of the fixture's user, so the
  // profile check fails although the form itself is complete.
  screens::showTranslatorScreen(&window, claims::TranslatorAccounting{core::UserData{}, {}});
  shelltest::settle();
  fillAssignment();
  click("noTravelButton");
  EXPECT_FALSE(createEnabled());
  EXPECT_FALSE(hint().isEmpty());
  // With travel decided, the remaining hint must come from the profile and not from the travel
  // step.
  EXPECT_NE(hint().toStdString(), kTravelMessage);
}

// "1234" keeps the wand off even with a town, and "12345" with "Hain" turns it on. " Ost " trims
// to three bytes and turns it off again. Enabling the wand starts no lookup by itself.
TEST_F(TranslatorForm, WandNeedsTownAndPostcode) {
  open();
  fillAssignment("Hain", "1234");
  auto* wand = child<QPushButton>("wandButton");
  EXPECT_FALSE(wand->isEnabled());
  type("entry:PLZ", "12345");
  EXPECT_TRUE(wand->isEnabled());
  type("entry:Ort", " Ost ");
  EXPECT_FALSE(wand->isEnabled()) << "three bytes after normalizing";
  type("entry:Ort", "Hafenort");
  EXPECT_TRUE(wand->isEnabled());
  // "&&" is Qt's escape for a literal ampersand in button text, because a single "&" marks a
  // mnemonic.
  EXPECT_EQ(wand->text(), "Fahrtstrecke && Fahrzeit automatisch ermitteln");
  EXPECT_EQ(lookups(), 0u);
}

TEST_F(TranslatorForm, LookupFillsKilometresAndMinutesAndLocks) {
  open();
  fillAssignment();
  type("duration", "60");
  saveGrab(&window, "interpreter-school-filled");
  click("wandButton");
  // The progress dialog is checked right after the click, while the fake route is still answering.
  QWidget* progress = topLevel("routeProgressDialog");
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->windowTitle(), "Automatische Ermittlung der Fahrtstrecke");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == "57"; }, 10000));
  EXPECT_EQ(text("transitDuration"), "43");
  expectState(kWithTravel);
  EXPECT_TRUE(locked());
  EXPECT_TRUE(shown("unlockButton"));
  EXPECT_EQ(hint(), "");
  // 60 minutes of service plus 43 of travel stay under the three-hour cap, so no cap hint.
  EXPECT_EQ(child<QLabel>("capHint")->isVisibleTo(&window), false);
  // One click gives one directions request; the geocode requests below cover both ends of the
  // route.
  ASSERT_EQ(routing.DirectionsRequests().size(), 1u);
  // From the profile's address to school name, postcode and town.
  std::vector<std::string> asked;
  // Collects the "text" parameter of every geocode request to find the two addresses that were
  // asked for.
  for (const auto& r : routing.GeocodeRequests()) asked.push_back(r.Param("text"));
  EXPECT_NE(std::find(asked.begin(), asked.end(), kDestination), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), user().FullAddress()), asked.end());

  // Locked entries ignore typing; the values stay as looked up.
  QTest::keyClicks(entry("entry:Entfernung"), "99");
  QTest::keyClicks(entry("transitDuration"), "1");
  EXPECT_EQ(text("entry:Entfernung"), "57");
  EXPECT_EQ(text("transitDuration"), "43");
  saveGrab(&window, "interpreter-with-travel-locked");
  saveGrab(child("claimCard"), "interpreter-with-travel-locked-card");

  // 43 minutes bill as 0,75 Std.; 57 km as looked up are not marked.
  std::string pdf = createAndSave(dir / "looked-up.pdf");
  EXPECT_NE(pdf.find("0,75 Std. je 46,50 €"), std::string::npos) << pdf;
  // 43 minutes round to 0,75 h, and 0,75 × 46,50 € = 34,875 €, printed as 34,88 €.
  EXPECT_NE(pdf.find("34,88 €"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("57 km je 0,20 €/km"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Fahrtkosten Beispielstadt - Hafenort - Beispielstadt"), std::string::npos) << pdf;
  // Without the "*" prefix: looked-up kilometres are not flagged as typed by hand.
  EXPECT_EQ(pdf.find("*Fahrtkosten"), std::string::npos) << pdf;
}

// Once unlocked, typed kilometres replace the looked-up ones and the PDF flags the trip with "*".
// A new lookup overwrites both entries and locks them again, and unlocking and typing 60 once more
// brings the flag back.
TEST_F(TranslatorForm, UnlockedKilometresTypedOverCountAsManual) {
  open();
  fillAssignment();
  type("duration", "60");
  lookUp();
  click("unlockButton");
  EXPECT_TRUE(unlocked());
  EXPECT_FALSE(shown("unlockButton"));
  type("entry:Entfernung", "60");
  type("transitDuration", "50");
  EXPECT_EQ(text("entry:Entfernung"), "60");
  saveGrab(&window, "interpreter-with-travel-unlocked");

  // The wand stays: a second lookup writes and locks again.
  lookUp();
  EXPECT_TRUE(locked());
  // The second lookup replaced the typed 50 minutes with the route's 43.
  EXPECT_EQ(text("transitDuration"), "43");
  click("unlockButton");
  type("entry:Entfernung", "60");
  std::string pdf = createAndSave(dir / "by-hand.pdf");
  EXPECT_NE(pdf.find("*Fahrtkosten Beispielstadt - Hafenort - Beispielstadt"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("60 km je 0,20 €/km"), std::string::npos) << pdf;
}

// Pressing "Ermittelte Werte manuell anpassen" hides it but keeps its place: nothing below moves
// under the pointer, and the keyboard focus goes to the fields it opened.
TEST_F(TranslatorForm, UnlockKeepsTheFormSteady) {
  open();
  fillAssignment();
  lookUp();
  QWidget* card = child("claimCard");
  QWidget* below = child("remarksField");
  ASSERT_TRUE(shown("unlockButton"));
  // Measured relative to the card, so only movement inside the form counts.
  const QPoint before = below->mapTo(card, QPoint(0, 0));
  click("unlockButton");
  shelltest::settle();
  EXPECT_FALSE(shown("unlockButton"));
  EXPECT_EQ(below->mapTo(card, QPoint(0, 0)), before);
  // Focus moves to the first entry that was unlocked, the travel time.
  EXPECT_EQ(window.focusWidget(), lockable("transitDuration"));
}

// "Beratung ohne Anreise" goes away once pressed; the focus goes on to the next field of the form,
// not down to the way back, where a Return would ask to discard the form.
TEST_F(TranslatorForm, FocusAfterNoTravelStaysInTheForm) {
  open();
  fillAssignment();
  auto* noTravel = child<QPushButton>("noTravelButton");
  noTravel->setFocus();
  // Space on the focused button, as a keyboard user would press it, so focus handling after the
  // button hides is exercised.
  QTest::keyClick(noTravel, Qt::Key_Space);
  shelltest::settle();
  expectState(kWithoutTravel);
  EXPECT_EQ(window.focusWidget(), entry("invoiceNumber"));
  // Return in the invoice number must not reach the back button, so no discard confirmation may
  // open.
  QTest::keyClick(window.focusWidget(), Qt::Key_Return);
  shelltest::settle();
  EXPECT_EQ(topLevel("confirmBackDialog"), nullptr);
}

TEST_F(TranslatorForm, FailedLookupUnlocksAndReveals) {
  open();
  fillAssignment();
  // A 500 answer from the directions endpoint makes the lookup fail.
  routing.SetDirectionsResponse(fake::FakeResponse{500, "{}", "application/json"});
  click("wandButton");
  EXPECT_EQ(dialogText("lookupFailedDialog").toStdString(),
            "Die automatische Ermittlung ist fehlgeschlagen (z. B. keine Internetverbindung oder Dienst nicht "
            "erreichbar). Bitte tragen Sie Fahrtstrecke und Fahrzeit manuell ein. Manuell erfasste Kilometer werden "
            "auf der Rechnung mit \"*\" gekennzeichnet.");
  QWidget* box = topLevel("lookupFailedDialog");
  EXPECT_EQ(box->windowTitle(), "Automatische Ermittlung fehlgeschlagen");
  EXPECT_EQ(qobject_cast<QMessageBox*>(box)->icon(), QMessageBox::Information);
  saveGrab(box, "interpreter-lookup-failed");
  ASSERT_TRUE(answer("lookupFailedDialog", "okButton"));
  expectState(kWithTravel);
  // Nothing was looked up, so both entries are open, the unlock button is hidden and the values
  // stay 0.
  EXPECT_TRUE(unlocked());
  EXPECT_FALSE(shown("unlockButton"));
  EXPECT_EQ(text("entry:Entfernung"), "0");
  EXPECT_EQ(text("transitDuration"), "0");

  // Without any successful lookup, every kilometre value counts as typed by hand.
  type("transitDuration", "40");
  type("entry:Entfernung", "30");
  type("duration", "60");
  std::string pdf = createAndSave(dir / "failed.pdf");
  EXPECT_NE(pdf.find("*Fahrtkosten"), std::string::npos) << pdf;
  // The typed 30 km bill at 0,20 €/km, flagged with "*".
  EXPECT_NE(pdf.find("30 km je 0,20 €/km"), std::string::npos) << pdf;
}

TEST_F(TranslatorForm, SlowServiceFailsWithinTheLimit) {
  open();
  fillAssignment();
  expectSlowLookupFails("wandButton");
  EXPECT_TRUE(answer("lookupFailedDialog", "okButton"));
  EXPECT_TRUE(unlocked());
}

TEST_F(TranslatorForm, ServiceDownFailsToo) {
  open();
  fillAssignment();
  routes::SetBaseURL("http://127.0.0.1:9");  // nothing listens there
  click("wandButton");
  // Waits up to 10 seconds for the failure dialog, which follows the refused connection.
  ASSERT_NE(waitFor("lookupFailedDialog", 10000), nullptr);
  EXPECT_TRUE(answer("lookupFailedDialog", "okButton"));
  expectState(kWithTravel);
  EXPECT_TRUE(unlocked());
}

TEST_F(TranslatorForm, ConsultationWithoutTravel) {
  open();
  fillAssignment();
  type("duration", "45");
  click("noTravelButton");
  expectState(kWithoutTravel);
  EXPECT_EQ(text("entry:Entfernung"), "0");
  EXPECT_EQ(text("transitDuration"), "0");
  // The fare entry shows euros with two decimals, unlike the minute and kilometre entries.
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "0,00");
  EXPECT_TRUE(mode("car")->isChecked()) << "the travel mode stays";
  EXPECT_EQ(hint(), "");
  EXPECT_TRUE(createEnabled());
  // 45 minutes at 93 € an hour: 0,75 × 93 = 69,75 €, with no travel parts added.
  EXPECT_EQ(total(), "69,75 €");
  EXPECT_EQ(lookups(), 0u);
  saveGrab(&window, "interpreter-without-travel");

  std::string pdf = createAndSave(dir / "no-travel.pdf");
  // The PDF still lists the travel lines, with zero hours and zero kilometres.
  for (const char* want : {"0,75 Std. je 93,- €", "69,75 €", "0,00 Std. je 46,50 €", "0 km je 0,20 €/km", "Summe:"})
    EXPECT_NE(pdf.find(want), std::string::npos) << want << "\n" << pdf;
}

TEST_F(TranslatorForm, TravelModeRadio) {
  // Stored with car mode, 60 minutes and 40 km, the form opens locked in the with-travel layout.
  // The total is 93 € + 40 × 0,20 € = 101,00 €.
  claims::TranslatorService s;
  s.Duration = claims::Minutes(60);
  s.DistanceWithCar = claims::Kilometres(40);
  s.PublicTransit = claims::Euro(7.8);
  s.TravelMode = "car";
  open(s);
  expectState(kWithTravel);
  EXPECT_TRUE(locked());
  EXPECT_TRUE(shown("kmRow"));
  EXPECT_FALSE(shown("fareRow"));
  EXPECT_EQ(total(), "101,00 €");

  // With transit, the 7,80 € fare replaces the 8 € for kilometres: 93 + 7,80 = 100,80 €.
  click("travelMode:transit");
  EXPECT_FALSE(shown("kmRow"));
  EXPECT_TRUE(shown("fareRow"));
  EXPECT_EQ(text("entry:Entfernung"), "40") << "the hidden row keeps its value";
  EXPECT_EQ(total(), "100,80 €");
  saveGrab(&window, "interpreter-transit");
  saveGrab(child("claimCard"), "interpreter-transit-card");

  click("travelMode:car");
  EXPECT_TRUE(shown("kmRow"));
  EXPECT_FALSE(shown("fareRow"));
  EXPECT_EQ(total(), "101,00 €");

  // Clicking the marked option again leaves none marked, which is the car.
  click("travelMode:transit");
  click("travelMode:transit");
  // None of the three radio buttons is checked, yet the kilometre row shows and the total still
  // counts kilometres.
  for (const char* key : {"car", "transit", "bike"}) EXPECT_FALSE(mode(key)->isChecked()) << key;
  EXPECT_TRUE(shown("kmRow"));
  EXPECT_FALSE(shown("fareRow"));
  EXPECT_EQ(total(), "101,00 €");

  // Bike also uses the kilometre row and gives the same 101,00 € here.
  click("travelMode:bike");
  EXPECT_TRUE(mode("bike")->isChecked());
  EXPECT_FALSE(mode("car")->isChecked());
  EXPECT_TRUE(shown("kmRow"));
  EXPECT_EQ(total(), "101,00 €");
}

// A stored transit service with travel time opens in the with-travel layout, showing the fare and
// making no lookup.
TEST_F(TranslatorForm, OpensOnStoredTransitWithTravelTime) {
  claims::TranslatorService s;
  s.TransitDuration = claims::Minutes(30);
  s.PublicTransit = claims::Euro(7.8);
  s.TravelMode = "transit";
  open(s);
  expectState(kWithTravel);
  EXPECT_TRUE(mode("transit")->isChecked());
  EXPECT_FALSE(shown("kmRow"));
  EXPECT_TRUE(shown("fareRow"));
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "7,80");
  EXPECT_EQ(lookups(), 0u);
}

TEST_F(TranslatorForm, CapHintAndNoticeBeforeTheDeliveryChoice) {
  open();
  fillAssignment();
  click("noTravelButton");
  // 180 minutes sits exactly at the cap, so the hint stays hidden; 200 exceeds it.
  type("duration", "180");
  EXPECT_FALSE(child<QLabel>("capHint")->isVisibleTo(&window));
  type("duration", "200");
  auto* cap = child<QLabel>("capHint");
  EXPECT_TRUE(cap->isVisibleTo(&window));
  EXPECT_EQ(cap->text(), "Hinweis: Dienstdauer und Fahrzeit werden zusammen auf 3 Std. gedeckelt.");
  // Capped at 180 minutes: 3 × 93 € = 279,00 €, with no travel time added.
  EXPECT_EQ(total(), "279,00 €");
  saveGrab(&window, "interpreter-cap-hint");

  // Create first shows the cap notice; the delivery choice waits until it is answered, and the
  // profile is stored by then.
  click("createButton");
  QWidget* notice = waitFor("claimNoticeDialog");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->windowTitle(), "Hinweis");
  EXPECT_EQ(dialogText("claimNoticeDialog").toStdString(),
            "Die Dauer des Einsatzes und die Fahrzeit dürfen zusammen höchstens 3 Stunden betragen. Die Abrechnung "
            "wurde entsprechend gedeckelt.");
  saveGrab(notice, "interpreter-cap-notice");
  shelltest::settle();
  EXPECT_EQ(topLevel("deliveryDialog"), nullptr) << "the delivery choice waits for the notice";
  ASSERT_TRUE(answer("claimNoticeDialog", "okButton"));
  EXPECT_NE(waitFor("deliveryDialog"), nullptr);
  EXPECT_EQ(screens::GetUserPreferences().LastName, user().LastName) << "the profile is stored again";
  // Cancelling the delivery choice returns to the form with its values.
  ASSERT_TRUE(answer("deliveryDialog", "deliveryCancelButton"));
  EXPECT_EQ(text("duration"), "200") << "the form stays";
}

TEST_F(TranslatorForm, LetterDeletedAfterChoosingStopsCreate) {
  open();
  fillAssignment();
  click("noTravelButton");
  ASSERT_TRUE(createEnabled());
  // The letter is removed from disk after it was chosen; create checks that the file still exists.
  fs::remove(letter);
  click("createButton");
  EXPECT_EQ(dialogText("claimErrorDialog").toStdString(),
            "Das ausgewählte Bestätigungsschreiben wurde nicht gefunden. Bitte wählen Sie die Datei erneut aus.");
  EXPECT_EQ(topLevel("claimErrorDialog")->windowTitle(), "Fehler");
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  EXPECT_EQ(topLevel("deliveryDialog"), nullptr);
  // The error stops create before the profile is stored, so the stored last name stays empty.
  EXPECT_EQ(screens::GetUserPreferences().LastName, "") << "the profile is not stored";
  EXPECT_EQ(text("letterFileName"), "Bestätigung der Schule.pdf") << "the form keeps the choice";
}

TEST_F(TranslatorForm, LetterRowSelectChangeRemove) {
  open();
  fillAssignment();
  click("noTravelButton");
  // The single request comes from fillAssignment's click on the select button.
  ASSERT_EQ(openRequests.size(), 1u);
  EXPECT_EQ(openRequests[0].title, "Bestätigungsschreiben auswählen");
  EXPECT_EQ(openRequests[0].filterName, "Bilder und PDF");
  EXPECT_EQ(openRequests[0].extensions, (std::vector<std::string>{"png", "jpg", "jpeg", "heic", "pdf"}));
  EXPECT_EQ(text("letterFileName"), "Bestätigung der Schule.pdf");
  EXPECT_FALSE(child<QLabel>("letterFileName")->font().italic());
  EXPECT_FALSE(shown("letterSelectButton"));
  EXPECT_TRUE(shown("letterChangeButton"));
  EXPECT_TRUE(shown("letterRemoveButton"));
  EXPECT_TRUE(createEnabled());

  // A cancelled or failing panel changes nothing.
  openPath.reset();
  click("letterChangeButton");
  openError = "panel broke";
  click("letterChangeButton");
  EXPECT_EQ(text("letterFileName"), "Bestätigung der Schule.pdf");
  // Neither a cancelled panel nor a failing one changes the choice or opens an error dialog.
  EXPECT_EQ(topLevel("claimErrorDialog"), nullptr);
  openError.reset();

  // Odd names are shown as they are.
  openPath = "/tmp/ein Ordner/-Schreiben \"Müller\" <Kopie>.heic";
  click("letterChangeButton");
  // Only the file name is shown, quotes and angle brackets as they are, without the folder.
  EXPECT_EQ(text("letterFileName"), "-Schreiben \"Müller\" <Kopie>.heic");
  saveGrab(&window, "interpreter-letter-chosen");

  click("letterRemoveButton");
  EXPECT_EQ(text("letterFileName"), "Keine Datei ausgewählt");
  EXPECT_TRUE(child<QLabel>("letterFileName")->font().italic());
  EXPECT_TRUE(shown("letterSelectButton"));
  EXPECT_FALSE(shown("letterChangeButton"));
  EXPECT_FALSE(shown("letterRemoveButton"));
  // Removing the letter disables create and brings back the first check's hint.
  EXPECT_FALSE(createEnabled());
  EXPECT_EQ(hint().toStdString(), kLetterMessage);
  saveGrab(&window, "interpreter-letter-removed");
}

TEST_F(TranslatorForm, ImplausibleDurationsAreMarkedAndCapped) {
  open();
  fillAssignment();
  click("noTravelButton");
  // 99999 minutes mark the entry invalid, and the total caps at 279,00 €, as with 200 minutes.
  type("duration", "99999");
  EXPECT_TRUE(entry("duration")->property("invalid").toBool());
  EXPECT_TRUE(child<QLabel>("capHint")->isVisibleTo(&window));
  EXPECT_EQ(total(), "279,00 €");
  EXPECT_TRUE(createEnabled()) << "the entry's own check takes no part in the gating";
}

}  // namespace
