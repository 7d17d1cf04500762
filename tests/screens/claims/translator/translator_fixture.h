#pragma once
// The interpreter form's tests: the claim-form fixture with a fake school database, a
// confirmation letter on disk that the open panel answers with, and the steps that fill the form.
#include <QRadioButton>
#include <QScrollArea>

#include "screens/claims/claim_fixture.h"
#include "kurvato/kurvato.h"
#include "screens/claims/translator_screen.h"
#include "screens/widgets/widgets.h"
#include "support/fake_kurvato.h"
#include "support/pdf_tools.h"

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
    screens::setOpenPanel([this](const screens::PanelRequest& r) -> screens::PanelResult {
      openRequests.push_back(r);
      if (openError) return core::Fail(*openError);
      if (!openPath) return std::optional<std::string>();
      return std::optional<std::string>(*openPath);
    });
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
  // Scrolls the page to the widget first, as a user would, so the click lands on it.
  void click(const char* name) {
    auto* area = child<QScrollArea>("pageScroll");
    QWidget* w = child(name);
    if (area && w && area->widget()->isAncestorOf(w)) {
      QApplication::processEvents();  // a pending relayout would move it again
      area->ensureWidgetVisible(w);
      QApplication::processEvents();
    }
    ClaimFormTest::click(name);
  }
  // The live check's message; the label keeps its last text while it hides itself.
  QString hint() { return shown("formHint") ? child<QLabel>("formHint")->text() : QString(); }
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
  // Create, the choice in the delivery dialog, and the documents at path; the e-mail is declined.
  // Returns the PDF's text ("" for the ODT).
  std::string createAndSave(const std::filesystem::path& path, bool pdf = true);

  bool createEnabled() { return child<QPushButton>("createButton")->isEnabled(); }
  QString total() { return child<QLabel>("summaryTotal")->text(); }
  screens::lockableEntry* lockable(const char* name) { return child<screens::lockableEntry>(name); }
  bool locked() { return lockable("transitDuration")->locked() && lockable("entry:Entfernung")->locked(); }
  bool unlocked() { return !lockable("transitDuration")->locked() && !lockable("entry:Entfernung")->locked(); }
  QRadioButton* mode(const char* key) {
    return child<QRadioButton>(("travelMode:" + std::string(key)).c_str());
  }
  std::size_t lookups() const { return routing.DirectionsRequests().size(); }
  void chooseDelivery(const char* choice) {
    QWidget* delivery = waitFor("deliveryDialog");
    ASSERT_NE(delivery, nullptr);
    auto* card = delivery->findChild<QWidget*>(QLatin1String(choice));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->findChild<QPushButton*>("deliveryChoiceButton"), Qt::LeftButton);
    shelltest::settle();
  }

  static constexpr const char* kSchool = "Grundschule am Park";
  static constexpr const char* kDestination = "Grundschule am Park, 20095, Hafenort";
  fake::FakeKurvato schools;
  std::string letter;
  std::optional<std::string> openPath;
  std::optional<std::string> openError;
  std::vector<screens::PanelRequest> openRequests;
};

inline std::string TranslatorFormTest::createAndSave(const std::filesystem::path& path, bool pdf) {
  panelPath = path.string();
  EXPECT_TRUE(createEnabled()) << hint().toStdString();
  click("createButton");
  chooseDelivery(pdf ? "deliveryChoicePdf" : "deliveryChoiceOdt");
  EXPECT_TRUE(answer("emailOfferDialog", "noButton"));
  return pdf ? pdftest::PDFText(path) : std::string();
}

}  // namespace claimtest
