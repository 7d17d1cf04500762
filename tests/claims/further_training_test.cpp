/*
 * Exercises the further-training claim: per-ride car, transit and food costs, the per-ride
 * kilometre cap, ride numbering and labels, ordered ride and claim validation, receipts, payload
 * and PDF data, and the written PDF, XML and ODT files. Each test runs in a fixture that resets
 * the shared registries before and after and pins the clock, so date checks compare against the
 * same "now" on every run. Claims are built through the local Claim shorthand from a list of
 * rides. The saved-document tests go through SaveDocument and WriteDocuments: the first returned
 * file is the PDF or ODT, and in PDF mode the second is the XML e-invoice.
 */
#include "claims/further_training.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "claim_test_helpers.h"
#include "core/clock.h"
#include "core/registries.h"
#include "support/pdf_tools.h"
#include "support/testutil.h"
#include "support/xrechnung_check.h"

namespace claims {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::SampleNow;

using claimstest::Ride;
// Local shorthand so each test builds a claim from a ride list in one call; the shared helper
// supplies the claimant and the course.
FurtherTrainingAccounting Claim(FurtherTrainingRides rides) { return claimstest::FurtherTrainingClaim(std::move(rides)); }

class FurtherTraining : public ::testing::Test {
 protected:
  // Resetting the registries at both ends keeps registry edits made in one test from leaking into
  // the next.
  void SetUp() override { core::initRegistries(); }
  void TearDown() override { core::initRegistries(); }
  // Held for the fixture's lifetime; with this pin, 12.03.2026 is still within 48 hours ahead and
  // 11.09.2025 still within six months back, which the check tests below rely on.
  core::PinnedClock clock{SampleNow()};
};

TEST_F(FurtherTraining, CarLineRefundAndCapPerRide) {
  struct Case {
    double km;
    bool manual;
    std::string line, refund;
  } cases[] = {
      {60, false, "60 km je 0,20 €/km = 12,00 €", "12,00 €"},
      {650, false, "650 km je 0,20 €/km = 130,00 €", "130,00 €"},
      {651, false, "651 km je 0,20 €/km, gedeckelt auf 130,00 €", "130,00 €"},
      {12, true, "*12 km je 0,20 €/km = 2,40 €", "2,40 €"},
      {2000, true, "*2000 km je 0,20 €/km, gedeckelt auf 130,00 €", "130,00 €"},
  };
  // The rate is 0,20 €/km and each ride is capped at 130,00 €. 650 km × 0,20 is exactly 130,00, so
  // the plain line is kept, while 651 km would give 130,20 and switches to the "gedeckelt"
  // wording. A manual distance only prefixes the line with "*"; rate and cap stay the same.
  for (const auto& c : cases) {
    FurtherTrainingRide r = Ride(c.km);
    r.DistanceManual = c.manual;
    EXPECT_EQ(r.carTravelLine(), c.line);
    EXPECT_EQ(r.TravelRefund().String(), c.refund) << c.km;
  }
}

TEST_F(FurtherTraining, TwoLongRidesAreCappedEachByItself) {
  // The cap applies per ride, not per claim: 700 km gives 130,00 € for each ride, so 260,00 € in
  // total, whereas 1400 km × 0,20 would be 280,00 €. The single "fk" item still carries the full
  // 1400 km.
  FurtherTrainingAccounting c = Claim({Ride(700), Ride(700, 0, 0, "06.03.2026")});
  EXPECT_EQ(c.SumCarTravel().String(), "260,00 €");
  EXPECT_EQ(c.Sum().String(), "260,00 €");
  auto items = c.Positions();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Code, "fk");
  EXPECT_DOUBLE_EQ(items[0].Amount, 260);
  EXPECT_DOUBLE_EQ(items[0].Km, 1400);
  // Items serialise as code:amount:km for car travel, with a dot as decimal separator and two
  // decimals for the amount.
  EXPECT_EQ(invoice::toItemsString(items), "fk:260.00:1400");
}

