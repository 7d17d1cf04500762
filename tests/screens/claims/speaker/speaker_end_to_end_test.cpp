// A speaker's whole road: main screen, form, lookup, create, delivery choice, save panel, files,
// e-mail to a fake Thunderbird, main screen again.
#include <QPushButton>

#include "screens/claims/claim_fixture.h"
#include "mailer/mailer.h"
#include "mailer/texts.h"
#include "screens/claims/registry.h"
#include "screens/claims/speaker_screen.h"
#include "screens/user/main_screen.h"
#include "screens/user/preferences.h"
#include "support/mailer_fakes.h"
#include "support/pdf_tools.h"
#include "support/xrechnung_check.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

class SpeakerEndToEnd : public claimtest::ClaimFormTest {
 protected:
  core::UserData user() const override {
    core::UserData u = shelltest::completeProfile();
    u.HomeAddress = "Rheinweg 1";
    u.HomeZip = "53111";
    u.HomeCity = "Bonn";
    return u;
  }
  void SetUp() override {
    ClaimFormTest::SetUp();
    routing.SetPlace("Köln", 9.74, 52.36);
    routing.SetRoute(50000, 2400);  // 100 km there and back
    screens::setUserPreferences(user());
    screens::registerClaimScreens();
    screens::ShowMainScreen(&window, screens::GetUserPreferences());
    shelltest::settle();
  }

  // Opens the form from the main screen and fills it; the lookup writes 100 km, then the user
  // types 120 over it.
  void fillClaim(const QString& number = "ABC12") {
    click("claimSpeaker");
    shelltest::settle();
    ASSERT_NE(entry("eventName"), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), entry("eventName"));
    type("eventName", "Fortbildung");
    type("eventNumber", number);
    type("entry:Datum", "05.03.2026");
    type("eventPlace", "Köln");
    type("entry:Honorar", "150");
    click("travel:Eigener PKW");
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == "100"; }, 10000));
    type("entry:Entfernung", "120");
  }

  void create(const char* choice) {
    ASSERT_TRUE(child<QPushButton>("createButton")->isEnabled()) << text("formHint").toStdString();
    click("createButton");
    QWidget* delivery = waitFor("deliveryDialog");
    ASSERT_NE(delivery, nullptr);
    auto* card = delivery->findChild<QWidget*>(QLatin1String(choice));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->findChild<QPushButton*>("deliveryChoiceButton"), Qt::LeftButton);
    shelltest::settle();
  }

  // What Thunderbird is started with: the contact of ABC, the subject and letter, the files.
  Args composed(const Args& files) const {
    return {"-compose", mailer::thunderbirdComposeArg(
                            "anna.beispiel@orbek-institut.example", "Kostenzusammenstellung ABC12 \u2013 Fortbildung",
                            mailer::invoiceEmailBody("meine Kostenzusammenstellung", user().FullName(), ""), files)};
  }

  // The claim as the form stores it (with the profile as stored), for the expected QR text.
  claims::SpeakerAccounting expectedClaim() const {
    claims::SpeakerAccounting c{screens::GetUserPreferences(), {}, {}};
    c.Event.Name = "Fortbildung";
    c.Event.Number = "ABC12";
    c.Event.Contact = "Anna Beispiel";
    c.Event.Date = claims::DateFromText("05.03.2026");
    c.Event.Place = "Köln";
    c.Event.Fee = claims::Euro(150);
    c.Event.DistanceWithCar = claims::Kilometres(120);
    c.Event.DistanceManual = true;
    c.Event.PublicTransit = claims::Euro(0);
    c.Event.OtherExpenses = claims::Euro(0);
    c.CreateAttachments();
    return c;
  }

  static void keep(const fs::path& file) {
    if (auto out = testutil::OutputDir("claims/speaker")) fs::copy_file(file, *out / file.filename(), fs::copy_options::overwrite_existing);
  }
};

TEST_F(SpeakerEndToEnd, PDFAndXML) {
  fillClaim();
  fs::path pdf = dir / "Kostenzusammenstellung-2026-03-10.pdf";
  panelPath = pdf.string();
  std::vector<std::vector<std::string>> calls;
  {
    testutil::FakePrograms fakes;
    fakes.Add("xdg-mime", 0, "thunderbird.desktop\n");
    fakes.Add("thunderbird");
    create("deliveryChoicePdf");
    ASSERT_EQ(panelRequests.size(), 1u);
    EXPECT_EQ(panelRequests[0].title, "Kostenzusammenstellung speichern");
    EXPECT_EQ(panelRequests[0].proposedName, "Kostenzusammenstellung-2026-03-10.pdf");
    EXPECT_EQ(panelRequests[0].filterName, "Dokument");
    EXPECT_EQ(panelRequests[0].extensions, Args{"pdf"});
    EXPECT_EQ(dialogText("emailOfferDialog").contains("Anna Beispiel"), true);
    ASSERT_TRUE(answer("emailOfferDialog", "yesButton"));
    calls = fakes.WaitForCalls("thunderbird", 1);
  }
  EXPECT_NE(child("claimSpeaker"), nullptr) << "the main screen is shown again";

  fs::path xml = dir / "Kostenzusammenstellung-2026-03-10.xml";
  ASSERT_TRUE(fs::exists(pdf));
  ASSERT_TRUE(fs::exists(xml));
  EXPECT_EQ(fs::status(pdf).permissions() & fs::perms::all, fs::perms(0644));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], composed({pdf.string(), xml.string()}));

  std::string body = pdftest::PDFText(pdf);
  for (const char* want : {"Honorar", "150,00 €", "*Fahrtkosten Bonn - Köln - Bonn", "120 km je 0,20 €/km", "24,00 €",
                           "Öffentliche Verkehrsmittel", "Sonstige Auslagen", "Summe:", "174,00 €", "Anna Beispiel"})
    EXPECT_NE(body.find(want), std::string::npos) << want << "\n" << body;
  EXPECT_EQ(pdftest::DecodeQR(pdf, 1), *expectedClaim().QRCodeText());

  if (std::string why = testsupport::XRechnungCheckUnavailable(); why.empty()) {
    auto check = testsupport::CheckXRechnung({xml.string()});
    EXPECT_TRUE(check.ok) << check.report;
  }
  keep(pdf);
  keep(xml);
}

