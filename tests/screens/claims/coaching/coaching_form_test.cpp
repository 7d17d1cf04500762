/*
 * Tests the coaching claim form on its own: each case opens it through the fixture, fills fields
 * as a user would, and reads back the hint line, the create button, the totals and the requests
 * the fake routing and school services received. Checks run in a fixed order, so the hint always
 * names the first failing item. The invoice section opens once the assignment is complete and then
 * stays open. Time is billed per started quarter hour at 20 €, and car travel at 0,20 € per km.
 */
#include <QClipboard>
#include <QRadioButton>

#include "coaching_fixture.h"

namespace {

using claimtest::CoachingFormTest;
using widgetstest::saveGrab;
using namespace std::chrono_literals;

class CoachingForm : public CoachingFormTest {};

// A fresh claim shows zeros, no travel, a closed invoice section and the date as the first missing
// item; none of the three selects has a current entry, and each shows its placeholder instead.
TEST_F(CoachingForm, FreshClaim) {
  open();
  EXPECT_EQ(text("entry:Dauer"), "0");
  EXPECT_EQ(text("entry:Entfernung"), "0");
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "0,00");
  EXPECT_TRUE(child<QRadioButton>("travel:Keine")->isChecked());
  EXPECT_FALSE(shown("carRow"));
  EXPECT_FALSE(shown("transitRow"));
  EXPECT_FALSE(shown("invoiceSection"));
  EXPECT_FALSE(createEnabled());
  EXPECT_EQ(hint(), "Bitte geben Sie das Veranstaltungsdatum an.");
  EXPECT_EQ(total(), "0,00 €");
  EXPECT_EQ(QApplication::focusWidget(), entry("entry:Auftragsnummer"));
  struct Select {
    const char* name;
    QString placeholder;
    QStringList options;
  } selects[] = {
      {"coachingType", "Art der Veranstaltung", {"Coaching", "Supervision", "Mediation", "Dreieckscoaching"}},
      {"coachingSetting", "Format der Veranstaltung", {"Einzelsitzung", "Gruppensitzung"}},
      {"coachingClient", "Zielgruppe der Veranstaltung", {"Lehrkraft", "Führungskraft"}},
  };
  for (const auto& s : selects) {
    QComboBox* box = select(s.name);
    ASSERT_NE(box, nullptr) << s.name;
    EXPECT_EQ(box->currentIndex(), -1) << s.name;
    EXPECT_EQ(box->placeholderText(), s.placeholder);
    QStringList options;
    for (int i = 0; i < box->count(); ++i) options << box->itemText(i);
    EXPECT_EQ(options, s.options);
  }
  // Neither the route nor the school service is asked anything until the user acts.
  EXPECT_TRUE(routing.Requests().empty());
  EXPECT_TRUE(schools.Requests().empty()) << "showing the form asks the school database nothing";
  saveGrab(&window, "coaching-fresh");
}

TEST_F(CoachingForm, StoredValuesPickTheirOptionsAndTravel) {
  claims::CoachingService s;
  s.Type = "Mediation";
  s.Setting = "Klausur";  // no such option
  s.Client = "Lehrkraft";
  s.PublicTransit = claims::Euro(8.4);
  open(s);
  // A stored value that is not among the options leaves its select empty.
  EXPECT_EQ(select("coachingType")->currentText(), "Mediation");
  EXPECT_EQ(select("coachingSetting")->currentIndex(), -1);
  EXPECT_EQ(select("coachingClient")->currentText(), "Lehrkraft");
  EXPECT_TRUE(child<QRadioButton>("travel:Öffentliche Verkehrsmittel")->isChecked());
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "8,40");

  // The second open keeps the fare of 8,40 and adds 40 km: the stored car distance wins the radio
  // choice, and the fare then shows 0,00.
  s.DistanceWithCar = claims::Kilometres(40);
  open(s);
  EXPECT_TRUE(child<QRadioButton>("travel:Eigener PKW")->isChecked());
  EXPECT_EQ(text("entry:Entfernung"), "40");
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "0,00");
  EXPECT_TRUE(routing.Requests().empty()) << "a stored distance is not looked up again";
}

// Zero minutes do not block anything: the section opens and creation is allowed as soon as the
// assignment is complete.
TEST_F(CoachingForm, InvoiceSectionOpensOnceEvenWithoutMinutes) {
  open();
  fillAssignment();
  EXPECT_TRUE(shown("invoiceSection"));
  EXPECT_EQ(text("entry:Dauer"), "0");
  EXPECT_TRUE(createEnabled()) << hint().toStdString();
  EXPECT_EQ(hint(), "");
  saveGrab(&window, "coaching-complete");
  saveGrab(child("claimCard"), "coaching-complete-card");

  // Emptying a field blocks creation but never closes the section again.
  type("entry:Auftragsnummer", "");
  EXPECT_TRUE(shown("invoiceSection"));
  EXPECT_EQ(hint(), "Bitte geben Sie die Auftragsnummer an.");
  EXPECT_FALSE(createEnabled());
}