TEST_F(FurtherTraining, SumsDetailLinesAndItems) {
  struct Case {
    FurtherTrainingRides rides;
    std::string sum, car, transit, food, items;
  } cases[] = {
      {{Ride(60, 3.5, 8)}, "23,50 €", "12,00 €", "3,50 €", "8,00 €", "fk:12.00:60,oe:3.50,vp:8.00"},
      {{Ride(0, 12.4), Ride(0, 0, 14)}, "26,40 €", "0,00 €", "12,40 €", "14,00 €", "oe:12.40,vp:14.00"},
      {{Ride(0), Ride(0)}, "0,00 €", "0,00 €", "0,00 €", "0,00 €", ""},
      {{}, "0,00 €", "0,00 €", "0,00 €", "0,00 €", ""},
  };
  // Items skip every cost of zero, in the order fk, oe, vp. So two zero rides and an empty ride
  // list both give an empty items string, while each sum still prints as 0,00 €.
  for (const auto& k : cases) {
    FurtherTrainingAccounting c = Claim(k.rides);
    EXPECT_EQ(c.Sum().String(), k.sum);
    EXPECT_EQ(c.SumCarTravel().String(), k.car);
    EXPECT_EQ(c.SumPublicTransit().String(), k.transit);
    EXPECT_EQ(c.SumFood().String(), k.food);
    EXPECT_EQ(invoice::toItemsString(c.Positions()), k.items);
  }
  // Detail lines follow the same rule per ride: a car line only when there are kilometres, then
  // transit, then food.
  EXPECT_EQ(Ride(60, 3.5, 8).DetailLines(),
            (std::vector<std::string>{"60 km je 0,20 €/km = 12,00 €", "Öffentliche Verkehrsmittel 3,50 €",
                                      "Verpflegung 8,00 €"}));
  EXPECT_EQ(Ride(0, 0, 8).DetailLines(), std::vector<std::string>{"Verpflegung 8,00 €"});
}

TEST_F(FurtherTraining, RideOfZerosIsValidAndEmpty) {
  // A ride with no costs passes validation, yet it yields no detail lines and no receipts, and a
  // claim of such rides has no items at all.
  FurtherTrainingRide r = Ride(0);
  EXPECT_TRUE(r.valid()) << r.validationError();
  EXPECT_TRUE(r.DetailLines().empty());
  EXPECT_TRUE(r.Attachments().empty());
  EXPECT_EQ(r.Sum().String(), "0,00 €");
  EXPECT_TRUE(Claim({r, r}).Positions().empty());
}

TEST_F(FurtherTraining, LabelRouteAndDate) {
  FurtherTrainingAccounting c = Claim({Ride(0, 0, 0, "03.02.2025")});
  c.Rides[0].From = "Nordstadt";
  // NumberRides has to run before Label, because the label starts with the ride's number, a period
  // and two spaces.
  c.NumberRides();
  EXPECT_EQ(c.Rides[0].Label(), "1.  Nordstadt - Schulzentrum, am 03.02.2025");
  EXPECT_EQ(c.Rides[0].Route(), "Nordstadt - Schulzentrum");
  // A ride's String is its date alone.
  EXPECT_EQ(c.Rides[0].String(), "03.02.2025");
  EXPECT_EQ(c.Event.String(), "Mathematik Sek I (MAT0671)");
}

TEST_F(FurtherTraining, ManualKmNeedsKilometres) {
  FurtherTrainingRide zero = Ride(0);
  zero.DistanceManual = true;
  FurtherTrainingRide twelve = Ride(12);
  twelve.DistanceManual = true;
  // ManualKm needs a ride that is both marked manual and has kilometres; a manual ride of 0 km
  // does not count.
  EXPECT_FALSE(Claim({zero}).ManualKm());
  EXPECT_FALSE(Claim({zero, Ride(40)}).ManualKm()) << "looked-up kilometres are not manual";
  EXPECT_TRUE(Claim({zero, twelve}).ManualKm());
  EXPECT_EQ(twelve.carTravelLine().substr(0, 1), "*");
  // Looked-up and manual kilometres merge into one fk item of 40 + 12 = 52 km, flagged manual once
  // any manual ride contributes.
  auto items = Claim({Ride(40), twelve}).Positions();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].Manual);
  EXPECT_DOUBLE_EQ(items[0].Km, 52);
}

