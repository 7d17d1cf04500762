#pragma once
// The coaching form's tests: the claim-form fixture with a fake school database, and the steps
// that fill the assignment.
#include <QComboBox>

#include "addons/completion_entry.h"
#include "screens/claims/claim_fixture.h"
#include "kurvato/kurvato.h"
#include "screens/claims/coaching_screen.h"
#include "support/fake_kurvato.h"

namespace claimtest {

// The order part of the form: its number, the three selects and the date.
struct CoachingOrder {
  QString number = "A-17";
  QString type = "Supervision", setting = "Gruppensitzung", client = "Führungskraft";
  QString date = "05.03.2026";
};

class CoachingFormTest : public ClaimFormTest {
 protected:
  void SetUp() override {
    ClaimFormTest::SetUp();
    kurvato::SetSchoolDatabaseBaseURL(schools.BaseURL());
    schools.SetSchools({{"Gesamtschule Beuel", "53225", "Bonn"},
                        {"Gesamtschule Holweide", "51067", "Köln"},
                        {"Gymnasium am Rhein", "53111", "Bonn"}});
    routing.SetPlace(kDestination, 9.74, 52.36);
  }
  void TearDown() override {
    ClaimFormTest::TearDown();
    kurvato::SetSchoolDatabaseBaseURL("");
  }

  void open(claims::CoachingService service = {}) {
    screens::showCoachingScreen(&window, claims::CoachingAccounting{user(), std::move(service)});
    shelltest::settle();
  }
  QComboBox* select(const char* name) { return child<QComboBox>(name); }
  // Picks an option the way the keyboard does: the select's current entry changes.
  void choose(const char* name, const QString& option) {
    QComboBox* box = select(name);
    ASSERT_NE(box, nullptr) << name;
    int i = box->findText(option);
    ASSERT_GE(i, 0) << option.toStdString();
    box->setFocus();
    box->setCurrentIndex(i);
  }
  using Order = CoachingOrder;
  void fillOrder(const Order& o = {}) {
    type("entry:Auftragsnummer", o.number);
    choose("coachingType", o.type);
    choose("coachingSetting", o.setting);
    choose("coachingClient", o.client);
    type("entry:Datum", o.date);
  }
  // Everything that opens the invoice section; the school is one the database does not know, so
  // no completion list opens.
  void fillAssignment(const QString& school = kSchool, const QString& zip = "53225", const QString& city = "Bonn",
                      const Order& order = {}) {
    fillOrder(order);
    type("schoolEntry", school);
    type("entry:PLZ", zip);
    type("entry:Ort", city);
  }

  static constexpr const char* kSchool = "Friedensschule";
  static constexpr const char* kDestination = "Friedensschule, 53225, Bonn";
  fake::FakeKurvato schools;
};

}  // namespace claimtest
