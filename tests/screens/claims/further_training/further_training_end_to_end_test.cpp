// A teacher's whole road with a further-training claim: main screen, course, three rides (one
// looked up, one typed, one by public transport with meals), remarks, create, delivery choice,
// save panel, files, e-mail to a fake Thunderbird, main screen again.
#include <regex>

#include "further_training_fixture.h"
#include "screens/claims/end_to_end.h"

namespace {

namespace fs = std::filesystem;

class FurtherTrainingEndToEnd : public claimtest::EndToEnd<ftest::FurtherTrainingTest> {
 protected:
  // Hands EndToEnd the string it takes for this claim kind.
  FurtherTrainingEndToEnd() : EndToEnd("claims/further-training") {}

  // Entered out of date order; the overview lists them by date.
  void fillClaim() {
    // The claim can start only from the main screen's enabled further-training button.
    ASSERT_TRUE(enabled("claimFurtherTraining"));
    click("claimFurtherTraining");
    shelltest::settle();
    ASSERT_NE(select(), nullptr);
    chooseCourse("MAT0671");

    // "Ulm" has three bytes, which is below the four needed for a lookup, so the 700 km are typed
    // by hand. That marks the ride as manual, and its 140,00 € (700 × 0,20) is capped at 130,00 €.
    addRide("04.03.2026", "Ulm");  // too short for a lookup: typed by hand
    travel("Eigener PKW");
    type("rideKm", "700");
    saveRide();

    addRide("02.03.2026", "Bonn");
    // With the fixture's default routes (school 12000 m, home 15000 m one way) the school wins: 2
    // × 12 km = 24 km, 24 × 0,20 € = 4,80 €, and the route starts at Musterstadt.
    travel("Eigener PKW");  // looks up at once; the school is nearer
    ASSERT_TRUE(kmBecomes("24"));
    saveRide();

    // Without car kilometres no lookup runs, so the ride starts at home (Beispielstadt). Its sum
    // is 12,40 + 9,50 = 21,90 €.
    addRide("06.03.2026", "Celle");
    travel("Öffentliche Verkehrsmittel");
    type("entry:Kosten ÖPNV", "12,40");
    QTest::mouseClick(mealBox(), Qt::LeftButton);
    type("entry:Kosten Verpflegung", "9,50");
    saveRide();

    typeRemarks("Bitte an die Schule weiterleiten.");
    // The rides were entered on the 4th, 2nd and 6th but are listed by date.
    ASSERT_EQ(rowDates(), (std::vector<std::string>{"02.03.2026", "04.03.2026", "06.03.2026"}));
    // 4,80 + 130,00 + 12,40 + 9,50 = 156,70 €, and the car part alone is 134,80 €.
    EXPECT_EQ(total(), "156,70 €");
  }

  // The claim as the forms stored it.
  claims::FurtherTrainingAccounting expectedClaim() {
    // The same three rides as in fillClaim, in date order. Only the Ulm ride has manual set, and
    // its starting town is home. The PDF's QR code text is compared with this claim.
    auto c = claim({ride("02.03.2026", "Musterstadt", "Bonn", 24), ride("04.03.2026", "Beispielstadt", "Ulm", 700, 0, 0, true),
                    ride("06.03.2026", "Beispielstadt", "Celle", 0, 12.4, 9.5)},
                   "MAT0671");
    c.User = screens::GetUserPreferences();  // as the main screen hands it over
    c.Remarks = "Bitte an die Schule weiterleiten.";
    return c;
  }
};

TEST_F(FurtherTrainingEndToEnd, PDFAndXML) {
  fillClaim();
  // true picks the PDF delivery, which also yields the XML file (sent->xml) attached below.
  auto sent = send(true, "Fahrtkostenabrechnung-2026-03-10", "Fahrtkostenabrechnung speichern", "Lena Musterfeld");
  ASSERT_TRUE(sent);
  EXPECT_NE(child("claimFurtherTraining"), nullptr) << "the main screen is shown again";
  // Two calls are recorded, and the second holds the mail's attachments, recipient and subject.
  ASSERT_EQ(sent->call.size(), 2u);
  EXPECT_NE(sent->call[1].find(attachmentArg({sent->document, sent->xml})), std::string::npos) << sent->call[1];
  EXPECT_NE(sent->call[1].find("lena.musterfeld@orbek-institut.example"), std::string::npos) << sent->call[1];
  EXPECT_NE(sent->call[1].find("Fahrtkostenabrechnung MAT0671 \u2013 Mathematik Sek I"), std::string::npos)
      << sent->call[1];

  // expectPDF looks for each text in the document, compares its QR code with the expected claim's,
  // and returns the extracted text for the checks below.
  std::string body = expectPDF(
      sent->document,
      {"Musterstadt - Bonn, am 02.03.2026", "24 km je 0,20 €/km = 4,80 €", "Beispielstadt - Ulm, am 04.03.2026",
       "*700 km je 0,20 €/km, gedeckelt auf 130,00 €", "Beispielstadt - Celle, am 06.03.2026",
       "Öffentliche Verkehrsmittel 12,40 €", "Verpflegung 9,50 €", "21,90 €", "Zu erstattender Betrag:", "156,70 €",
       "davon Fahrtkosten PKW:", "134,80 €", "davon Öffentl. Verkehrsmittel:", "davon Verpflegung:",
       "Nachweis über die Kosten des ÖPNV am 06.03.2026", "Belege über die Verpflegungskosten am 06.03.2026",
       "Kilometerangabe manuell erfasst", "Lena Musterfeld", "Mathematik Sek I", "Bitte an die Schule weiterleiten."},
      *expectedClaim().QRCodeText());
  // Only the typed 700 km carry the star; the looked-up 24 km do not.
  EXPECT_EQ(body.find("*24 km"), std::string::npos) << "the looked-up ride is not marked";
  // Numbered in date order.
  EXPECT_TRUE(std::regex_search(body, std::regex("1\\.\\s+Musterstadt - Bonn, am 02\\.03\\.2026\\s+"
                                                 "24 km[^]*2\\.\\s+Beispielstadt - Ulm[^]*3\\.\\s+Beispielstadt - Celle")))
      << body;
  // The XML file must pass the XRechnung rules.
  testsupport::ExpectXRechnungRules({sent->xml.string()});
}

TEST_F(FurtherTrainingEndToEnd, ODT) {
  fillClaim();
  auto sent = send(false, "Fahrtkostenabrechnung-2026-03-10", "Fahrtkostenabrechnung speichern", "Lena Musterfeld");
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->call.size(), 2u);
  // The ODT delivery attaches the document alone, without an XML file.
  EXPECT_NE(sent->call[1].find(attachmentArg({sent->document})), std::string::npos) << sent->call[1];
  EXPECT_NE(sent->call[1].find("lena.musterfeld@orbek-institut.example"), std::string::npos) << sent->call[1];

