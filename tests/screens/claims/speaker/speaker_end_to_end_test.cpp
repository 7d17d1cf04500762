// A speaker's whole road: main screen, form, lookup, create, delivery choice, save panel, files,
// e-mail to a fake Thunderbird, main screen again.
#include <QPushButton>

#include "mailer/mailer.h"
#include "mailer/texts.h"
#include "screens/claims/end_to_end.h"
#include "screens/claims/speaker_screen.h"

namespace {

namespace fs = std::filesystem;

// Runs the speaker claim through the EndToEnd steps; the user lives in Bonn, so the trip printed
// in the PDF reads Bonn - Köln - Bonn.
class SpeakerEndToEnd : public claimtest::EndToEnd<claimtest::ClaimFormTest> {
 protected:
  SpeakerEndToEnd() : EndToEnd("claims/speaker") {}
  core::UserData user() const override { return livingAt("Rheinweg 1", "53111", "Bonn"); }
  void SetUp() override {
    EndToEnd::SetUp();
    // The fake routing service answers for Köln, the place fillClaim types, so choosing the car
    // radio finds a route.
    routing.SetPlace("Köln", 9.74, 52.36);
    routing.SetRoute(50000, 2400);  // 100 km there and back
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
    // Waits up to 10 s for the lookup to write its 100 before typing 120 over it, which is why
    // expectedClaim marks the distance as manual and the PDF line carries the "*".
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("entry:Entfernung") == "100"; }, 10000));
    type("entry:Entfernung", "120");
  }

  // What Thunderbird is started with: the contact of ABC, the subject and letter, the files.
  Args composed(const Args& files) const {
    // The attachment list is what varies between the tests: PDF and XML for the PDF delivery, the
    // ODT alone for the ODT one.
    return {"-compose", mailer::thunderbirdComposeArg(
                            "anna.beispiel@orbek-institut.example", "Kostenzusammenstellung ABC12 \u2013 Fortbildung",
                            mailer::invoiceEmailBody("meine Kostenzusammenstellung", user().FullName(), ""), files)};
  }

  // The claim as the form stores it (with the profile as stored), for the expected QR text.
  claims::SpeakerAccounting expectedClaim() const {
    // Built on the preferences as stored, not on user(), because the QR text must match what the
    // form itself saved.
    claims::SpeakerAccounting c{screens::GetUserPreferences(), {}, {}};
    c.Event.Name = "Fortbildung";
    c.Event.Number = "ABC12";
    c.Event.Contact = "Anna Beispiel";
    c.Event.Date = claims::DateFromText("05.03.2026");
    c.Event.Place = "Köln";
    c.Event.Fee = claims::Euro(150);
    // 120 km at 0,20 €/km gives the 24,00 € the PDF shows, and 150 + 24 gives the 174,00 € sum.
    c.Event.DistanceWithCar = claims::Kilometres(120);
    c.Event.DistanceManual = true;
    c.Event.PublicTransit = claims::Euro(0);
    c.Event.OtherExpenses = claims::Euro(0);
    c.CreateAttachments();
    return c;
  }
};

TEST_F(SpeakerEndToEnd, PDFAndXML) {
  fillClaim();
  // true asks for the PDF delivery, as false does in the ODT test; sent is empty if the road
  // breaks off, hence the ASSERT before any member is read.
  auto sent = send(true, "Kostenzusammenstellung-2026-03-10", "Kostenzusammenstellung speichern", "Anna Beispiel");
  ASSERT_TRUE(sent);
  EXPECT_NE(child("claimSpeaker"), nullptr) << "the main screen is shown again";
  // The XML goes along as the second attachment, after the PDF.
  EXPECT_EQ(sent->call, composed({sent->document.string(), sent->xml.string()}));
  expectPDF(sent->document,
            {"Honorar", "150,00 €", "*Fahrtkosten Bonn - Köln - Bonn", "120 km je 0,20 €/km", "24,00 €",
             "Öffentliche Verkehrsmittel", "Sonstige Auslagen", "Summe:", "174,00 €", "Anna Beispiel"},
            *expectedClaim().QRCodeText());
  testsupport::ExpectXRechnungRules({sent->xml.string()});
}