TEST_F(FurtherTraining, RideChecksInOrder) {
  // The food-limit message comes from the registries, so it is read rather than written out. The
  // ASSERT stops an empty expectation from matching a ride that passes.
  const std::string limit = core::registries().foodExpensesLimitMessage;
  ASSERT_FALSE(limit.empty());
  // Each lambda edits a fresh copy of the 60 km ride, which is why a success case can follow a
  // failure. Most cases also break a later check, so the expected message shows which check runs
  // first. The order is: valid date, at most 48 hours ahead, at most six months back, destination,
  // start, negative values, then the 14,00 € food limit (14,01 fails).
  claimstest::ExpectChecks<FurtherTrainingRide>(Ride(60), {
      {"", [](FurtherTrainingRide&) {}},
      {"Bitte geben Sie ein gültiges Datum ein.",
       [](FurtherTrainingRide& r) { r.Date = {}; r.To.clear(); r.FoodExpenses = Euro(20); }},
      {"Das Datum darf höchstens 48 Stunden in der Zukunft liegen.",
       [](FurtherTrainingRide& r) { r.Date = DateFromText("13.03.2026"); r.To.clear(); }},
      {"", [](FurtherTrainingRide& r) { r.Date = DateFromText("12.03.2026"); }},
      {"Fahrtkostenabrechnungen sind nur für Fahrten der letzten 6 Monate möglich.",
       [](FurtherTrainingRide& r) { r.Date = DateFromText("09.09.2025"); r.To.clear(); }},
      {"", [](FurtherTrainingRide& r) { r.Date = DateFromText("11.09.2025"); }},
      {"Fahrtkostenabrechnungen sind nur für Fahrten der letzten 6 Monate möglich.",
       [](FurtherTrainingRide& r) { r.Date = DateFromText("01.01.0001"); }},
      {"Das Datum darf höchstens 48 Stunden in der Zukunft liegen.",
       [](FurtherTrainingRide& r) { r.Date = DateFromText("31.12.9999"); }},
      {"Bitte geben Sie den Veranstaltungsort (Zielort) der Fahrt an.",
       [](FurtherTrainingRide& r) { r.To.clear(); r.From.clear(); }},
      {"Der Startort konnte nicht aus den Benutzerdaten ermittelt werden. Bitte prüfen Sie Ihren Wohn-/Schulort.",
       [](FurtherTrainingRide& r) { r.From.clear(); r.DistanceWithCar = Kilometres(-1); }},
      {"Entfernungen und Kosten dürfen nicht negativ sein.",
       [](FurtherTrainingRide& r) { r.DistanceWithCar = Kilometres(-1); r.FoodExpenses = Euro(20); }},
      {"Entfernungen und Kosten dürfen nicht negativ sein.", [](FurtherTrainingRide& r) { r.PublicTransit = Euro(-0.01); }},
      {"Entfernungen und Kosten dürfen nicht negativ sein.", [](FurtherTrainingRide& r) { r.FoodExpenses = Euro(-3); }},
      {"", [](FurtherTrainingRide& r) { r.FoodExpenses = Euro(14); }},
      {limit, [](FurtherTrainingRide& r) { r.FoodExpenses = Euro(14.01); }},
  });
}

TEST_F(FurtherTraining, LateIsOnlyTheLowerBound) {
  struct Case {
    std::string date;
    bool late;
  } cases[] = {{"09.09.2025", true}, {"10.09.2025", true}, {"11.09.2025", false}, {"10.03.2026", false},
               {"13.03.2026", false}, {"01.01.0001", true}};
  // late() marks only dates before the six-month bound: 10.09.2025 and the year 1 are late. A date
  // more than 48 hours ahead is not late, since that is a separate check.
  for (const auto& c : cases) EXPECT_EQ(Ride(0, 0, 0, c.date).late(), c.late) << c.date;
}