  // Without soffice only the content check is skipped; the mail checks above have already run.
  if (!testutil::SofficeAvailable()) GTEST_SKIP() << "LibreOffice not installed";
  auto text = testutil::SofficeText(sent->document, dir);
  ASSERT_TRUE(text) << text.error();
  testutil::ExpectContains(
      *text, {"WB MAT0671", "z. H. Lena Musterfeld", "Musterstadt - Bonn, am 02.03.2026", "24 km je 0,20 €/km = 4,80 €",
              "*700 km je 0,20 €/km, gedeckelt auf 130,00 €", "Zu erstattender Betrag:", "156,70 €",
              "davon Fahrtkosten PKW:", "134,80 €", "davon Öffentl. Verkehrsmittel:", "12,40 €", "davon Verpflegung:",
              "9,50 €", "Nachweis über die Kosten des ÖPNV am 06.03.2026",
              "Belege über die Verpflegungskosten am 06.03.2026", "Bitte an die Schule weiterleiten."});
}

// Kilometres typed over a lookup are marked; a looked-up ride opened and saved again with its
// kilometres untouched is not.
TEST_F(FurtherTrainingEndToEnd, ManualMarkFollowsTheKilometres) {
  // A stored ride of 24 km with DistanceManual false, as left by an earlier lookup.
  openOverview(claim({ride("02.03.2026", "Musterstadt", "Bonn", 24)}, "MAT0671"));
  clickInRow(1, "editRide");
  // Only the meal is changed; the kilometres stay untouched, so the ride must stay unmarked.
  QTest::mouseClick(mealBox(), Qt::LeftButton);
  type("entry:Kosten Verpflegung", "6,50");
  saveRide();
  addRide("03.03.2026", "Bonn");
  // The wand starts the lookup at once, and the typed 26 km then replace its 24: 26 × 0,20 = 5,20
  // €, marked with a star.
  click("wandButton");
  ASSERT_TRUE(kmBecomes("24"));
  type("rideKm", "26");
  saveRide();

  std::string body = createAndSave(dir / "mark.pdf");
  EXPECT_NE(body.find("*26 km je 0,20 €/km = 5,20 €"), std::string::npos) << body;
  EXPECT_NE(body.find("24 km je 0,20 €/km = 4,80 €"), std::string::npos) << body;
  EXPECT_EQ(body.find("*24 km"), std::string::npos) << body;
}

TEST_F(FurtherTrainingEndToEnd, AFailingStepKeepsTheOverview) {
  fillClaim();
  // The directory "fehlt" is never created, so writing there fails. The overview must keep its
  // three rows and the remarks after the error.
  expectSaveFails(dir / "fehlt" / "Fahrtkostenabrechnung.pdf", true, "PDF konnte nicht gespeichert werden.\n");
  EXPECT_EQ(rowCount(), 3);
  EXPECT_EQ(remarks(), "Bitte an die Schule weiterleiten.");

  // The ODT path fails in the same way, with a message of its own.
  expectSaveFails(dir / "fehlt" / "Fahrtkostenabrechnung.odt", false,
                  "Die Fahrkostenabrechnung konnte nicht gespeichert werden.\n");

  // With no panel path set, the save panel returns nothing, as a user's cancel would.
  panelPath.reset();
  create("deliveryChoicePdf");
  shelltest::settle();
  // A cancelled panel must end without any error dialog and leave the overview as it was.
  EXPECT_EQ(topLevel("claimErrorDialog"), nullptr) << "a cancelled panel ends silently";
  EXPECT_EQ(rowCount(), 3);
}

}  // namespace
