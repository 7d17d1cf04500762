// A teacher's whole road with a further-training claim: main screen, course, three rides (one
// looked up, one typed, one by public transport with meals), remarks, create, delivery choice,
// save panel, files, e-mail to a fake Thunderbird, main screen again.
#include <regex>

#include "further_training_fixture.h"
#include "screens/claims/registry.h"
#include "screens/user/main_screen.h"
#include "screens/user/preferences.h"
#include "support/mailer_fakes.h"
#include "support/pdf_tools.h"
#include "support/xrechnung_check.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

class FurtherTrainingEndToEnd : public ftest::FurtherTrainingTest {
 protected:
  void SetUp() override {
    FurtherTrainingTest::SetUp();
    screens::setUserPreferences(user());
    screens::registerClaimScreens();
    screens::ShowMainScreen(&window, screens::GetUserPreferences());
    shelltest::settle();
  }

  // Entered out of date order; the overview lists them by date.
  void fillClaim() {
    ASSERT_TRUE(enabled("claimFurtherTraining"));
    click("claimFurtherTraining");
    shelltest::settle();
    ASSERT_NE(select(), nullptr);
    chooseCourse("MAT0671");

    addRide("04.03.2026", "Ulm");  // too short for a lookup: typed by hand
    travel("Eigener PKW");
    type("rideKm", "700");
    saveRide();

    addRide("02.03.2026", "Bonn");
    travel("Eigener PKW");  // looks up at once; the school is nearer
    ASSERT_TRUE(kmBecomes("24"));
    saveRide();

    addRide("06.03.2026", "Celle");
    travel("Öffentliche Verkehrsmittel");
    type("entry:Kosten ÖPNV", "12,40");
    QTest::mouseClick(mealBox(), Qt::LeftButton);
    type("entry:Kosten Verpflegung", "9,50");
    saveRide();

    typeRemarks("Bitte an die Schule weiterleiten.");
    ASSERT_EQ(rowDates(), (std::vector<std::string>{"02.03.2026", "04.03.2026", "06.03.2026"}));
    EXPECT_EQ(total(), "156,70 €");
  }

  void create(const char* choice) {
    ASSERT_TRUE(enabled("createButton")) << hint();
    click("createButton");
    QWidget* delivery = waitFor("deliveryDialog");
    ASSERT_NE(delivery, nullptr);
    auto* card = delivery->findChild<QWidget*>(QLatin1String(choice));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->findChild<QPushButton*>("deliveryChoiceButton"), Qt::LeftButton);
    shelltest::settle();
  }

  // The claim as the forms stored it.
  claims::FurtherTrainingAccounting expectedClaim() {
    auto c = claim({ride("02.03.2026", "Musterstadt", "Bonn", 24), ride("04.03.2026", "Beispielstadt", "Ulm", 700, 0, 0, true),
                    ride("06.03.2026", "Beispielstadt", "Celle", 0, 12.4, 9.5)},
                   "MAT0671");
    c.User = screens::GetUserPreferences();  // as the main screen hands it over
    c.Remarks = "Bitte an die Schule weiterleiten.";
    return c;
  }

  // Runs the save with a fake Thunderbird and returns its calls.
  std::vector<std::vector<std::string>> saveAndSend(const char* choice) {
    std::vector<std::vector<std::string>> calls;
    testutil::FakePrograms fakes;
    fakes.Add("xdg-mime", 0, "thunderbird.desktop\n");
    fakes.Add("thunderbird");
    create(choice);
    EXPECT_TRUE(dialogText("emailOfferDialog").contains("Lena Musterfeld"));
    EXPECT_TRUE(answer("emailOfferDialog", "yesButton"));
    return fakes.WaitForCalls("thunderbird", 1);
  }

  // The e-mail's attachment list names the files in this order.
  static bool attachedInOrder(const std::string& call, const std::vector<fs::path>& files) {
    std::size_t at = call.find("attachment=");
    for (const auto& f : files) {
      if (at == std::string::npos) return false;
      at = call.find(f.string(), at);
    }
    return at != std::string::npos;
  }

  static void keep(const fs::path& file) {
    if (auto out = testutil::OutputDir("claims/further-training"))
      fs::copy_file(file, *out / file.filename(), fs::copy_options::overwrite_existing);
  }
};