TEST_F(FurtherTraining, ClaimCheckNamesTheRide) {
  FurtherTrainingRide noVenue = Ride(10);
  noVenue.To.clear();
  FurtherTrainingRide tooOld = Ride(10, 0, 0, "01.01.2025");
  struct Case {
    FurtherTrainingRides rides;
    std::string want;
  } cases[] = {
      {{}, "Bitte erfassen Sie mindestens einen Termin für die Fahrtkostenabrechnung."},
      {{Ride(10), noVenue}, "Termin 2: Bitte geben Sie den Veranstaltungsort (Zielort) der Fahrt an."},
      {{noVenue, tooOld}, "Termin 1: Bitte geben Sie den Veranstaltungsort (Zielort) der Fahrt an."},
      {{Ride(10), Ride(20), tooOld},
       "Termin 3: Fahrtkostenabrechnungen sind nur für Fahrten der letzten 6 Monate möglich."},
      {{Ride(10), Ride(0, 5)}, ""},
  };
  // The claim check reports only the first failing ride, prefixed with its 1-based "Termin"
  // number, and later failures are not mentioned. An empty ride list has its own message.
  for (const auto& c : cases) EXPECT_EQ(Claim(c.rides).validationError(), c.want);
  FurtherTrainingAccounting noCourse = Claim({Ride(10)});
  // Clearing the course still leaves the claim check passing.
  noCourse.Event = {};
  EXPECT_EQ(noCourse.validationError(), "") << "the overview checks the course";
}

TEST_F(FurtherTraining, ReceiptsAndNumbersInRideOrder) {
  FurtherTrainingAccounting c = Claim({Ride(40, 0, 0, "02.03.2026"), Ride(0, 12.5, 9, "04.03.2026"),
                                       Ride(30, 0, 7.5, "06.03.2026")});
  // CreateAttachments replaces the list, so the preset entry disappears. Receipts follow ride
  // order, transit before food, and rides without such costs add none.
  c.Attachments = {{"alt"}};
  c.CreateAttachments();
  c.NumberRides();
  std::vector<std::string> receipts;
  for (const auto& a : c.Attachments) receipts.push_back(a.Description);
  EXPECT_EQ(receipts, (std::vector<std::string>{"Nachweis über die Kosten des ÖPNV am 04.03.2026",
                                                "Belege über die Verpflegungskosten am 04.03.2026",
                                                "Belege über die Verpflegungskosten am 06.03.2026"}));
  for (std::size_t i = 0; i < c.Rides.size(); ++i) {
    // Numbers are 1-based strings that match each ride's position.
    EXPECT_EQ(c.Rides[i].Number, std::to_string(i + 1));
    EXPECT_EQ(c.Rides[i].Label().substr(0, 4), std::to_string(i + 1) + ".  ");
  }
}

TEST_F(FurtherTraining, PayloadValues) {
  FurtherTrainingRide manual = Ride(120, 4.2, 10);
  manual.DistanceManual = true;
  FurtherTrainingAccounting c = Claim({manual});
  // 120 km × 0,20 = 24,00, plus 4,20 transit and 10,00 food, gives 38,20 €. The course number
  // serves both as number and as invoice number.
  auto p = c.Payload();
  EXPECT_EQ(p.Number, "MAT0671");
  EXPECT_EQ(p.InvoiceNumber, "MAT0671");
  EXPECT_EQ(p.ItemName, "Honorar für Veranstaltung MAT0671");
  EXPECT_EQ(p.Sum, "38,20 €");
  EXPECT_EQ(p.Items, "fk:24.00:120,oe:4.20,vp:10.00");
  EXPECT_TRUE(p.ManualKm);
  EXPECT_EQ(p.TaxID, "12/345/67890");
  auto json = c.fullJSON();
  ASSERT_TRUE(json) << json.error().message();
  // The full JSON leaves out the "vl" and "pr" keys and carries "mk":true for the manual
  // kilometres.
  EXPECT_EQ(json->find("\"vl\""), std::string::npos) << *json;
  EXPECT_EQ(json->find("\"pr\""), std::string::npos) << *json;
  EXPECT_NE(json->find("\"mk\":true"), std::string::npos) << *json;
  auto qr = c.QRCodeText();
  ASSERT_TRUE(qr);
  EXPECT_EQ(qr->front(), '#');

  // Without a stored tax number, getTaxID and the payload fall back to the fixed VAT-ID value.
  c.User.TaxNumber.clear();
  EXPECT_EQ(c.getTaxID(), "DE999999999");
  EXPECT_EQ(c.Payload().TaxID, "DE999999999");
}

