#pragma once
// The interpreter form's tests: the claim-form fixture with a fake school database, a
// confirmation letter on disk that the open panel answers with, and the steps that fill the form.
#include <QRadioButton>

#include "screens/claims/claim_fixture.h"
#include "kurvato/kurvato.h"
#include "screens/claims/translator_screen.h"
#include "screens/widgets/widgets.h"
#include "support/fake_kurvato.h"

namespace claimtest {

class TranslatorFormTest : public ClaimFormTest {
 protected:
  void SetUp() override {
    ClaimFormTest::SetUp();
    kurvato::SetSchoolDatabaseBaseURL(schools.BaseURL());
    schools.SetSchools({{"Gesamtschule Beuel", "53225", "Bonn"}});
    routing.SetPlace(kDestination, 9.9, 53.55);
    routing.SetRoute(28400, 1290);
    letter = (dir / "Bestätigung der Schule.pdf").string();
    testutil::WriteFile(letter, "%PDF-1.4\n");
    screens::setOpenPanel(answering(openRequests, openPath, openError));
    openPath = letter;
  }
  void TearDown() override {
    ClaimFormTest::TearDown();
    screens::setOpenPanel({});
    kurvato::SetSchoolDatabaseBaseURL("");
  }

  void open(claims::TranslatorService service = {}) {
    screens::showTranslatorScreen(&window, claims::TranslatorAccounting{user(), std::move(service)});
    shelltest::settle();
  }
  // The letter through the open panel, then date and school: everything before the travel step.
  void fillAssignment(const QString& city = "Hafenort", const QString& zip = "20095") {
    click("letterSelectButton");
    type("entry:Datum", "05.03.2026");
    type("schoolEntry", kSchool);
    type("entry:PLZ", zip);
    type("entry:Ort", city);
  }
  // Taps the wand and waits for the kilometres the fake route gives.
  void lookUp(const QString& km = "57") {
    ASSERT_TRUE(child<QPushButton>("wandButton")->isEnabled());
    click("wandButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == km; }, 10000)) << text("entry:Entfernung").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return topLevel("routeProgressDialog") == nullptr; }, 5000));
  }
  screens::lockableEntry* lockable(const char* name) { return child<screens::lockableEntry>(name); }
  bool locked() { return lockable("transitDuration")->locked() && lockable("entry:Entfernung")->locked(); }
  bool unlocked() { return !lockable("transitDuration")->locked() && !lockable("entry:Entfernung")->locked(); }
  QRadioButton* mode(const char* key) {
    return child<QRadioButton>(("travelMode:" + std::string(key)).c_str());
  }

  static constexpr const char* kSchool = "Grundschule am Park";
  static constexpr const char* kDestination = "Grundschule am Park, 20095, Hafenort";
  fake::FakeKurvato schools;
  std::string letter;
  std::optional<std::string> openPath;
  std::optional<std::string> openError;
  std::vector<screens::PanelRequest> openRequests;
};

}  // namespace claimtest
