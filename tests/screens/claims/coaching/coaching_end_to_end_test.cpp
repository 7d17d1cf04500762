// A coach's whole road: main screen, form with school completion and lookup, create, delivery
// choice, save panel, files, e-mail to a fake Thunderbird, main screen again.
#include <QPushButton>

#include "coaching_fixture.h"
#include "screens/claims/registry.h"
#include "screens/user/main_screen.h"
#include "screens/user/preferences.h"
#include "support/mailer_fakes.h"
#include "support/pdf_tools.h"
#include "support/xrechnung_check.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

class CoachingEndToEnd : public claimtest::CoachingFormTest {
 protected:
  core::UserData user() const override {
    core::UserData u = shelltest::completeProfile();
    u.HomeAddress = "Kaiserstraße 1";
    u.HomeZip = "53721";
    u.HomeCity = "Siegburg";
    return u;
  }
  void SetUp() override {
    CoachingFormTest::SetUp();
    routing.SetPlace("Gesamtschule Beuel, 53225, Bonn", 9.74, 52.36);
    routing.SetRoute(30000, 1800);  // 60 km there and back
    screens::setUserPreferences(user());
    screens::registerClaimScreens();
    screens::ShowMainScreen(&window, screens::GetUserPreferences());
    shelltest::settle();
  }

  void openFromMainScreen() {
    click("claimCoaching");
    shelltest::settle();
    ASSERT_NE(entry("entry:Auftragsnummer"), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), entry("entry:Auftragsnummer"));
  }

  // A supervision at a school found through the completion; the lookup writes 60 km, then the
  // user types 48 over it.
  void fillSupervision() {
    openFromMainScreen();
    type("entry:Auftragsnummer", "A-17");
    choose("coachingType", "Supervision");
    choose("coachingSetting", "Gruppensitzung");
    choose("coachingClient", "Führungskraft");
    type("entry:Datum", "05.03.2026");
    auto* school = qobject_cast<addons::CompletionEntry*>(entry("schoolEntry"));
    ASSERT_NE(school, nullptr);
    school->setFocus();
    widgetstest::typeText(school, "Gesamtschule B");
    ASSERT_TRUE(school->popupVisible());
    QTest::keyClick(school->list(), Qt::Key_Down);
    QTest::keyClick(school->list(), Qt::Key_Return);
    ASSERT_EQ(text("entry:Ort"), "Bonn");
    ASSERT_TRUE(shown("invoiceSection"));
    type("entry:Dauer", "90");
    travel("Eigener PKW");
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == "60"; }, 10000));
    type("entry:Entfernung", "48");
    click("remarksButton");
    widgetstest::typeText(child("entry:Bemerkung"), "Zwei Sitzungen & ein Vorgespräch.");
  }

  // A Dreieckscoaching at a school typed by hand, by public transport.
  void fillTriangle() {
    openFromMainScreen();
    type("entry:Auftragsnummer", "B-4");
    choose("coachingType", "Dreieckscoaching");
    choose("coachingSetting", "Einzelsitzung");
    choose("coachingClient", "Lehrkraft");
    type("entry:Datum", "09.03.2026");
    type("schoolEntry", kSchool);
    type("entry:PLZ", "53225");
    type("entry:Ort", "Bonn");
    type("invoiceNumber", "RE-2026-7");
    type("entry:Dauer", "60");
    travel("Öffentliche Verkehrsmittel");
    type("entry:Kosten ÖPNV", "8,40");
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

  // The claim as the form stores it, with the profile as the main screen read it back.
  claims::CoachingAccounting expectedSupervision() const {
    claims::CoachingAccounting c{screens::GetUserPreferences(), {}};
    c.Service.Number = "A-17";
    c.Service.Type = "Supervision";
    c.Service.Setting = "Gruppensitzung";
    c.Service.Client = "Führungskraft";
    c.Service.Date = claims::DateFromText("05.03.2026");
    c.Service.SchoolName = "Gesamtschule Beuel";
    c.Service.SchoolZip = "53225";
    c.Service.SchoolCity = "Bonn";
    c.Service.Duration = claims::Minutes(90);
    c.Service.DistanceWithCar = claims::Kilometres(48);
    c.Service.DistanceManual = true;
    c.Service.PublicTransit = claims::Euro(0);
    c.Service.Remarks = "Zwei Sitzungen & ein Vorgespräch.";
    return c;
  }

  static void keep(const fs::path& file) {
    if (auto out = testutil::OutputDir("claims/coaching"))
      fs::copy_file(file, *out / file.filename(), fs::copy_options::overwrite_existing);
  }
};