TEST_F(FurtherTraining, PDFDataPrintsAllThreePartSums) {
  FurtherTrainingAccounting c = Claim({Ride(700)});
  c.Remarks = "Zwei Tage.";
  c.NumberRides();
  // With one 700 km ride the PDF shows the capped line as the only detail, and all three part
  // sums, the zero ones included.
  pdf::FurtherTrainingPDFData d = c.PDFData();
  EXPECT_EQ(d.EventName, "Mathematik Sek I");
  EXPECT_EQ(d.EventNumber, "MAT0671");
  EXPECT_EQ(d.Contact, "Lena Musterfeld");
  EXPECT_EQ(d.Name, "Erika Musterfrau");
  EXPECT_EQ(d.Address, "Lindenweg 5, 54321 Beispielstadt");
  EXPECT_EQ(d.School, "Beispielschule, 12345 Musterstadt");
  EXPECT_EQ(d.IBAN, "DE89 3704 0044 0532 0130 00 ");
  ASSERT_EQ(d.Rides.size(), 1u);
  EXPECT_EQ(d.Rides[0].Label, "1.  Bonn - Schulzentrum, am 05.03.2026");
  EXPECT_EQ(d.Rides[0].Details, std::vector<std::string>{"700 km je 0,20 €/km, gedeckelt auf 130,00 €"});
  EXPECT_EQ(d.Rides[0].Sum, "130,00 €");
  EXPECT_EQ(d.Sum, "130,00 €");
  EXPECT_EQ(d.SumCarTravel, "130,00 €");
  EXPECT_EQ(d.SumPublicTransit, "0,00 €");
  EXPECT_EQ(d.SumFood, "0,00 €");
  EXPECT_EQ(d.Remarks, "Zwei Tage.");
}

TEST_F(FurtherTraining, SaveDocumentWorksOnItsOwnCopy) {
  FurtherTrainingAccounting c = Claim({Ride(40), Ride(0, 12, 9, "06.03.2026")});
  c.Remarks = "Anreise am Vortag.";
  // The document holds its own copy of the claim; Check runs the validation again each time it is
  // called.
  ClaimDocument d = c.SaveDocument();
  EXPECT_EQ(d.PanelTitle, "Fahrtkostenabrechnung speichern");
  EXPECT_EQ(d.FileStem, "Fahrtkostenabrechnung");
  EXPECT_EQ(d.TemplateKind, "rka-wb");
  EXPECT_EQ(d.DocumentName, "Fahrkostenabrechnung");
  EXPECT_EQ(d.CheckHeading, "Ungültiger Eintrag ins Fahrtenbuch.");
  EXPECT_EQ(d.Check(), "");
  EXPECT_EQ(d.ContactName, "Lena Musterfeld");
  EXPECT_EQ(d.MailSubject, "Fahrtkostenabrechnung MAT0671 \u2013 Mathematik Sek I");
  EXPECT_NE(d.MailBody.find("meine Fahrtkostenabrechnung"), std::string::npos);
  EXPECT_NE(d.MailBody.find("Erika Musterfrau"), std::string::npos);
  EXPECT_NE(d.MailBody.find("Anreise am Vortag."), std::string::npos);
  // Prepare creates receipts and numbers rides on the document's copy, so the claim itself stays
  // unnumbered and without attachments.
  d.Prepare();
  EXPECT_TRUE(c.Attachments.empty());
  EXPECT_EQ(c.Rides[0].Number, "");
  odt::Record r = d.TemplateRecord();
  EXPECT_TRUE(r.Has("Rides"));
  EXPECT_TRUE(r.Has("SumFood"));

  // A ride that passed the six-month limit since the claim was made.
  core::PinnedClock later(SampleNow() + std::chrono::days(200));
  // Check reads the clock in force when it is called, and the newer pin is the one it sees. A ride
  // that was valid when the document was made therefore fails as too old 200 days later.
  EXPECT_EQ(d.Check(), "Termin 1: Fahrtkostenabrechnungen sind nur für Fahrten der letzten 6 Monate möglich.");
}