TEST_F(FurtherTrainingEndToEnd, PDFAndXML) {
  fillClaim();
  fs::path pdf = dir / "Fahrtkostenabrechnung-2026-03-10.pdf";
  panelPath = pdf.string();
  auto calls = saveAndSend("deliveryChoicePdf");
  ASSERT_EQ(panelRequests.size(), 1u);
  EXPECT_EQ(panelRequests[0].title, "Fahrtkostenabrechnung speichern");
  EXPECT_EQ(panelRequests[0].proposedName, "Fahrtkostenabrechnung-2026-03-10.pdf");
  EXPECT_EQ(panelRequests[0].filterName, "Dokument");
  EXPECT_EQ(panelRequests[0].extensions, Args{"pdf"});
  EXPECT_NE(child("claimFurtherTraining"), nullptr) << "the main screen is shown again";

  fs::path xml = dir / "Fahrtkostenabrechnung-2026-03-10.xml";
  ASSERT_TRUE(fs::exists(pdf));
  ASSERT_TRUE(fs::exists(xml));
  EXPECT_EQ(fs::status(pdf).permissions() & fs::perms::all, fs::perms(0644));
  EXPECT_EQ(fs::status(xml).permissions() & fs::perms::all, fs::perms(0644));
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), 2u);
  EXPECT_TRUE(attachedInOrder(calls[0][1], {pdf, xml})) << calls[0][1];
  EXPECT_NE(calls[0][1].find("lena.musterfeld@orbek-institut.example"), std::string::npos) << calls[0][1];
  EXPECT_NE(calls[0][1].find("Fahrtkostenabrechnung MAT0671 \u2013 Mathematik Sek I"), std::string::npos)
      << calls[0][1];

  std::string body = pdftest::PDFText(pdf);
  for (const char* want :
       {"Musterstadt - Bonn, am 02.03.2026", "24 km je 0,20 €/km = 4,80 €", "Beispielstadt - Ulm, am 04.03.2026",
        "*700 km je 0,20 €/km, gedeckelt auf 130,00 €", "Beispielstadt - Celle, am 06.03.2026",
        "Öffentliche Verkehrsmittel 12,40 €", "Verpflegung 9,50 €", "21,90 €", "Zu erstattender Betrag:", "156,70 €",
        "davon Fahrtkosten PKW:", "134,80 €", "davon Öffentl. Verkehrsmittel:", "davon Verpflegung:",
        "Nachweis über die Kosten des ÖPNV am 06.03.2026", "Belege über die Verpflegungskosten am 06.03.2026",
        "Kilometerangabe manuell erfasst", "Lena Musterfeld", "Mathematik Sek I", "Bitte an die Schule weiterleiten."})
    EXPECT_NE(body.find(want), std::string::npos) << want << "\n" << body;
  EXPECT_EQ(body.find("*24 km"), std::string::npos) << "the looked-up ride is not marked";
  // Numbered in date order.
  EXPECT_TRUE(std::regex_search(body, std::regex("1\\.\\s+Musterstadt - Bonn, am 02\\.03\\.2026\\s+"
                                                 "24 km[^]*2\\.\\s+Beispielstadt - Ulm[^]*3\\.\\s+Beispielstadt - Celle")))
      << body;
  EXPECT_EQ(pdftest::DecodeQR(pdf, pdftest::PDFPages(pdf)), *expectedClaim().QRCodeText());

  if (std::string why = testsupport::XRechnungCheckUnavailable(); why.empty()) {
    auto check = testsupport::CheckXRechnung({xml.string()});
    EXPECT_TRUE(check.ok) << check.report;
  }
  keep(pdf);
  keep(xml);
}