TEST_F(SpeakerEndToEnd, ODT) {
  fillClaim();
  auto sent = send(false, "Kostenzusammenstellung-2026-03-10", "Kostenzusammenstellung speichern", "Anna Beispiel");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->call, composed({sent->document.string()}));

  // The compose call above is checked even without LibreOffice; only reading the ODT back needs
  // it.
  if (!testutil::SofficeAvailable()) GTEST_SKIP() << "LibreOffice not installed";
  auto text = testutil::SofficeText(sent->document, dir);
  ASSERT_TRUE(text) << text.error();
  testutil::ExpectContains(*text, {"*Fahrtkosten Bonn - Köln - Bonn", "120 km", "24,00 €", "174,00 €", "Fortbildung"});
}

TEST_F(SpeakerEndToEnd, PDFInAFolderThatCannotBeWritten) {
  fillClaim();
  // The folder "fehlt" does not exist, so saving fails with the PDF error and the form must keep
  // what was typed.
  expectSaveFails(dir / "fehlt" / "Kostenzusammenstellung.pdf", true, "PDF konnte nicht gespeichert werden.\n",
                  "speaker-save-failed");
  EXPECT_EQ(text("eventName"), "Fortbildung") << "the form keeps every text";
  EXPECT_EQ(text("entry:Entfernung"), "120");
}

TEST_F(SpeakerEndToEnd, WithoutEventNumberThePDFStaysAndNoXML) {
  // Without an event number the XRechnung has no invoice number: the PDF is still written, the XML
  // is not, and the message names the missing field.
  fillClaim("");
  QString message = expectSaveFails(dir / "ohne-nummer.pdf", true, "XRechnung konnte nicht erzeugt werden.\n");
  EXPECT_TRUE(message.contains("missing invoice_number")) << message.toStdString();
  EXPECT_TRUE(fs::exists(dir / "ohne-nummer.pdf"));
  EXPECT_FALSE(fs::exists(dir / "ohne-nummer.xml"));
  EXPECT_EQ(text("eventName"), "Fortbildung");
}

TEST_F(SpeakerEndToEnd, CancelledPanelAndDeliveryEndSilently) {
  fillClaim();
  // Three ways out in turn: the panel returns no path, the panel reports an error, the delivery
  // dialog is cancelled; none may show an error or e-mail dialog or leave a file in dir.
  panelPath.reset();
  create("deliveryChoicePdf");
  EXPECT_EQ(panelRequests.size(), 1u);
  panelError = "panel broke";
  create("deliveryChoiceOdt");
  EXPECT_EQ(panelRequests.size(), 2u);
  click("createButton");
  ASSERT_TRUE(answer("deliveryDialog", "deliveryCancelButton"));
  // Cancelling the delivery choice never reaches the save panel, so the count stays at 2.
  EXPECT_EQ(panelRequests.size(), 2u);
  shelltest::settle();
  EXPECT_EQ(topLevel("claimErrorDialog"), nullptr);
  EXPECT_EQ(topLevel("emailOfferDialog"), nullptr);
  EXPECT_EQ(text("eventName"), "Fortbildung");
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(SpeakerEndToEnd, CreateStoresTheProfileAgain) {
  fillClaim();
  // The store is reopened and the in-memory profile emptied, so the last name can only be back if
  // creating stores the form's profile again.
  screens::SetPreferencesStore(store.reopen());
  screens::setUserPreferences(core::UserData{});
  click("createButton");
  ASSERT_TRUE(answer("deliveryDialog", "deliveryCancelButton"));
  EXPECT_EQ(screens::GetUserPreferences().LastName, user().LastName);
}

}  // namespace
