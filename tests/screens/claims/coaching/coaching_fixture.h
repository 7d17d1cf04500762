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
  // Everything that opens the invoice section; the school is one the database does not know, so
  // no completion list opens.
  void fillAssignment(const QString& school = kSchool, const QString& zip = "53225", const QString& city = "Bonn") {
    type("entry:Auftragsnummer", "A-17");
    choose("coachingType", "Supervision");
    choose("coachingSetting", "Gruppensitzung");
    choose("coachingClient", "Führungskraft");
    type("entry:Datum", "05.03.2026");
    type("schoolEntry", school);
    type("entry:PLZ", zip);
    type("entry:Ort", city);
  }
  // Clicks a travel option on its round indicator: a radio button takes clicks on its indicator
  // and label only, not on the empty rest of its row.
  void travel(const char* option) {
    auto* b = child<QAbstractButton>((std::string("travel:") + option).c_str());
    ASSERT_NE(b, nullptr) << option;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
  }
  bool createEnabled() { return child<QPushButton>("createButton")->isEnabled(); }
  // The hint as the user sees it: the label hides itself (keeping its last text) when empty.
  QString hint() {
    auto* l = child<QLabel>("formHint");
    return l->isHidden() ? QString() : l->text();
  }
  QString net() { return child<QLabel>("summaryNet")->text(); }
  QString total() { return child<QLabel>("summaryTotal")->text(); }
  std::size_t lookups() const { return routing.DirectionsRequests().size(); }

  static constexpr const char* kSchool = "Friedensschule";
  static constexpr const char* kDestination = "Friedensschule, 53225, Bonn";
  fake::FakeKurvato schools;
};

}  // namespace claimtest
