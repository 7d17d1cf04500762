// An interpreter's whole road: main screen, form, letter, lookup, create, delivery choice, save
// panel, files, e-mail with the letter to a fake Thunderbird, main screen again.
#include <mutex>

#include "screens/claims/registry.h"
#include "screens/user/main_screen.h"
#include "screens/user/preferences.h"
#include "support/mailer_fakes.h"
#include "support/xrechnung_check.h"
#include "translator_fixture.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

class TranslatorEndToEnd : public claimtest::TranslatorFormTest {
 protected:
  void SetUp() override {
    TranslatorFormTest::SetUp();
    // Blanks, umlauts and a leading "-": the letter is still attached from where it lies.
    letter = (dir / "-Bestätigung der Schule (Kopie).pdf").string();
    testutil::WriteFile(letter, "%PDF-1.4\n");
    openPath = letter;
    screens::setUserPreferences(user());
    screens::registerClaimScreens();
    screens::ShowMainScreen(&window, screens::GetUserPreferences());
    shelltest::settle();
  }

  // From the main screen: the letter, the assignment, the lookup (57 km, 43 min) and 90 minutes.
  void fillClaim() {
    click("claimTranslator");
    shelltest::settle();
    ASSERT_NE(child("letterRow"), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), entry("entry:Datum"));
    fillAssignment();
    lookUp();
    type("duration", "90");
  }

  // The claim as the form stores it, for the expected QR text and sums; the profile as the main
  // screen read it from the store.
  claims::TranslatorAccounting expectedClaim() const {
    claims::TranslatorAccounting c{screens::GetUserPreferences(), {}};
    c.Service.Date = claims::DateFromText("05.03.2026");
    c.Service.SchoolName = kSchool;
    c.Service.SchoolZip = "20095";
    c.Service.SchoolCity = "Hafenort";
    c.Service.Duration = claims::Minutes(90);
    c.Service.TransitDuration = claims::Minutes(43);
    c.Service.DistanceWithCar = claims::Kilometres(57);
    c.Service.PublicTransit = claims::Euro(0);
    c.Service.TravelMode = "car";
    c.Service.ConfirmationLetterPath = letter;
    return c;
  }

  // Runs create with the choice and accepts the e-mail; returns Thunderbird's calls.
  std::vector<Args> createAndMail(const char* choice) {
    testutil::FakePrograms fakes;
    fakes.Add("xdg-mime", 0, "thunderbird.desktop\n");
    fakes.Add("thunderbird");
    click("createButton");
    chooseDelivery(choice);
    EXPECT_TRUE(dialogText("emailOfferDialog").contains("Daniel Dolmetsch")) << dialogText("emailOfferDialog").toStdString();
    EXPECT_TRUE(answer("emailOfferDialog", "yesButton"));
    return fakes.WaitForCalls("thunderbird", 1);
  }

  static std::string attachmentArg(const std::vector<fs::path>& files) {
    std::string joined;
    for (const auto& f : files) joined += (joined.empty() ? "" : ",") + ("file://" + f.string());
    return "attachment='" + joined + "'";
  }

  static void keep(const fs::path& file) {
    if (auto out = testutil::OutputDir("claims/interpreter"))
      fs::copy_file(file, *out / file.filename(), fs::copy_options::overwrite_existing);
  }
};

TEST_F(TranslatorEndToEnd, PDFAndXML) {
  fillClaim();
  fs::path pdf = dir / "Honorarabrechnung-2026-03-10.pdf";
  panelPath = pdf.string();
  std::vector<Args> calls = createAndMail("deliveryChoicePdf");
  ASSERT_EQ(panelRequests.size(), 1u);
  EXPECT_EQ(panelRequests[0].title, "Honorarabrechnung speichern");
  EXPECT_EQ(panelRequests[0].proposedName, "Honorarabrechnung-2026-03-10.pdf");
  EXPECT_EQ(panelRequests[0].filterName, "Dokument");
  EXPECT_EQ(panelRequests[0].extensions, Args{"pdf"});
  EXPECT_NE(child("claimTranslator"), nullptr) << "the main screen is shown again";

  fs::path xml = dir / "Honorarabrechnung-2026-03-10.xml";
  ASSERT_TRUE(fs::exists(pdf));
  ASSERT_TRUE(fs::exists(xml));
  EXPECT_EQ(fs::status(pdf).permissions() & fs::perms::all, fs::perms(0644));
  EXPECT_EQ(fs::status(xml).permissions() & fs::perms::all, fs::perms(0644));
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), 2u);
  EXPECT_EQ(calls[0][0], "-compose");
  EXPECT_NE(calls[0][1].find(attachmentArg({pdf, xml, letter})), std::string::npos) << calls[0][1];
  EXPECT_NE(calls[0][1].find("subject='Honorarabrechnung 2026-03-05'"), std::string::npos) << calls[0][1];
  EXPECT_NE(calls[0][1].find("meine Honorarabrechnung"), std::string::npos) << calls[0][1];

  claims::TranslatorAccounting want = expectedClaim();
  std::string body = pdftest::PDFText(pdf);
  for (const std::string& s :
       {std::string("Honorarkostenabrechnung"), std::string("Daniel Dolmetsch"), std::string(kSchool) + ", am 05.03.2026",
        std::string("2026-03-05"), std::string("Honorar"), std::string("1,50 Std. je 93,- €"), std::string("139,50 €"),
        std::string("Anfahrt"), std::string("0,75 Std. je 46,50 €"), std::string("34,88 €"),
        std::string("Fahrtkosten Beispielstadt - Hafenort - Beispielstadt"), std::string("57 km je 0,20 €/km"),
        std::string("11,40 €"), std::string("Summe:"), want.Sum().String(),
        std::string("Bestätigungsschreiben der Schule")})
    EXPECT_NE(body.find(s), std::string::npos) << s << "\n" << body;
  EXPECT_EQ(body.find("*Fahrtkosten"), std::string::npos);
  EXPECT_EQ(pdftest::DecodeQR(pdf, 1), *want.QRCodeText());

  EXPECT_EQ(testutil::ValidateUBLInvoice(xml), "");
  if (std::string why = testsupport::XRechnungCheckUnavailable(); why.empty()) {
    auto check = testsupport::CheckXRechnung({xml.string()});
    EXPECT_TRUE(check.ok) << check.report;
  } else {
    std::cout << "official XRechnung rules not run: " << why << "\n";
  }
  keep(pdf);
  keep(xml);
}