TEST_F(FurtherTrainingEndToEnd, ODT) {
  fillClaim();
  fs::path odt = dir / "Fahrtkostenabrechnung-2026-03-10.odt";
  panelPath = odt.string();
  auto calls = saveAndSend("deliveryChoiceOdt");
  ASSERT_EQ(panelRequests.size(), 1u);
  EXPECT_EQ(panelRequests[0].proposedName, "Fahrtkostenabrechnung-2026-03-10.odt");
  EXPECT_EQ(panelRequests[0].extensions, Args{"odt"});
  ASSERT_TRUE(fs::exists(odt));
  EXPECT_EQ(fs::status(odt).permissions() & fs::perms::all, fs::perms(0644));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(attachedInOrder(calls[0][1], {odt})) << calls[0][1];
  EXPECT_NE(calls[0][1].find("lena.musterfeld@orbek-institut.example"), std::string::npos) << calls[0][1];
  keep(odt);

  if (testutil::RunCommand("command -v soffice >/dev/null").exitCode != 0) GTEST_SKIP() << "LibreOffice not installed";
  fs::path out = dir / "converted";
  auto conv = testutil::RunCommand("cd '" + dir.string() + "' && HOME='" + dir.string() +
                                   "' soffice --headless --convert-to txt:Text --outdir '" + out.string() + "' '" +
                                   odt.string() + "'");
  ASSERT_EQ(conv.exitCode, 0) << conv.output;
  std::string text = testutil::ReadFile(out / "Fahrtkostenabrechnung-2026-03-10.txt");
  for (const char* want :
       {"WB MAT0671", "z. H. Lena Musterfeld", "Musterstadt - Bonn, am 02.03.2026", "24 km je 0,20 €/km = 4,80 €",
        "*700 km je 0,20 €/km, gedeckelt auf 130,00 €", "Zu erstattender Betrag:", "156,70 €", "davon Fahrtkosten PKW:",
        "134,80 €", "davon Öffentl. Verkehrsmittel:", "12,40 €", "davon Verpflegung:", "9,50 €",
        "Nachweis über die Kosten des ÖPNV am 06.03.2026", "Belege über die Verpflegungskosten am 06.03.2026",
        "Bitte an die Schule weiterleiten."})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

// Kilometres typed over a lookup are marked; a looked-up ride opened and saved again with its
// kilometres untouched is not.
TEST_F(FurtherTrainingEndToEnd, ManualMarkFollowsTheKilometres) {
  openOverview(claim({ride("02.03.2026", "Musterstadt", "Bonn", 24)}, "MAT0671"));
  clickInRow(1, "editRide");
  QTest::mouseClick(mealBox(), Qt::LeftButton);
  type("entry:Kosten Verpflegung", "6,50");
  saveRide();
  addRide("03.03.2026", "Bonn");
  click("wandButton");
  ASSERT_TRUE(kmBecomes("24"));
  type("rideKm", "26");
  saveRide();

  fs::path pdf = dir / "mark.pdf";
  panelPath = pdf.string();
  create("deliveryChoicePdf");
  ASSERT_TRUE(answer("emailOfferDialog", "noButton"));
  std::string body = pdftest::PDFText(pdf);
  EXPECT_NE(body.find("*26 km je 0,20 €/km = 5,20 €"), std::string::npos) << body;
  EXPECT_NE(body.find("24 km je 0,20 €/km = 4,80 €"), std::string::npos) << body;
  EXPECT_EQ(body.find("*24 km"), std::string::npos) << body;
}

TEST_F(FurtherTrainingEndToEnd, AFailingStepKeepsTheOverview) {
  fillClaim();
  panelPath = (dir / "fehlt" / "Fahrtkostenabrechnung.pdf").string();
  create("deliveryChoicePdf");
  QString message = dialogText("claimErrorDialog");
  EXPECT_TRUE(message.startsWith("PDF konnte nicht gespeichert werden.\n")) << message.toStdString();
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  EXPECT_EQ(rowCount(), 3);
  EXPECT_EQ(remarks(), "Bitte an die Schule weiterleiten.");
  EXPECT_EQ(topLevel("emailOfferDialog"), nullptr);

  panelPath = (dir / "fehlt" / "Fahrtkostenabrechnung.odt").string();
  create("deliveryChoiceOdt");
  message = dialogText("claimErrorDialog");
  EXPECT_TRUE(message.startsWith("Die Fahrkostenabrechnung konnte nicht gespeichert werden.\n")) << message.toStdString();
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));

  panelPath.reset();
  create("deliveryChoicePdf");
  shelltest::settle();
  EXPECT_EQ(topLevel("claimErrorDialog"), nullptr) << "a cancelled panel ends silently";
  EXPECT_EQ(rowCount(), 3);
}

}  // namespace