TEST_F(SpeakerEndToEnd, ODT) {
  fillClaim();
  fs::path odt = dir / "Kostenzusammenstellung-2026-03-10.odt";
  panelPath = odt.string();
  std::vector<std::vector<std::string>> calls;
  {
    testutil::FakePrograms fakes;
    fakes.Add("xdg-mime", 0, "thunderbird.desktop\n");
    fakes.Add("thunderbird");
    create("deliveryChoiceOdt");
    ASSERT_EQ(panelRequests.size(), 1u);
    EXPECT_EQ(panelRequests[0].proposedName, "Kostenzusammenstellung-2026-03-10.odt");
    EXPECT_EQ(panelRequests[0].extensions, Args{"odt"});
    ASSERT_TRUE(answer("emailOfferDialog", "yesButton"));
    calls = fakes.WaitForCalls("thunderbird", 1);
  }
  ASSERT_TRUE(fs::exists(odt));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], composed({odt.string()}));
  keep(odt);

  if (testutil::RunCommand("command -v soffice >/dev/null").exitCode != 0) GTEST_SKIP() << "LibreOffice not installed";
  fs::path out = dir / "converted";
  auto conv = testutil::RunCommand("cd '" + dir.string() + "' && HOME='" + dir.string() +
                                   "' soffice --headless --convert-to txt:Text --outdir '" + out.string() + "' '" +
                                   odt.string() + "'");
  ASSERT_EQ(conv.exitCode, 0) << conv.output;
  std::string text = testutil::ReadFile(out / "Kostenzusammenstellung-2026-03-10.txt");
  for (const char* want : {"*Fahrtkosten Bonn - Köln - Bonn", "120 km", "24,00 €", "174,00 €", "Fortbildung"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

TEST_F(SpeakerEndToEnd, PDFInAFolderThatCannotBeWritten) {
  fillClaim();
  panelPath = (dir / "fehlt" / "Kostenzusammenstellung.pdf").string();
  create("deliveryChoicePdf");
  QString message = dialogText("claimErrorDialog");
  EXPECT_TRUE(message.startsWith("PDF konnte nicht gespeichert werden.\n")) << message.toStdString();
  EXPECT_EQ(topLevel("claimErrorDialog")->windowTitle(), "Fehler");
  EXPECT_EQ(qobject_cast<QMessageBox*>(topLevel("claimErrorDialog"))->icon(), QMessageBox::Information);
  widgetstest::saveGrab(topLevel("claimErrorDialog"), "speaker-save-failed");
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  EXPECT_EQ(text("eventName"), "Fortbildung") << "the form keeps every text";
  EXPECT_EQ(text("entry:Entfernung"), "120");
  EXPECT_EQ(topLevel("emailOfferDialog"), nullptr);
}

TEST_F(SpeakerEndToEnd, WithoutEventNumberThePDFStaysAndNoXML) {
  fillClaim("");
  fs::path pdf = dir / "ohne-nummer.pdf";
  panelPath = pdf.string();
  create("deliveryChoicePdf");
  QString message = dialogText("claimErrorDialog");
  EXPECT_TRUE(message.startsWith("XRechnung konnte nicht erzeugt werden.\n")) << message.toStdString();
  EXPECT_TRUE(message.contains("missing invoice_number")) << message.toStdString();
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_FALSE(fs::exists(dir / "ohne-nummer.xml"));
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  EXPECT_EQ(topLevel("emailOfferDialog"), nullptr);
  EXPECT_EQ(text("eventName"), "Fortbildung");
}

TEST_F(SpeakerEndToEnd, CancelledPanelAndDeliveryEndSilently) {
  fillClaim();
  panelPath.reset();
  create("deliveryChoicePdf");
  EXPECT_EQ(panelRequests.size(), 1u);
  panelError = "panel broke";
  create("deliveryChoiceOdt");
  EXPECT_EQ(panelRequests.size(), 2u);
  click("createButton");
  ASSERT_TRUE(answer("deliveryDialog", "deliveryCancelButton"));
  EXPECT_EQ(panelRequests.size(), 2u);
  shelltest::settle();
  EXPECT_EQ(topLevel("claimErrorDialog"), nullptr);
  EXPECT_EQ(topLevel("emailOfferDialog"), nullptr);
  EXPECT_EQ(text("eventName"), "Fortbildung");
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(SpeakerEndToEnd, CreateStoresTheProfileAgain) {
  fillClaim();
  screens::SetPreferencesStore(store.reopen());
  screens::setUserPreferences(core::UserData{});
  click("createButton");
  ASSERT_TRUE(answer("deliveryDialog", "deliveryCancelButton"));
  EXPECT_EQ(screens::GetUserPreferences().LastName, user().LastName);
}

}  // namespace