TEST_F(CoachingEndToEnd, PDFAndXML) {
  fillSupervision();
  fs::path pdf = dir / "Supervisionabrechnung-2026-03-10.pdf";
  panelPath = pdf.string();
  std::vector<std::vector<std::string>> calls;
  {
    testutil::FakePrograms fakes;
    fakes.Add("xdg-mime", 0, "thunderbird.desktop\n");
    fakes.Add("thunderbird");
    create("deliveryChoicePdf");
    ASSERT_EQ(panelRequests.size(), 1u);
    EXPECT_EQ(panelRequests[0].title, "Honorarabrechnung speichern");
    EXPECT_EQ(panelRequests[0].proposedName, "Supervisionabrechnung-2026-03-10.pdf");
    EXPECT_EQ(panelRequests[0].filterName, "Dokument");
    EXPECT_EQ(panelRequests[0].extensions, Args{"pdf"});
    EXPECT_TRUE(dialogText("emailOfferDialog").contains("Clara Coach"));
    ASSERT_TRUE(answer("emailOfferDialog", "yesButton"));
    calls = fakes.WaitForCalls("thunderbird", 1);
  }
  EXPECT_NE(child("claimCoaching"), nullptr) << "the main screen is shown again";

  fs::path xml = dir / "Supervisionabrechnung-2026-03-10.xml";
  ASSERT_TRUE(fs::exists(pdf));
  ASSERT_TRUE(fs::exists(xml));
  EXPECT_EQ(fs::status(pdf).permissions() & fs::perms::all, fs::perms(0644));
  EXPECT_EQ(fs::status(xml).permissions() & fs::perms::all, fs::perms(0644));
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), 2u);
  EXPECT_NE(calls[0][1].find("attachment='file://" + pdf.string() + ",file://" + xml.string() + "'"), std::string::npos)
      << calls[0][1];
  EXPECT_NE(calls[0][1].find("clara.coach@orbek-institut.example"), std::string::npos);
  EXPECT_NE(calls[0][1].find("subject='Honorarabrechnung A-17'"), std::string::npos) << calls[0][1];
  EXPECT_NE(calls[0][1].find("meine Honorarabrechnung"), std::string::npos);

  std::string body = pdftest::PDFText(pdf);
  for (const char* want :
       {"Honorarkostenabrechnung", "Coaching/Mediation/Supervision", "z. H. Clara Coach", "Auftragnehmer/Auftragnehmerin",
        "Erika Musterfrau", "Verwendungszweck:", "A-17", "Gesamtschule Beuel, am 05.03.2026", "1,50 Std. je 80,- €",
        "120,00 €", "*Fahrtkosten Siegburg - Bonn - Siegburg", "48 km je 0,20 €/km", "9,60 €", "Summe:", "129,60 €",
        "Kilometerangabe manuell erfasst", "Zwei Sitzungen & ein Vorgespräch.",
        "Der Rechnungsbetrag ist sofort fällig."})
    EXPECT_NE(body.find(want), std::string::npos) << want << "\n" << body;
  for (const char* never : {"Dolmetscher", "Bestätigungsschreiben"})
    EXPECT_EQ(body.find(never), std::string::npos) << never << "\n" << body;
  EXPECT_EQ(pdftest::DecodeQR(pdf, 1), *expectedSupervision().QRCodeText());

  EXPECT_EQ(testutil::ValidateUBLInvoice(xml), "");
  if (std::string why = testsupport::XRechnungCheckUnavailable(); why.empty()) {
    auto check = testsupport::CheckXRechnung({xml.string()});
    EXPECT_TRUE(check.ok) << check.report;
  } else {
    std::cout << "official XRechnung rules not run: " << why << "\n";
  }
  keep(pdf);
  keep(xml);
  pdftest::SaveForInspection(testutil::ReadFile(pdf), "coaching-supervision");
}