TEST_F(CoachingForm, SchoolNameOfBlanks) {
  open();
  // Blanks fill the field but count as no name for opening the section, while the record check
  // takes them as they are.
  fillAssignment("   ");
  EXPECT_FALSE(shown("invoiceSection")) << "the section wants a school name";
  EXPECT_TRUE(createEnabled()) << "the record check does not trim";
  EXPECT_EQ(hint(), "");
}

// Hints come in a fixed order: date, school name, postcode, town, order number, then type, setting
// and client. Each step fixes one item, and the next one appears.
TEST_F(CoachingForm, LiveCheckOrder) {
  open();
  // The date must be exactly TT.MM.JJJJ, so a leading blank or an unpadded day and month fail
  // before the range rules are checked.
  expectHints({
      {"entry:Datum", " 05.03.2026", "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
      {"entry:Datum", "5.3.2026", "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
      {"entry:Datum", "05.03.2020", "Das Datum darf höchstens 6 Monate in der Vergangenheit liegen."},
      {"entry:Datum", "13.03.2026", "Das Datum darf höchstens 48 Stunden in der Zukunft liegen."},
      {"entry:Datum", "05.03.2026", "Bitte geben Sie den Namen der Schule an."},
      {"schoolEntry", "Friedensschule", "Bitte geben Sie die PLZ der Schule an."},
      {"entry:PLZ", "53225", "Bitte geben Sie den Ort der Schule an."},
      {"entry:Ort", "Bonn", "Bitte geben Sie die Auftragsnummer an."},
      {"entry:Auftragsnummer", "A-17", "Bitte wählen Sie die Art der Veranstaltung."},
  });
  choose("coachingType", "Dreieckscoaching");
  EXPECT_EQ(hint(), "Bitte wählen Sie das Format der Veranstaltung.");
  choose("coachingSetting", "Einzelsitzung");
  EXPECT_EQ(hint(), "Bitte wählen Sie die Zielgruppe der Veranstaltung.");
  // The section waits for the last select, so it stays closed until the client is chosen.
  EXPECT_FALSE(shown("invoiceSection"));
  choose("coachingClient", "Lehrkraft");
  EXPECT_EQ(hint(), "");
  EXPECT_TRUE(shown("invoiceSection"));

  expectHints({
      {"entry:Dauer", "-5", "Die Dauer des Einsatzes darf nicht negativ sein."},
      {"entry:Dauer", "abc", "Bitte geben Sie im Feld \"Dauer\" eine Zahl ein."},
  });
  // An unreadable duration counts as 0, is marked at its entry and stops creation.
  EXPECT_FALSE(createEnabled());
  EXPECT_TRUE(entry("entry:Dauer")->property("invalid").toBool());
  type("entry:Dauer", "60");
  travel("Öffentliche Verkehrsmittel");
  type("entry:Kosten ÖPNV", "-1");
  EXPECT_EQ(hint(), "Die ÖPNV-Kosten dürfen nicht negativ sein.");
  // Invoice number and remarks take no part in the check.
  type("entry:Kosten ÖPNV", "0");
  type("invoiceNumber", "");
  EXPECT_EQ(hint(), "");
}

// Totals per started quarter hour at 20 €: 1 minute is one quarter (20 €), 16 minutes are two (40
// €) and 90 minutes are six (120 €). 1e3 reads as 1000 minutes, which is 67 quarters and 1340 €.
TEST_F(CoachingForm, SummaryFollowsMinutesAndTravel) {
  open();
  fillAssignment();
  struct Step {
    const char* field;
    QString value;
    QString total;
  } steps[] = {
      {"entry:Dauer", "1", "20,00 €"},     {"entry:Dauer", "16", "40,00 €"}, {"entry:Dauer", "90", "120,00 €"},
      {"entry:Dauer", "1e3", "1340,00 €"}, {"entry:Dauer", "90", "120,00 €"},
  };
  for (const auto& s : steps) {
    type(s.field, s.value);
    EXPECT_EQ(total(), s.total) << s.value.toStdString();
  }
  travel("Öffentliche Verkehrsmittel");
  type("entry:Kosten ÖPNV", "8,40");
  // 120,00 € for 90 minutes plus the fare of 8,40 €.
  EXPECT_EQ(total(), "128,40 €");
  // Remarks change neither the summary nor the gating.
  click("remarksButton");
  widgetstest::typeText(child("entry:Bemerkung"), "Zwei Sitzungen.");
  EXPECT_EQ(total(), "128,40 €");
  EXPECT_TRUE(createEnabled());
}

// The same form for a profile with VAT, where the summary shows a net amount beside the total.
class CoachingFormWithVAT : public CoachingFormTest {
 protected:
  core::UserData user() const override {
    core::UserData u = shelltest::completeProfile();
    u.VAT = true;
    return u;
  }
};

TEST_F(CoachingFormWithVAT, NetAndTotal) {
  open();
  fillAssignment();
  type("entry:Dauer", "90");
  EXPECT_EQ(net(), "120,00 €");
  // 120,00 € net plus 19 % gives 142,80 €.
  EXPECT_EQ(total(), "142,80 €");
}

class CoachingFormWithoutTaxNumber : public CoachingFormTest {
 protected:
  core::UserData user() const override {
    core::UserData u = shelltest::completeProfile();
    u.VAT = true;
    // When VAT is on, a tax number of blanks counts as missing.
    u.TaxNumber = "  ";
    return u;
  }
};

// With the assignment complete, the profile's missing tax number is the only hint left, so the
// profile check comes after all the form checks.
TEST_F(CoachingFormWithoutTaxNumber, ProfileCheckComesLast) {
  open();
  fillAssignment();
  EXPECT_TRUE(shown("invoiceSection"));
  EXPECT_FALSE(createEnabled());
  EXPECT_EQ(hint(), "Bei aktivierter Umsatzsteuerpflicht muss eine Steuernummer oder USt-IdNr. hinterlegt sein.");
}

// Create checks the state of the moment: enabled by a state that changed after the last live
// check, it stops with the failing check's heading, and nothing goes on.
TEST_F(CoachingFormWithoutTaxNumber, CreateChecksTheProfileAgain) {
  open();
  fillAssignment();
  ASSERT_FALSE(createEnabled());
  // Enabling the button by hand stands for a state that changed after the last live check.
  child<QPushButton>("createButton")->setEnabled(true);
  click("createButton");
  EXPECT_EQ(dialogText("claimErrorDialog").toStdString(),
            "Referentendaten unvollständig.\n"
            "Bei aktivierter Umsatzsteuerpflicht muss eine Steuernummer oder USt-IdNr. hinterlegt sein.");
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  EXPECT_EQ(topLevel("deliveryDialog"), nullptr);
  EXPECT_EQ(screens::GetUserPreferences().LastName, "") << "the profile is not stored";
}

TEST_F(CoachingForm, CreateChecksTheRecordAgain) {
  open();
  fillAssignment();
  ASSERT_TRUE(createEnabled()) << hint().toStdString();
  {
    // Moving the pinned clock 200 days on makes 05.03.2026 older than six months, so create
    // refuses. Leaving the block restores the clock, and the same form then reaches the delivery
    // choice.
    core::PinnedClock later(testsupport::SampleNow() + std::chrono::days(200));
    click("createButton");
    EXPECT_EQ(dialogText("claimErrorDialog").toStdString(),
              "Ungültige Veranstaltungsdaten.\n"
              "Das Veranstaltungsdatum darf höchstens 6 Monate in der Vergangenheit liegen.");
    QWidget* box = topLevel("claimErrorDialog");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Fehler");
    EXPECT_EQ(qobject_cast<QMessageBox*>(box)->icon(), QMessageBox::Information);
    saveGrab(box, "coaching-create-stale");
    ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  }
  EXPECT_EQ(topLevel("deliveryDialog"), nullptr);
  EXPECT_EQ(screens::GetUserPreferences().LastName, "") << "the profile is not stored";
  EXPECT_EQ(text("entry:Auftragsnummer"), "A-17") << "the form keeps its texts";

  click("createButton");
  ASSERT_NE(waitFor("deliveryDialog"), nullptr) << "with the clock back, create goes on";
  ASSERT_TRUE(answer("deliveryDialog", "deliveryCancelButton"));
}

TEST_F(CoachingForm, TravelRadioResetsAndLooksUpAtOnce) {
  open();
  fillAssignment();
  // The fake route is 60000 m one way, shown as 120 km there and back and costing 120 × 0,20 € =
  // 24,00 €.
  routing.SetRoute(60000, 2700);
  travel("Eigener PKW");
  EXPECT_TRUE(shown("carRow"));
  EXPECT_FALSE(shown("transitRow"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == "120"; }, 10000));
  EXPECT_EQ(lookups(), 1u);
  EXPECT_EQ(routing.GeocodeRequests().back().Param("text"), kDestination);
  EXPECT_EQ(total(), "24,00 €");
  saveGrab(&window, "coaching-car");
  saveGrab(child("claimCard"), "coaching-car-card");

  // Switching to public transport clears the distance. Switching back clears the fare and looks
  // the route up again, hence two lookups.
  travel("Öffentliche Verkehrsmittel");
  EXPECT_EQ(text("entry:Entfernung"), "0");
  EXPECT_TRUE(shown("transitRow"));
  EXPECT_FALSE(shown("carRow"));
  type("entry:Kosten ÖPNV", "8,40");
  EXPECT_EQ(total(), "8,40 €");

  travel("Eigener PKW");
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "0,00");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == "120"; }, 10000));
  EXPECT_EQ(lookups(), 2u);

  // Choosing 'Keine' clears both the distance and the fare, so the total falls to 0,00 €.
  travel("Keine");
  EXPECT_EQ(text("entry:Entfernung"), "0");
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "0,00");
  EXPECT_FALSE(shown("carRow"));
  EXPECT_FALSE(shown("transitRow"));
  EXPECT_EQ(total(), "0,00 €");
}