TEST_F(TranslatorEndToEnd, ODT) {
  fillClaim();
  fs::path odt = dir / "Honorarabrechnung-2026-03-10.odt";
  panelPath = odt.string();
  std::vector<Args> calls = createAndMail("deliveryChoiceOdt");
  ASSERT_EQ(panelRequests.size(), 1u);
  EXPECT_EQ(panelRequests[0].proposedName, "Honorarabrechnung-2026-03-10.odt");
  EXPECT_EQ(panelRequests[0].extensions, Args{"odt"});
  ASSERT_TRUE(fs::exists(odt));
  EXPECT_EQ(fs::status(odt).permissions() & fs::perms::all, fs::perms(0644));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0][1].find(attachmentArg({odt, letter})), std::string::npos) << calls[0][1];
  keep(odt);

  if (testutil::RunCommand("command -v soffice >/dev/null").exitCode != 0) GTEST_SKIP() << "LibreOffice not installed";
  fs::path out = dir / "converted";
  auto conv = testutil::RunCommand("cd '" + dir.string() + "' && HOME='" + dir.string() +
                                   "' soffice --headless --convert-to txt:Text --outdir '" + out.string() + "' '" +
                                   odt.string() + "'");
  ASSERT_EQ(conv.exitCode, 0) << conv.output;
  std::string text = testutil::ReadFile(out / "Honorarabrechnung-2026-03-10.txt");
  for (const std::string& s : {std::string("1,50 Std. je 93,- €"), std::string("0,75 Std. je 46,50 €"),
                               std::string("Fahrtkosten Beispielstadt - Hafenort - Beispielstadt"),
                               std::string("57 km je 0,20 €/km"), expectedClaim().Sum().String(),
                               std::string("Das Bestätigungsschreiben der Schule liegt bei.")})
    EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
}

TEST_F(TranslatorEndToEnd, ODTInAFolderThatCannotBeWritten) {
  fillClaim();
  panelPath = (dir / "fehlt" / "Honorarabrechnung.odt").string();
  click("createButton");
  chooseDelivery("deliveryChoiceOdt");
  QString message = dialogText("claimErrorDialog");
  EXPECT_TRUE(message.startsWith("Die Honorarabrechnung konnte nicht gespeichert werden.\n")) << message.toStdString();
  EXPECT_EQ(qobject_cast<QMessageBox*>(topLevel("claimErrorDialog"))->icon(), QMessageBox::Information);
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  EXPECT_EQ(topLevel("emailOfferDialog"), nullptr);
  EXPECT_EQ(text("entry:Entfernung"), "57") << "the form keeps every text";
  EXPECT_EQ(text("duration"), "90");
}

// Quotes cannot pass Thunderbird's argument unchanged (the bridge turns them typographic), so the
// hand-over to the mail program is watched here: the letter's path arrives as chosen, last.
TEST_F(TranslatorEndToEnd, LetterPathTravelsUnchanged) {
  const std::string odd = (dir / "-Brief 'Schule' \"Park\" Ü ä.pdf").string();
  testutil::WriteFile(odd, "%PDF-1.4\n");
  openPath = odd;
  std::mutex mu;
  std::vector<std::string> attached;
  screens::emailPlatform().compose = [&](const mailer::Message& m) -> core::Status {
    std::lock_guard lock(mu);
    attached = m.Attachments;
    return std::nullopt;
  };
  auto seen = [&] {
    std::lock_guard lock(mu);
    return attached;
  };
  fillClaim();
  fs::path odt = dir / "odd.odt";
  panelPath = odt.string();
  click("createButton");
  chooseDelivery("deliveryChoiceOdt");
  ASSERT_TRUE(answer("emailOfferDialog", "yesButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seen().empty(); }, 5000));
  EXPECT_EQ(seen(), (std::vector<std::string>{odt.string(), odd}));
}

}  // namespace