TEST_F(CoachingEndToEnd, ODT) {
  fillTriangle();
  fs::path odt = dir / "Dreieckscoachingabrechnung-2026-03-10.odt";
  panelPath = odt.string();
  std::vector<std::vector<std::string>> calls;
  {
    testutil::FakePrograms fakes;
    fakes.Add("xdg-mime", 0, "thunderbird.desktop\n");
    fakes.Add("thunderbird");
    create("deliveryChoiceOdt");
    ASSERT_EQ(panelRequests.size(), 1u);
    EXPECT_EQ(panelRequests[0].title, "Honorarabrechnung speichern");
    EXPECT_EQ(panelRequests[0].proposedName, "Dreieckscoachingabrechnung-2026-03-10.odt");
    EXPECT_EQ(panelRequests[0].extensions, Args{"odt"});
    ASSERT_TRUE(answer("emailOfferDialog", "yesButton"));
    calls = fakes.WaitForCalls("thunderbird", 1);
  }
  ASSERT_TRUE(fs::exists(odt));
  EXPECT_EQ(fs::status(odt).permissions() & fs::perms::all, fs::perms(0644));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0][1].find("attachment='file://" + odt.string() + "'"), std::string::npos) << calls[0][1];
  EXPECT_NE(calls[0][1].find("subject='Honorarabrechnung RE-2026-7'"), std::string::npos) << calls[0][1];
  keep(odt);

  auto content = testutil::RunCommand("unzip -p '" + odt.string() + "' content.xml");
  ASSERT_EQ(content.exitCode, 0) << content.output;
  for (const char* want : {"Coaching/Mediation/Supervision", "Auftragnehmer/Auftragnehmerin", "RE-2026-7", "B-4",
                           "Friedensschule, am 09.03.2026", "1,00 Std. je 80,- €", "80,00 €",
                           "Fahrtkosten Siegburg - Bonn - Siegburg", "0 km je 0,20 €/km", "8,40 €", "88,40 €",
                           "Der Rechnungsbetrag ist sofort fällig."})
    EXPECT_NE(content.output.find(want), std::string::npos) << want;
  for (const char* never : {"Dolmetscher", "Bestätigungsschreiben", "*Fahrtkosten", "Kilometerangabe manuell"})
    EXPECT_EQ(content.output.find(never), std::string::npos) << never;

  // What LibreOffice makes of it, as a page to look at.
  if (testutil::RunCommand("command -v soffice >/dev/null").exitCode != 0) GTEST_SKIP() << "LibreOffice not installed";
  fs::path out = dir / "converted";
  auto conv = testutil::RunCommand("cd '" + dir.string() + "' && HOME='" + dir.string() +
                                   "' soffice --headless --convert-to pdf --outdir '" + out.string() + "' '" +
                                   odt.string() + "'");
  ASSERT_EQ(conv.exitCode, 0) << conv.output;
  fs::path converted = out / "Dreieckscoachingabrechnung-2026-03-10.pdf";
  ASSERT_TRUE(fs::exists(converted)) << conv.output;
  std::string text = pdftest::PDFText(converted);
  for (const char* want : {"Auftragnehmer/Auftragnehmerin", "Coaching/Mediation/Supervision", "88,40 €"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  pdftest::SaveForInspection(testutil::ReadFile(converted), "coaching-odt-as-pdf");
}

TEST_F(CoachingEndToEnd, PDFInAFolderThatCannotBeWritten) {
  fillTriangle();
  panelPath = (dir / "fehlt" / "Dreieckscoachingabrechnung.pdf").string();
  create("deliveryChoicePdf");
  QString message = dialogText("claimErrorDialog");
  EXPECT_TRUE(message.startsWith("PDF konnte nicht gespeichert werden.\n")) << message.toStdString();
  EXPECT_EQ(qobject_cast<QMessageBox*>(topLevel("claimErrorDialog"))->icon(), QMessageBox::Information);
  ASSERT_TRUE(answer("claimErrorDialog", "okButton"));
  EXPECT_EQ(text("entry:Auftragsnummer"), "B-4") << "the form keeps every text";
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "8,40");
  EXPECT_EQ(select("coachingType")->currentText(), "Dreieckscoaching");
  EXPECT_EQ(topLevel("emailOfferDialog"), nullptr);
}

TEST_F(CoachingEndToEnd, CreateStoresTheProfileAgainAndBackLeaves) {
  fillTriangle();
  screens::SetPreferencesStore(store.reopen());
  screens::setUserPreferences(core::UserData{});
  click("createButton");
  ASSERT_TRUE(answer("deliveryDialog", "deliveryCancelButton"));
  EXPECT_EQ(screens::GetUserPreferences().LastName, user().LastName);
  EXPECT_TRUE(panelRequests.empty());

  click("backButton");
  EXPECT_TRUE(answer("confirmBackDialog", "noButton"));
  EXPECT_EQ(text("entry:Auftragsnummer"), "B-4");
  click("backButton");
  EXPECT_TRUE(answer("confirmBackDialog", "yesButton"));
  EXPECT_NE(child("claimCoaching"), nullptr);
  EXPECT_EQ(child("coachingType"), nullptr);
}

}  // namespace
