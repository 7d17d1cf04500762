// A coach's whole road: main screen, form with school completion and lookup, create, delivery
// choice, save panel, files, e-mail to a fake Thunderbird, main screen again.
#include <QPushButton>

#include "coaching_fixture.h"
#include "screens/claims/end_to_end.h"

namespace {

namespace fs = std::filesystem;

// Runs the shared end-to-end steps over the coaching form fixture. The constructor's argument
// names the folder where the documents made are kept.
class CoachingEndToEnd : public claimtest::EndToEnd<claimtest::CoachingFormTest> {
 protected:
  CoachingEndToEnd() : EndToEnd("claims/coaching") {}
  core::UserData user() const override { return livingAt("Kaiserstraße 1", "53721", "Siegburg"); }
  void SetUp() override {
    EndToEnd::SetUp();
    // The geocoder answers the school picked from the completion list, whose address is sent as
    // name, postcode and town joined by commas.
    routing.SetPlace("Gesamtschule Beuel, 53225, Bonn", 9.74, 52.36);
    routing.SetRoute(30000, 1800);  // 60 km there and back
  }

  void openFromMainScreen() {
    click("claimCoaching");
    shelltest::settle();
    ASSERT_NE(entry("entry:Auftragsnummer"), nullptr);
    // The form must open with the order number focused, so typing starts there.
    EXPECT_EQ(QApplication::focusWidget(), entry("entry:Auftragsnummer"));
  }

  // A supervision at a school found through the completion; the lookup writes 60 km, then the
  // user types 48 over it.
  void fillSupervision() {
    openFromMainScreen();
    fillOrder();
    auto* school = qobject_cast<addons::CompletionEntry*>(entry("schoolEntry"));
    ASSERT_NE(school, nullptr);
    school->setFocus();
    widgetstest::typeText(school, "Gesamtschule B");
    ASSERT_TRUE(school->popupVisible());
    QTest::keyClick(school->list(), Qt::Key_Down);
    // Down highlights the first match and Return takes it, which fills postcode and town as well.
    QTest::keyClick(school->list(), Qt::Key_Return);
    ASSERT_EQ(text("entry:Ort"), "Bonn");
    ASSERT_TRUE(shown("invoiceSection"));
    type("entry:Dauer", "90");
    travel("Eigener PKW");
    // Choosing the car starts the asynchronous lookup, so the test waits for the 60 km. Typing
    // over it afterwards makes the distance manual, which the PDF marks with an asterisk and a
    // note.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == "60"; }, 10000));
    type("entry:Entfernung", "48");
    click("remarksButton");
    widgetstest::typeText(child("entry:Bemerkung"), "Zwei Sitzungen & ein Vorgespräch.");
  }

  // A Dreieckscoaching at a school typed by hand, by public transport.
  void fillTriangle() {
    openFromMainScreen();
    fillAssignment(kSchool, "53225", "Bonn", {"B-4", "Dreieckscoaching", "Einzelsitzung", "Lehrkraft", "09.03.2026"});
    type("invoiceNumber", "RE-2026-7");
    type("entry:Dauer", "60");
    travel("Öffentliche Verkehrsmittel");
    type("entry:Kosten ÖPNV", "8,40");
  }

  // The claim as the form stores it, with the profile as the main screen read it back.
  claims::CoachingAccounting expectedSupervision() const {
    // Built on the profile stored in SetUp. Its QR text is what the PDF's QR code must read, so
    // every field must equal what the form saved.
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
};

TEST_F(CoachingEndToEnd, PDFAndXML) {
  fillSupervision();
  auto sent = send(true, "Supervisionabrechnung-2026-03-10", "Honorarabrechnung speichern", "Clara Coach");
  ASSERT_TRUE(sent);
  EXPECT_NE(child("claimCoaching"), nullptr) << "the main screen is shown again";
  // The second argument carries the compose fields, with the attachments listed as PDF, then XML.
  ASSERT_EQ(sent->call.size(), 2u);
  EXPECT_NE(sent->call[1].find(attachmentArg({sent->document, sent->xml})), std::string::npos) << sent->call[1];
  EXPECT_NE(sent->call[1].find("clara.coach@orbek-institut.example"), std::string::npos);
  // With no invoice number typed, the subject uses the order number; in ODT the invoice number
  // takes its place.
  EXPECT_NE(sent->call[1].find("subject='Honorarabrechnung A-17'"), std::string::npos) << sent->call[1];
  EXPECT_NE(sent->call[1].find("meine Honorarabrechnung"), std::string::npos);

  // 90 minutes are 1,50 h at 80 € = 120,00 €, plus 48 km at 0,20 € = 9,60 €, which gives 129,60 €.
  std::string body = expectPDF(
      sent->document,
      {"Honorarkostenabrechnung", "Coaching/Mediation/Supervision", "z. H. Clara Coach", "Auftragnehmer/Auftragnehmerin",
       "Erika Musterfrau", "Verwendungszweck:", "A-17", "Gesamtschule Beuel, am 05.03.2026", "1,50 Std. je 80,- €",
       "120,00 €", "*Fahrtkosten Siegburg - Bonn - Siegburg", "48 km je 0,20 €/km", "9,60 €", "Summe:", "129,60 €",
       "Kilometerangabe manuell erfasst", "Zwei Sitzungen & ein Vorgespräch.", "Der Rechnungsbetrag ist sofort fällig."},
      *expectedSupervision().QRCodeText());
  testutil::ExpectLacks(body, {"Dolmetscher", "Bestätigungsschreiben"});

  // An empty string means the UBL validation found no error.
  EXPECT_EQ(testutil::ValidateUBLInvoice(sent->xml), "");
  testsupport::ExpectXRechnungRules({sent->xml.string()});
  pdftest::SaveForInspection(testutil::ReadFile(sent->document), "coaching-supervision");
}

TEST_F(CoachingEndToEnd, ODT) {
  fillTriangle();
  auto sent = send(false, "Dreieckscoachingabrechnung-2026-03-10", "Honorarabrechnung speichern", "Clara Coach");
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->call.size(), 2u);
  EXPECT_NE(sent->call[1].find(attachmentArg({sent->document})), std::string::npos) << sent->call[1];
  EXPECT_NE(sent->call[1].find("subject='Honorarabrechnung RE-2026-7'"), std::string::npos) << sent->call[1];

