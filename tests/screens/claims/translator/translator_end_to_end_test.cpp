// An interpreter's whole road: main screen, form, letter, lookup, create, delivery choice, save
// panel, files, e-mail with the letter to a fake Thunderbird, main screen again.
#include <QClipboard>
#include <mutex>

#include "screens/claims/end_to_end.h"
#include "translator_fixture.h"

namespace {

namespace fs = std::filesystem;

class TranslatorEndToEnd : public claimtest::EndToEnd<claimtest::TranslatorFormTest> {
 protected:
  TranslatorEndToEnd() : EndToEnd("claims/interpreter") {}
  void SetUp() override {
    EndToEnd::SetUp();
    // Blanks, umlauts and a leading "-": the letter is still attached from where it lies.
    letter = (dir / "-Bestätigung der Schule (Kopie).pdf").string();
    testutil::WriteFile(letter, "%PDF-1.4\n");
    openPath = letter;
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

  // "R17" with invisible characters around and inside it, pasted into the invoice number.
  void pasteInvoiceNumber() {
    QApplication::clipboard()->setText(QStringLiteral(u"\uFEFFR\u200B17\u2060"));
    QLineEdit* number = entry("invoiceNumber");
    ASSERT_NE(number, nullptr);
    number->setFocus();
    QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(text("invoiceNumber").toStdString(), "R17");
  }
  static void expectNoInvisibles(const std::string& text) {
    testutil::ExpectLacks(text, {"\u200B", "\u2060", "\uFEFF", "\uFFFD"});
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
};

TEST_F(TranslatorEndToEnd, PDFAndXML) {
  fillClaim();
  auto sent = send(true, "Honorarabrechnung-2026-03-10", "Honorarabrechnung speichern", "Daniel Dolmetsch");
  ASSERT_TRUE(sent);
  EXPECT_NE(child("claimTranslator"), nullptr) << "the main screen is shown again";
  ASSERT_EQ(sent->call.size(), 2u);
  EXPECT_EQ(sent->call[0], "-compose");
  EXPECT_NE(sent->call[1].find(attachmentArg({sent->document, sent->xml, letter})), std::string::npos) << sent->call[1];
  EXPECT_NE(sent->call[1].find("subject='Honorarabrechnung 2026-03-05'"), std::string::npos) << sent->call[1];
  EXPECT_NE(sent->call[1].find("meine Honorarabrechnung"), std::string::npos) << sent->call[1];

  claims::TranslatorAccounting want = expectedClaim();
  std::string body = expectPDF(
      sent->document,
      {"Honorarkostenabrechnung", "Daniel Dolmetsch", std::string(kSchool) + ", am 05.03.2026", "2026-03-05", "Honorar",
       "1,50 Std. je 93,- €", "139,50 €", "Anfahrt", "0,75 Std. je 46,50 €", "34,88 €",
       "Fahrtkosten Beispielstadt - Hafenort - Beispielstadt", "57 km je 0,20 €/km", "11,40 €", "Summe:",
       want.Sum().String(), "Bestätigungsschreiben der Schule"},
      *want.QRCodeText());
  EXPECT_EQ(body.find("*Fahrtkosten"), std::string::npos);

  EXPECT_EQ(testutil::ValidateUBLInvoice(sent->xml), "");
  testsupport::ExpectXRechnungRules({sent->xml.string()});
}

TEST_F(TranslatorEndToEnd, ODT) {
  fillClaim();
  auto sent = send(false, "Honorarabrechnung-2026-03-10", "Honorarabrechnung speichern", "Daniel Dolmetsch");
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->call.size(), 2u);
  EXPECT_NE(sent->call[1].find(attachmentArg({sent->document, letter})), std::string::npos) << sent->call[1];

  if (!testutil::SofficeAvailable()) GTEST_SKIP() << "LibreOffice not installed";
  auto text = testutil::SofficeText(sent->document, dir);
  ASSERT_TRUE(text) << text.error();
  testutil::ExpectContains(*text, {"1,50 Std. je 93,- €", "0,75 Std. je 46,50 €",
                                   "Fahrtkosten Beispielstadt - Hafenort - Beispielstadt", "57 km je 0,20 €/km",
                                   expectedClaim().Sum().String(), "Das Bestätigungsschreiben der Schule liegt bei."});
}

// An invoice number pasted with a byte order mark, a zero-width space and a word joiner: the
// entry keeps what can be seen, so the PDF printed "R.17" no more while the e-invoice, the QR code
// and the ODT kept the invisible characters.
TEST_F(TranslatorEndToEnd, PastedInvoiceNumberReadsTheSameInPDFXMLAndQR) {
  fillClaim();
  pasteInvoiceNumber();
  auto sent = send(true, "Honorarabrechnung-2026-03-10", "Honorarabrechnung speichern", "Daniel Dolmetsch");
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->call.size(), 2u);
  EXPECT_NE(sent->call[1].find("subject='Honorarabrechnung R17'"), std::string::npos) << sent->call[1];

  claims::TranslatorAccounting want = expectedClaim();
  want.Service.InvoiceNumber = "R17";
  std::string body = expectPDF(sent->document, {"R17"}, *want.QRCodeText());
  testutil::ExpectLacks(body, {"R.17"});
  expectNoInvisibles(body);

  std::string xml = testutil::ReadFile(sent->xml);
  testutil::ExpectContains(xml, {"<cbc:ID>R17</cbc:ID>"});
  expectNoInvisibles(xml);
  EXPECT_EQ(testutil::ValidateUBLInvoice(sent->xml), "");
}

TEST_F(TranslatorEndToEnd, PastedInvoiceNumberReadsTheSameInTheODT) {
  fillClaim();
  pasteInvoiceNumber();
  auto sent = send(false, "Honorarabrechnung-2026-03-10", "Honorarabrechnung speichern", "Daniel Dolmetsch");
  ASSERT_TRUE(sent);
  auto content = testutil::ODTContent(sent->document);
  ASSERT_TRUE(content) << content.error();
  testutil::ExpectContains(*content, {"R17"});
  expectNoInvisibles(*content);
}

TEST_F(TranslatorEndToEnd, ODTInAFolderThatCannotBeWritten) {
  fillClaim();
  expectSaveFails(dir / "fehlt" / "Honorarabrechnung.odt", false,
                  "Die Honorarabrechnung konnte nicht gespeichert werden.\n");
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
  create("deliveryChoiceOdt");
  ASSERT_TRUE(answer("emailOfferDialog", "yesButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seen().empty(); }, 5000));
  EXPECT_EQ(seen(), (std::vector<std::string>{odt.string(), odd}));
}

}  // namespace