// Long, markup and many rides: every document is still written, reads back and passes the
// official rules.
TEST_F(FurtherTraining, OddInputGivesValidDocuments) {
  fs::path dir = testutil::TempDir("further-training-documents");
  struct Case {
    const char* name;
    std::string text;
    int rides;
  } cases[] = {
      {"twenty-rides", "Schulzentrum Nord", 20},
      {"long", std::string(10000, 'x'), 2},
      {"markup", "Tom & Jerry <b>\"Zitat\"</b> 'a' {x} #1# \u2028", 3},
  };
  std::vector<std::string> xmls;
  for (const auto& k : cases) {
    FurtherTrainingRides rides;
    for (int i = 0; i < k.rides; ++i) {
      // Rides vary by index: 10, 50, 90 … km; 7,80 € transit on every third ride starting at the
      // second; 13,50 € food on odd rides; every fourth ride manual, starting with the first. Each
      // ride is one day earlier than the one before, counting back from 05.03.2026, so all stay
      // under the food limit and within six months.
      FurtherTrainingRide r = Ride(10 + 40 * i, i % 3 == 1 ? 7.8 : 0, i % 2 ? 13.5 : 0);
      r.Date = DateFromText("05.03.2026") - std::chrono::days(i);
      r.To = k.text;
      r.DistanceManual = i % 4 == 0;
      rides.push_back(r);
    }
    FurtherTrainingAccounting c = Claim(rides);
    c.Remarks = k.text;
    // In PDF mode the PDF is at index 0 and the XML e-invoice at index 1; the ODT run writes from
    // a fresh SaveDocument.
    auto pdf = WriteDocuments(c.SaveDocument(), (dir / (std::string(k.name) + ".pdf")).string(), true);
    ASSERT_TRUE(pdf) << k.name << ": " << pdf.error().message();
    auto odt = WriteDocuments(c.SaveDocument(), (dir / (std::string(k.name) + ".odt")).string(), false);
    ASSERT_TRUE(odt) << k.name << ": " << odt.error().message();
    std::string text = pdftest::PDFText((*pdf)[0]);
    EXPECT_NE(text.find("Zu erstattender Betrag:"), std::string::npos) << k.name;
    EXPECT_NE(text.find(c.Sum().String()), std::string::npos) << k.name;
    // The code stands at the foot of the last page.
    EXPECT_EQ(pdftest::DecodeQR((*pdf)[0], pdftest::PDFPages((*pdf)[0])), *c.QRCodeText()) << k.name;
    // Each XML must pass UBL validation on its own, and all of them are checked together against
    // the XRechnung rules after the loop.
    EXPECT_EQ(testutil::ValidateUBLInvoice((*pdf)[1]), "") << k.name;
    xmls.push_back((*pdf)[1]);
    testutil::KeepOutput("claims/further-training", (*pdf)[0], std::string("odd-") + k.name + ".pdf");
    testutil::KeepOutput("claims/further-training", (*odt)[0], std::string("odd-") + k.name + ".odt");
    // Only the twenty-ride case is long enough to need more than one page.
    if (k.rides == 20) {
      EXPECT_GT(pdftest::PDFPages((*pdf)[0]), 1) << "twenty rides run onto a second page";
    }
  }
  testsupport::ExpectXRechnungRules(xmls);
  fs::remove_all(dir);
}

TEST_F(FurtherTraining, XMLBesideAPathWithoutPdfEnding) {
  fs::path dir = testutil::TempDir("further-training-path");
  auto files = WriteDocuments(Claim({Ride(40)}).SaveDocument(), (dir / "Abrechnung").string(), true);
  ASSERT_TRUE(files) << files.error().message();
  // When the path lacks a ".pdf" ending, the PDF keeps the given name and the XML gets ".xml"
  // appended instead of replacing an ending.
  EXPECT_EQ(*files, (std::vector<std::string>{(dir / "Abrechnung").string(), (dir / "Abrechnung.xml").string()}));
  EXPECT_TRUE(fs::exists(dir / "Abrechnung.xml"));
  fs::remove_all(dir);
}

// A ride of zeros is a valid ride, and a claim of nothing else has no cost line: its documents
// are still written, and the e-invoice passes the official rules.
TEST_F(FurtherTraining, ClaimWithoutAmounts) {
  fs::path dir = testutil::TempDir("further-training-zero");
  auto files = WriteDocuments(Claim({Ride(0)}).SaveDocument(), (dir / "null.pdf").string(), true);
  ASSERT_TRUE(files) << files.error().message();
  // The zero sum must still be printed in the PDF.
  EXPECT_NE(pdftest::PDFText((*files)[0]).find("0,00 €"), std::string::npos);
  EXPECT_EQ(testutil::ValidateUBLInvoice((*files)[1]), "");
  testsupport::ExpectXRechnungRules({(*files)[1]});
  fs::remove_all(dir);
}

}  // namespace
}  // namespace claims