  auto content = testutil::ODTContent(sent->document);
  ASSERT_TRUE(content) << content.error();
  // 60 minutes give 80,00 €; public transport leaves 0 km and adds 8,40 €, which gives 88,40 €.
  testutil::ExpectContains(*content, {"Coaching/Mediation/Supervision", "Auftragnehmer/Auftragnehmerin", "RE-2026-7",
                                      "B-4", "Friedensschule, am 09.03.2026", "1,00 Std. je 80,- €", "80,00 €",
                                      "Fahrtkosten Siegburg - Bonn - Siegburg", "0 km je 0,20 €/km", "8,40 €",
                                      "88,40 €", "Der Rechnungsbetrag ist sofort fällig."});
  // There is no asterisk or manual note, since no kilometres were typed.
  testutil::ExpectLacks(*content, {"Dolmetscher", "Bestätigungsschreiben", "*Fahrtkosten", "Kilometerangabe manuell"});

  // What LibreOffice makes of it, as a page to look at.
  if (!testutil::SofficeAvailable()) GTEST_SKIP() << "LibreOffice not installed";
  auto converted = testutil::SofficeConvert({sent->document}, dir, "pdf");
  ASSERT_TRUE(converted) << converted.error();
  testutil::ExpectContains(pdftest::PDFText(converted->front()),
                           {"Auftragnehmer/Auftragnehmerin", "Coaching/Mediation/Supervision", "88,40 €"});
  pdftest::SaveForInspection(testutil::ReadFile(converted->front()), "coaching-odt-as-pdf");
}

TEST_F(CoachingEndToEnd, PDFInAFolderThatCannotBeWritten) {
  fillTriangle();
  // The folder 'fehlt' does not exist under dir, so the PDF cannot be written there.
  expectSaveFails(dir / "fehlt" / "Dreieckscoachingabrechnung.pdf", true, "PDF konnte nicht gespeichert werden.\n");
  EXPECT_EQ(text("entry:Auftragsnummer"), "B-4") << "the form keeps every text";
  EXPECT_EQ(text("entry:Kosten ÖPNV"), "8,40");
  EXPECT_EQ(select("coachingType")->currentText(), "Dreieckscoaching");
}

TEST_F(CoachingEndToEnd, CreateStoresTheProfileAgainAndBackLeaves) {
  fillTriangle();
  // The store is reopened and the profile blanked, so finding the last name again proves that
  // create itself stored the profile.
  screens::SetPreferencesStore(store.reopen());
  screens::setUserPreferences(core::UserData{});
  click("createButton");
  ASSERT_TRUE(answer("deliveryDialog", "deliveryCancelButton"));
  EXPECT_EQ(screens::GetUserPreferences().LastName, user().LastName);
  // Cancelling the delivery choice means the save panel is never asked.
  EXPECT_TRUE(panelRequests.empty());

  click("backButton");
  // Back asks for confirmation: No keeps the form and its texts, Yes returns to the main screen
  // without the form.
  EXPECT_TRUE(answer("confirmBackDialog", "noButton"));
  EXPECT_EQ(text("entry:Auftragsnummer"), "B-4");
  click("backButton");
  EXPECT_TRUE(answer("confirmBackDialog", "yesButton"));
  EXPECT_NE(child("claimCoaching"), nullptr);
  EXPECT_EQ(child("coachingType"), nullptr);
}

}  // namespace