// The wand button needs a five-byte postcode and a town of at least four bytes, with blanks not
// counted: ' 53111 ' and ' Bonn ' pass, '53 1' and '  B  n ' fail, and 'Köl' passes because ö
// takes two bytes in UTF-8.
TEST_F(CoachingForm, WandWantsTownOfFourAndPostcodeOfFiveBytes) {
  open();
  auto* wand = child<QPushButton>("wandButton");
  ASSERT_NE(wand, nullptr);
  EXPECT_FALSE(wand->isEnabled());
  struct Step {
    const char* field;
    QString value;
    bool enabled;
  } steps[] = {
      {"entry:Ort", "Bonn", false},    {"entry:PLZ", "5311", false},   {"entry:PLZ", "53111", true},
      {"entry:Ort", "Bon", false},     {"entry:Ort", "  B  n ", false}, {"entry:Ort", " Bonn ", true},
      {"entry:PLZ", "53 1", false},    {"entry:PLZ", " 53111 ", true}, {"entry:Ort", "Köl", true},  // ö is two bytes
  };
  for (const auto& s : steps) {
    type(s.field, s.value);
    EXPECT_EQ(wand->isEnabled(), s.enabled) << s.field << " = '" << s.value.toStdString() << "'";
  }
}

// Completing the address after choosing the car starts no lookup by itself; only the wand button
// does, and it then gives the 120 km.
TEST_F(CoachingForm, NoLookupWhenPostcodeAndTownComeLater) {
  open();
  fillAssignment();
  type("entry:Ort", "");
  type("entry:PLZ", "");
  EXPECT_TRUE(shown("invoiceSection"));
  travel("Eigener PKW");
  type("entry:PLZ", "53225");
  type("entry:Ort", "Bonn");
  shelltest::settle();
  EXPECT_EQ(topLevel("routeProgressDialog"), nullptr);
  EXPECT_TRUE(routing.Requests().empty());
  EXPECT_EQ(text("entry:Entfernung"), "0");
  ASSERT_TRUE(child<QPushButton>("wandButton")->isEnabled());
  click("wandButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == "120"; }, 10000));
  EXPECT_EQ(lookups(), 1u);
}

TEST_F(CoachingForm, FailedLookupKeepsTheKilometres) {
  open();
  fillAssignment();
  // The directions service answers 500, so a dialog reports the failed lookup and the distance
  // stays 0. The 48 km the user then types give 48 × 0,20 € = 9,60 € and allow creation.
  routing.SetDirectionsResponse(fake::FakeResponse{500, "{}", "application/json"});
  travel("Eigener PKW");
  EXPECT_TRUE(dialogText("lookupFailedDialog").startsWith("Die Fahrtstrecke konnte nicht automatisch ermittelt"));
  EXPECT_EQ(topLevel("lookupFailedDialog")->windowTitle(), "Automatische Ermittlung fehlgeschlagen");
  EXPECT_EQ(text("entry:Entfernung"), "0");
  EXPECT_TRUE(answer("lookupFailedDialog", "okButton"));
  // The user types the kilometres instead.
  type("entry:Entfernung", "48");
  EXPECT_EQ(total(), "9,60 €");
  EXPECT_TRUE(createEnabled());
}

TEST_F(CoachingForm, SchoolCompletionFillsNamePostcodeAndTown) {
  open();
  type("entry:Auftragsnummer", "A-17");
  auto* school = qobject_cast<addons::CompletionEntry*>(entry("schoolEntry"));
  ASSERT_NE(school, nullptr);
  school->setFocus();
  // Typing 'Gesamt' sends that text as the name parameter. Two of the three fake schools match,
  // and each is listed as its name with the town in brackets.
  widgetstest::typeText(school, "Gesamt");
  ASSERT_TRUE(school->popupVisible());
  EXPECT_EQ(schools.Requests().back().Param("name"), "Gesamt");
  ASSERT_EQ(school->list()->count(), 2);
  EXPECT_EQ(school->list()->item(0)->text(), "Gesamtschule Beuel (Bonn)");
  saveGrab(&window, "coaching-completion");

  auto* list = school->list();
  // Clicking the first entry closes the list and fills name, postcode and town, which is enough to
  // enable the wand button.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
  EXPECT_FALSE(school->popupVisible());
  EXPECT_EQ(school->text(), "Gesamtschule Beuel");
  EXPECT_EQ(text("entry:PLZ"), "53225");
  EXPECT_EQ(text("entry:Ort"), "Bonn");
  EXPECT_TRUE(child<QPushButton>("wandButton")->isEnabled()) << "a completed school is ready for the lookup";
  // The date is still missing, so it is still the first hint.
  EXPECT_EQ(hint(), "Bitte geben Sie das Veranstaltungsdatum an.");
}

TEST_F(CoachingForm, FailingOrSlowSchoolDatabaseOnlyHidesTheCompletion) {
  open();
  auto* school = qobject_cast<addons::CompletionEntry*>(entry("schoolEntry"));
  ASSERT_NE(school, nullptr);
  // A failing school service only leaves the list hidden; the typed text stays.
  schools.SetSchoolResponse(fake::FakeResponse{500, "kaputt", "text/plain"});
  type("schoolEntry", "Gesamt");
  EXPECT_FALSE(school->popupVisible());
  EXPECT_EQ(school->text(), "Gesamt");

  // The reply is delayed 8000 ms, yet typing must not wait for it.
  schools.SetSchoolResponse(fake::FakeResponse{200, R"({"wert":"0","daten":[]})", "application/json", 8000ms});
  auto start = std::chrono::steady_clock::now();
  widgetstest::typeText(school, "s");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 7s) << "the search gives up within its time limit";
  EXPECT_FALSE(school->popupVisible());
  EXPECT_EQ(school->text(), "Gesamts");

  // The form goes on as if nothing happened.
  schools.SetSchoolResponse(std::nullopt);
  fillAssignment("Gesamtschule am See");
  EXPECT_TRUE(shown("invoiceSection"));
  EXPECT_TRUE(createEnabled());
}

TEST_F(CoachingForm, OddTexts) {
  open();
  const QString longText(10000, QLatin1Char('x'));
  // Quotes, markup characters, an emoji, a pasted order number of 10000 characters and backslash
  // text must neither block creation nor widen the window past 512 pixels.
  fillAssignment(QStringLiteral("Schule \"Am Ölberg\" & <Co> 🏫"));
  // Pasted, as such a text arrives.
  QApplication::clipboard()->setText(longText);
  entry("entry:Auftragsnummer")->setFocus();
  entry("entry:Auftragsnummer")->selectAll();
  QTest::keyClick(entry("entry:Auftragsnummer"), Qt::Key_V, Qt::ControlModifier);
  type("invoiceNumber", QStringLiteral("RE/2026'\\n"));
  EXPECT_EQ(text("entry:Auftragsnummer").size(), 10000);
  EXPECT_TRUE(shown("invoiceSection"));
  EXPECT_TRUE(createEnabled());
  EXPECT_LE(window.width(), 512) << "long texts do not widen the window";
  // 4001 minutes are marked invalid at the entry, but unlike an unreadable duration they do not
  // block creation.
  type("entry:Dauer", "4001");
  EXPECT_TRUE(entry("entry:Dauer")->property("invalid").toBool()) << "implausibly long, marked at the entry";
  EXPECT_TRUE(createEnabled());
}

TEST_F(CoachingForm, ListenersEndWithTheForm) {
  // Opening and then replacing the form twenty times destroys each instance with its listeners;
  // the test passes when nothing fails along the way.
  for (int i = 0; i < 20; ++i) {
    open();
    fillAssignment();
    window.setCentralWidget(new QLabel("weg"));
    shelltest::settle();
  }
  SUCCEED();
}

}  // namespace
