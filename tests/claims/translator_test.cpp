/*
 * Tests the interpreter claim: service and travel time rounded up to quarter hours, a three-hour
 * cap that takes service time first, hourly fees, and travel costs by mode. It also covers VAT,
 * invoice numbers with a date fallback, the tax-ID fallback, ordered checks, cost rows, PDF data,
 * contact lookup and the written PDF, XML and ODT files. Helpers build a claim for a claimant from
 * Nordstadt at a school in Hafenort on 05.03.2026, with a letter path set so validation passes.
 * The document fixture writes into a temporary directory and removes it afterwards.
 */
#include "claims/translator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "claim_test_helpers.h"
#include "core/clock.h"
#include "core/registries.h"
#include "support/pdf_tools.h"
#include "support/testutil.h"

namespace claims {
namespace {

namespace fs = std::filesystem;
using claimstest::ExpectRows;
using claimstest::Items;
using testsupport::SampleNow;

// The interpreter Dilara Yıldız (a dotless ı in her name) from Nordstadt.
core::UserData Interpreter(bool vat = false) {
  // Starts from the shared claimant and overrides only the name and the home city, which becomes
  // the start and end of the route.
  core::UserData u = claimstest::Claimant(vat);
  u.FirstName = "Dilara";
  u.LastName = "Yıldız";
  u.HomeCity = "Nordstadt";
  return u;
}

// An assignment at Grundschule am Park in Hafenort; mode "car" unless given.
TranslatorAccounting Claim(double minutes, double travelMinutes = 0, double km = 0, std::string mode = "car",
                           double fare = 0, bool vat = false) {
  // All school fields and a letter path are filled, so the service passes its checks unless a case
  // breaks one on purpose.
  TranslatorAccounting c{Interpreter(vat), {}};
  c.Service.Date = DateFromText("05.03.2026");
  c.Service.SchoolName = "Grundschule am Park";
  c.Service.SchoolZip = "20095";
  c.Service.SchoolCity = "Hafenort";
  c.Service.Duration = Minutes(minutes);
  c.Service.TransitDuration = Minutes(travelMinutes);
  c.Service.DistanceWithCar = Kilometres(km);
  c.Service.PublicTransit = Euro(fare);
  c.Service.TravelMode = std::move(mode);
  c.Service.ConfirmationLetterPath = "/home/dy/Bestätigung Schule.pdf";
  return c;
}

// The same claim with its kilometres marked as typed by hand.
TranslatorAccounting Manual(TranslatorAccounting c) {
  // Taking the claim by value returns a changed copy, so the helper can wrap Claim(...) inline.
  c.Service.DistanceManual = true;
  return c;
}

TEST(TranslatorService, QuarterHoursRoundUp) {
  struct Case {
    double minutes;
    std::string hours;
  } cases[] = {{0, "0,00 Std."},   {1, "0,25 Std."},   {15, "0,25 Std."},  {16, "0,50 Std."},
               {30, "0,50 Std."},  {43, "0,75 Std."},  {50, "1,00 Std."},  {200, "3,50 Std."},
               {-5, "0,00 Std."},  {-20, "-0,25 Std."}, {99999, "1666,75 Std."}};
  // Minutes become quarter hours rounded up: 1 → 0,25, 16 → 0,50, 200 → 3,50. Negative values are
  // rounded up as well: −5 → 0,00 and −20 → −0,25. 99999 minutes are 6666,6 quarters, rounded up
  // to 6667, which is 1666,75 h.
  for (const auto& c : cases) {
    TranslatorService s;
    s.Duration = Minutes(c.minutes);
    s.TransitDuration = Minutes(c.minutes);
    EXPECT_EQ(s.QuarterlyDuration().String(), c.hours) << c.minutes;
    EXPECT_EQ(s.QuarterlyTransitDuration().String(), c.hours) << c.minutes;
  }
}

TEST(TranslatorService, ThreeHourCapServiceFirst) {
  struct Case {
    double minutes, travelMinutes;
    std::string service, travel;
    bool capped;
    std::string serviceFee, travelFee;
  } cases[] = {
      {180, 0, "3,00 Std.", "0,00 Std.", false, "279,00 €", "0,00 €"},
      {200, 60, "3,00 Std.", "0,00 Std.", true, "279,00 €", "0,00 €"},
      {90, 120, "1,50 Std.", "1,50 Std.", true, "139,50 €", "69,75 €"},
      {120, 60, "2,00 Std.", "1,00 Std.", false, "186,00 €", "46,50 €"},
      {1, 0, "0,25 Std.", "0,00 Std.", false, "23,25 €", "0,00 €"},
      {0, 43, "0,00 Std.", "0,75 Std.", false, "0,00 €", "34,88 €"},
      {0, 200, "0,00 Std.", "3,00 Std.", true, "0,00 €", "139,50 €"},
      {99999, 99999, "3,00 Std.", "0,00 Std.", true, "279,00 €", "0,00 €"},
  };
  // Service and travel together are capped at three hours, with service counted first. 90 + 120
  // min is 1,50 + 2,00 h, so travel is cut to 1,50 h; 200 + 60 min leaves 3,00 h of service and no
  // travel. Fees are 93,00 €/h and 46,50 €/h, so 0,75 × 46,50 = 34,875 → 34,88 €. The capped flag
  // is set only when time was cut; exactly 3 hours is not capped.
  for (const auto& c : cases) {
    TranslatorService s = Claim(c.minutes, c.travelMinutes).Service;
    auto [service, travel, capped] = s.BilledDurations();
    EXPECT_EQ(service.String(), c.service) << c.minutes << "+" << c.travelMinutes;
    EXPECT_EQ(travel.String(), c.travel) << c.minutes << "+" << c.travelMinutes;
    EXPECT_EQ(capped, c.capped) << c.minutes << "+" << c.travelMinutes;
    EXPECT_EQ(s.BilledServiceDuration().String(), c.service);
    EXPECT_EQ(s.BilledTransitDuration().String(), c.travel);
    EXPECT_EQ(s.ServiceFee().String(), c.serviceFee);
    EXPECT_EQ(s.TravelFee().String(), c.travelFee);
  }
}

TEST(TranslatorAccounting, TravelCostsSumsAndItems) {
  struct Case {
    const char* name;
    TranslatorAccounting claim;
    std::string cost, sum, items;
    bool manualKm;
    std::string title, detail;
  } cases[] = {
      {"car 40 km, capped", Claim(90, 120, 40), "8,00 €", "217,25 €", "ho:139.50,rz:69.75,fk:8.00:40", false,
       "Fahrtkosten Nordstadt - Hafenort - Nordstadt", "40 km je 0,20 €/km"},
      {"200 + 60 min: no travel-time item", Claim(200, 60), "0,00 €", "279,00 €", "ho:279.00", false,
       "Fahrtkosten Nordstadt - Hafenort - Nordstadt", "0 km je 0,20 €/km"},
      {"0 min: no fee item", Claim(0, 60, 10), "2,00 €", "48,50 €", "rz:46.50,fk:2.00:10", false,
       "Fahrtkosten Nordstadt - Hafenort - Nordstadt", "10 km je 0,20 €/km"},
      {"transit ignores the kilometres left over", Manual(Claim(60, 60, 50, "transit", 7.8)), "7,80 €", "147,30 €",
       "ho:93.00,rz:46.50,oe:7.80", false, "Öffentliche Verkehrsmittel", ""},
      {"bike by hand", Manual(Claim(60, 30, 12, "bike")), "2,40 €", "118,65 €", "ho:93.00,rz:23.25,fk:2.40:12", true,
       "*Fahrtkosten Nordstadt - Hafenort - Nordstadt", "12 km je 0,20 €/km"},
      {"car 700 km is capped silently", Claim(60, 0, 700), "130,00 €", "223,00 €", "ho:93.00,fk:130.00:700", false,
       "Fahrtkosten Nordstadt - Hafenort - Nordstadt", "700 km je 0,20 €/km"},
      {"the empty mode is the car", Claim(60, 0, 30, "", 9), "6,00 €", "99,00 €", "ho:93.00,fk:6.00:30", false,
       "Fahrtkosten Nordstadt - Hafenort - Nordstadt", "30 km je 0,20 €/km"},
      {"manual needs kilometres", Manual(Claim(60)), "0,00 €", "93,00 €", "ho:93.00", false,
       "Fahrtkosten Nordstadt - Hafenort - Nordstadt", "0 km je 0,20 €/km"},
  };
  // Car and bike pay 0,20 €/km; the car is capped at 130,00 € while its detail line keeps 700 km.
  // Transit pays the fare and ignores leftover kilometres, which also keeps a manual flag from
  // counting. An empty mode means car, so its fare is ignored. The ho and rz items appear only
  // when their fee is above zero.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.claim.Service.TravelCostAmount().String(), c.cost);
    EXPECT_EQ(c.claim.Sum().String(), c.sum);
    EXPECT_EQ(Items(c.claim), c.items);
    EXPECT_EQ(c.claim.ManualKm(), c.manualKm);
    EXPECT_EQ(c.claim.TravelCostTitle(), c.title);
    EXPECT_EQ(c.claim.TravelCostDetail(), c.detail);
  }
  // The bicycle item carries the stored manual flag; the fare keeps its own decimals and unit.
  auto bike = Manual(Claim(60, 30, 12, "bike")).Positions();
  EXPECT_TRUE(bike.back().Manual);
  EXPECT_EQ(bike.back().Km, 12);
  // The fare amount keeps a precision of two decimals.
  EXPECT_EQ(Claim(0, 0, 0, "transit", 7.8).Service.TravelCostAmount().Prec, 2);
}

TEST(TranslatorAccounting, VATAndFixedLabels) {
  TranslatorAccounting c = Claim(90, 120, 40, "car", 0, true);
  // 217,25 × 0,19 = 41,2775 → 41,28 €, giving a total of 258,53 €. The service rate label prints
  // 93 as "93,-", but the travel rate keeps its cents.
  EXPECT_EQ(c.Sum().String(), "217,25 €");
  EXPECT_EQ(c.VAT().String(), "41,28 €");
  EXPECT_EQ(c.Total().String(), "258,53 €");
  EXPECT_EQ(Claim(60).VAT().String(), "0,00 €");
  EXPECT_EQ(c.VATPercent(), 19);
  EXPECT_EQ(c.ServiceRateLabel(), "93,-");
  EXPECT_EQ(c.TravelRateLabel(), "46,50");
  EXPECT_EQ(c.Route(), "Nordstadt - Hafenort - Nordstadt");
  EXPECT_EQ(c.Service.DateFormat(), "05.03.2026");
}

TEST(TranslatorAccounting, InvoiceNumberTaxIDAndPayload) {
  TranslatorAccounting c = Claim(90, 120, 40);
  c.Service.Date = DateFromText("05.03.2025");
  auto p = c.Payload();
  // Without a typed invoice number, the service date in year-month-day form serves as the number.
  EXPECT_EQ(p.Number, "2025-03-05");
  EXPECT_EQ(p.InvoiceNumber, "2025-03-05");
  EXPECT_EQ(p.ItemName, "Honorar für Dolmetsch-Einsatz an Grundschule am Park");
  EXPECT_EQ(p.Sum, "217,25 €");
  EXPECT_EQ(p.Items, "ho:139.50,rz:69.75,fk:8.00:40");
  EXPECT_EQ(p.TaxID, "12/345/67890");
  EXPECT_FALSE(p.VatLiable);
  EXPECT_FALSE(p.ManualKm);

  // A typed number replaces the date. Clearing the tax number falls back to the fixed VAT ID, and
  // VatLiable and ManualKm follow the user's and the service's flags.
  c.Service.InvoiceNumber = "R-17";
  c.Service.DistanceManual = true;
  c.User.TaxNumber.clear();
  c.User.VAT = true;
  p = c.Payload();
  EXPECT_EQ(p.Number, "R-17");
  EXPECT_EQ(p.InvoiceNumber, "R-17");
  EXPECT_EQ(c.getTaxID(), "DE999999999");
  EXPECT_EQ(p.TaxID, "DE999999999");
  EXPECT_TRUE(p.VatLiable);
  EXPECT_TRUE(p.ManualKm);

  // Typed exactly, blanks included; only blanks count as no number.
  c.Service.InvoiceNumber = " \t\n";
  // A number of only blanks counts as none; any other number is kept exactly, surrounding blanks
  // included, through to the JSON "in" field.
  EXPECT_EQ(c.getInvoiceNumber(), "2025-03-05");
  EXPECT_EQ(c.PDFData().InvoiceNumber, "2025-03-05");
  c.Service.InvoiceNumber = " R 18 ";
  EXPECT_EQ(c.getInvoiceNumber(), " R 18 ");

  auto qr = c.QRCodeText();
  ASSERT_TRUE(qr);
  EXPECT_EQ(qr->front(), '#');
  EXPECT_NE(qr->find("Dolmetsch-Einsatz"), std::string::npos);
  auto json = c.fullJSON();
  ASSERT_TRUE(json);
  EXPECT_NE(json->find("\"in\":\" R 18 \""), std::string::npos) << *json;
}

TEST(TranslatorService, ChecksInOrder) {
  // With this pin, 12.03.2026 passes the 48-hour check and 13.03.2026 fails. The order is: letter
  // path, future, past (a default date fails here too), school name, zip, city, duration, travel
  // duration, distance, fare. A letter path of blanks counts as missing, while a school name of
  // blanks and a duration of zero both pass.
  core::PinnedClock pin(SampleNow());
  // Each step breaks its own check and every later one, so the order shows.
  claimstest::ExpectChecks<TranslatorService>(Claim(60, 30, 10).Service, {
      {"", [](TranslatorService&) {}},
      {"Bitte wählen Sie das Bestätigungsschreiben der Schule als Datei aus.",
       [](TranslatorService& s) {
         s.ConfirmationLetterPath = " \t ";
         s.Date = DateFromText("13.03.2026");
       }},
      {"Das Veranstaltungsdatum darf höchstens 48 Stunden in der Zukunft liegen.",
       [](TranslatorService& s) {
         s.Date = DateFromText("13.03.2026");
         s.SchoolName.clear();
       }},
      {"", [](TranslatorService& s) { s.Date = DateFromText("12.03.2026"); }},
      {"Das Veranstaltungsdatum darf höchstens 6 Monate in der Vergangenheit liegen.",
       [](TranslatorService& s) {
         s.Date = DateFromText("01.01.2000");
         s.SchoolName.clear();
       }},
      {"Das Veranstaltungsdatum darf höchstens 6 Monate in der Vergangenheit liegen.",
       [](TranslatorService& s) { s.Date = Date{}; }},
      {"Bitte geben Sie den Namen der Schule an.",
       [](TranslatorService& s) {
         s.SchoolName.clear();
         s.SchoolZip.clear();
       }},
      {"", [](TranslatorService& s) { s.SchoolName = "   "; }},
      {"Bitte geben Sie die PLZ der Schule an.",
       [](TranslatorService& s) {
         s.SchoolZip.clear();
         s.SchoolCity.clear();
       }},
      {"Bitte geben Sie den Ort der Schule an.",
       [](TranslatorService& s) {
         s.SchoolCity.clear();
         s.Duration = Minutes(-5);
       }},
      {"Die Dauer des Einsatzes darf nicht negativ sein.",
       [](TranslatorService& s) {
         s.Duration = Minutes(-5);
         s.TransitDuration = Minutes(-1);
       }},
      {"", [](TranslatorService& s) { s.Duration = Minutes(0); }},
      {"Die Dauer von An- und Abreise darf nicht negativ sein.",
       [](TranslatorService& s) {
         s.TransitDuration = Minutes(-1);
         s.DistanceWithCar = Kilometres(-1);
       }},
      {"Die Fahrtstrecke darf nicht negativ sein.",
       [](TranslatorService& s) {
         s.DistanceWithCar = Kilometres(-1);
         s.PublicTransit = Euro(-1);
       }},
      {"Die Kosten für öffentliche Verkehrsmittel dürfen nicht negativ sein.",
       [](TranslatorService& s) { s.PublicTransit = Euro(-0.01); }},
  });
}

TEST(TravelModeFromLabel, LabelsToKeys) {
  // The registries are reset before the labels are mapped. An empty or unknown label falls back to
  // "car".
  core::initRegistries();
  struct Case {
    std::string label, key;
  } cases[] = {{"Anreise mit eigenem PKW", "car"},
               {"Anreise mit öffentlichen Verkehrsmitteln", "transit"},
               {"Anreise mit Fahrrad", "bike"},
               {"", "car"},
               {"Zu Fuß", "car"}};
  for (const auto& c : cases) EXPECT_EQ(travelModeFromLabel(c.label), c.key) << c.label;
}

TEST(TranslatorAccounting, CostRows) {
  // Rows stay even at zero. A transit claim shows the title alone with no kilometre line, and
  // manual kilometres prefix the route with "*". Without VAT the sum is 162,75 + 58,125 + 8,00 =
  // 228,875 → 228,88 €.
  const std::string route = "Fahrtkosten Nordstadt - Hafenort - Nordstadt";
  struct Case {
    const char* name;
    TranslatorAccounting claim;
    std::vector<pdf::CostRow> want;
  } cases[] = {
      {"without VAT: four rows",
       Claim(105, 75, 40),
       {{"Honorar\n1,75 Std. je 93,- €", "162,75 €", false},
        {"Anfahrt\n1,25 Std. je 46,50 €", "58,13 €", false},  // 58,125: the rows add up to the sum
        {route + "\n40 km je 0,20 €/km", "8,00 €", false},
        {"Summe:", "228,88 €", true}}},
      {"with VAT: six rows",
       Claim(90, 120, 40, "car", 0, true),
       {{"Honorar\n1,50 Std. je 93,- €", "139,50 €", false},
        {"Anfahrt\n1,50 Std. je 46,50 €", "69,75 €", false},
        {route + "\n40 km je 0,20 €/km", "8,00 €", false},
        {"Summe (netto):", "217,25 €", true},
        {"zzgl. 19% MwSt.", "41,28 €", false},
        {"Summe (brutto):", "258,53 €", true}}},
      {"transit: the title alone",
       Claim(60, 60, 50, "transit", 7.8),
       {{"Honorar\n1,00 Std. je 93,- €", "93,00 €", false},
        {"Anfahrt\n1,00 Std. je 46,50 €", "46,50 €", false},
        {"Öffentliche Verkehrsmittel", "7,80 €", false},
        {"Summe:", "147,30 €", true}}},
      {"without travel: every row stays",
       Claim(60),
       {{"Honorar\n1,00 Std. je 93,- €", "93,00 €", false},
        {"Anfahrt\n0,00 Std. je 46,50 €", "0,00 €", false},
        {route + "\n0 km je 0,20 €/km", "0,00 €", false},
        {"Summe:", "93,00 €", true}}},
      {"kilometres by hand",
       Manual(Claim(60, 0, 57)),
       {{"Honorar\n1,00 Std. je 93,- €", "93,00 €", false},
        {"Anfahrt\n0,00 Std. je 46,50 €", "0,00 €", false},
        {"*" + route + "\n57 km je 0,20 €/km", "11,40 €", false},
        {"Summe:", "104,40 €", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRows(c.claim.CostRows(), c.want);
  }
}

TEST(TranslatorAccounting, PDFData) {
  core::initRegistries();
  TranslatorAccounting c = Claim(90, 120, 40);
  c.Service.DistanceManual = true;
  c.Service.Remarks = "Elterngespräch\nmit Nachgespräch";
  c.User.TaxNumber.clear();
  // The invoice number falls back to the date, the confirmation letter is the only attachment, and
  // a claim without VAT has four rows.
  pdf::TranslatorPDFData d = c.PDFData();
  EXPECT_EQ(d.Contact, "Daniel Dolmetsch");
  EXPECT_EQ(d.SchoolName, "Grundschule am Park");
  EXPECT_EQ(d.Date, "05.03.2026");
  EXPECT_EQ(d.InvoiceNumber, "2026-03-05");
  EXPECT_EQ(d.Purpose, "");
  EXPECT_EQ(d.Name, "Dilara Yıldız");
  EXPECT_EQ(d.Address, "Lindenweg 5, 54321 Nordstadt");
  EXPECT_EQ(d.IBAN, c.User.IBAN.String());
  EXPECT_EQ(d.TaxNumber, "") << "printed as stored, no substitute";
  EXPECT_TRUE(d.ManualKm);
  ASSERT_EQ(d.Attachments.size(), 1u);
  EXPECT_EQ(d.Attachments[0].Description, "Bestätigungsschreiben der Schule");
  EXPECT_EQ(d.Remarks, "Elterngespräch\nmit Nachgespräch");
  EXPECT_EQ(d.Rows.size(), 4u);
}

TEST(TranslatorAccounting, ContactFromTheServiceTable) {
  core::initRegistries();
  // Without a registry entry the default contact applies; an entry under "dolmetscher" replaces
  // it.
  EXPECT_EQ(Claim(60).HonorarContact().Name, "Daniel Dolmetsch");
  core::registries().serviceContacts["dolmetscher"] = {"Darius Sprachbrück", "darius@orbek-institut.example"};
  EXPECT_EQ(Claim(60).HonorarContact().Email, "darius@orbek-institut.example");
  // A nameless entry gives way to the default contact, name and address together.
  core::registries().serviceContacts["dolmetscher"] = {"", "niemand@orbek-institut.example"};
  core::Contact contact = Claim(60).HonorarContact();
  EXPECT_EQ(contact.Name, core::defaultContact().Name);
  EXPECT_EQ(contact.Email, core::defaultContact().Email);
  // Reset again so the contact edits stay inside this test.
  core::initRegistries();
}

TEST(TranslatorAccounting, SaveDocument) {
  core::initRegistries();
  // The pinned day appears in the default file name.
  core::PinnedClock pin(SampleNow());
  TranslatorAccounting c = Claim(90, 120, 40);
  c.Service.Remarks = "Bitte an die Schulleitung weiterleiten.";
  // Blanks, umlauts, quotes and a leading "-": handed on exactly as chosen.
  c.Service.ConfirmationLetterPath = "/tmp/-Bestätigung 'Schule' \"Park\".pdf";
  ClaimDocument d = c.SaveDocument();
  EXPECT_EQ(d.PanelTitle, "Honorarabrechnung speichern");
  EXPECT_EQ(d.FileStem, "Honorarabrechnung");
  EXPECT_EQ(DefaultFileName(d.FileStem, "pdf"), "Honorarabrechnung-2026-03-10.pdf");
  EXPECT_EQ(d.TemplateKind, "dolmetscher");
  EXPECT_EQ(d.DocumentName, "Honorarabrechnung");
  EXPECT_EQ(d.ContactName, "Daniel Dolmetsch");
  EXPECT_EQ(d.MailSubject, "Honorarabrechnung 2026-03-05");
  EXPECT_NE(d.MailBody.find("meine Honorarabrechnung"), std::string::npos) << d.MailBody;
  EXPECT_NE(d.MailBody.find("Dilara Yıldız"), std::string::npos) << d.MailBody;
  EXPECT_NE(d.MailBody.find("Bitte an die Schulleitung weiterleiten."), std::string::npos) << d.MailBody;
  // The letter path is passed on unchanged as an extra file.
  EXPECT_EQ(d.ExtraFiles, std::vector<std::string>{"/tmp/-Bestätigung 'Schule' \"Park\".pdf"});
  EXPECT_FALSE(d.Check) << "nothing is checked again in the save dialog";
  c.Service.InvoiceNumber = "R-17";
  // The mail subject uses the typed invoice number, and the date only when none is typed.
  EXPECT_EQ(c.SaveDocument().MailSubject, "Honorarabrechnung R-17");
}

// The documents on disk: the PDF reads back with the rows, the XML beside it is a UBL invoice,
// the ODT carries the template's texts; the letter follows the documents in both lists.
class TranslatorDocuments : public ::testing::Test {
 protected:
  void SetUp() override { core::initRegistries(); }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing during teardown.
    fs::remove_all(dir, ec);
  }
  TranslatorAccounting claim() {
    TranslatorAccounting c = Claim(90, 120, 40);
    c.Service.DistanceManual = true;
    // The letter path points into the temporary directory; the writers list it after the
    // documents.
    c.Service.ConfirmationLetterPath = (dir / "Bestätigung.pdf").string();
    c.Service.Remarks = "Elterngespräch";
    return c;
  }
  core::PinnedClock pin{SampleNow()};
  // Each test gets its own directory, created when the fixture is constructed.
  fs::path dir = testutil::TempDir("translator-documents");
};

TEST_F(TranslatorDocuments, PDFAndXML) {
  TranslatorAccounting c = claim();
  auto files = WriteDocuments(c.SaveDocument(), (dir / "Honorarabrechnung.pdf").string(), true);
  ASSERT_TRUE(files) << files.error().message();
  std::vector<std::string> want{(dir / "Honorarabrechnung.pdf").string(), (dir / "Honorarabrechnung.xml").string(),
                                c.Service.ConfirmationLetterPath};
  // PDF mode lists the PDF, the XML beside it, and then the letter path.
  EXPECT_EQ(*files, want);
  testutil::ExpectContains(pdftest::PDFText(want[0]),
                           {"Honorarkostenabrechnung", "für den Einsatz als Dolmetscher", "Daniel Dolmetsch",
                            "Grundschule am Park, am 05.03.2026", "1,50 Std. je 93,- €", "139,50 €",
                            "1,50 Std. je 46,50 €", "69,75 €", "*Fahrtkosten Nordstadt - Hafenort - Nordstadt",
                            "40 km je 0,20 €/km", "8,00 €", "Summe:", "217,25 €", "Bestätigungsschreiben der Schule",
                            "Elterngespräch"});
  // The QR code on page 1 must decode to exactly the claim's QR text.
  EXPECT_EQ(pdftest::DecodeQR(want[0], 1), *c.QRCodeText());
  EXPECT_EQ(testutil::ValidateUBLInvoice(want[1]), "");
  std::string xml = testutil::ReadFile(want[1]);
  EXPECT_NE(xml.find("<cbc:ID>2026-03-05</cbc:ID>"), std::string::npos) << "the date stands in for the invoice number";
}

TEST_F(TranslatorDocuments, ODT) {
  TranslatorAccounting c = claim();
  // Turning VAT on makes the ODT show the net, VAT and gross rows checked below.
  c.User.VAT = true;
  auto files = WriteDocuments(c.SaveDocument(), (dir / "Honorarabrechnung.odt").string(), false);
  ASSERT_TRUE(files) << files.error().message();
  std::vector<std::string> want{(dir / "Honorarabrechnung.odt").string(), c.Service.ConfirmationLetterPath};
  // ODT mode writes no XML, so the letter directly follows the document.
  EXPECT_EQ(*files, want);
  auto content = testutil::ODTContent(want[0]);
  ASSERT_TRUE(content) << content.error();
  testutil::ExpectContains(*content, {"Daniel Dolmetsch", "Grundschule am Park", "05.03.2026", "2026-03-05", "1,50 Std.",
                                      "93,-", "46,50", "139,50 €", "69,75 €",
                                      "*Fahrtkosten Nordstadt - Hafenort - Nordstadt", "40 km je 0,20 €/km", "8,00 €",
                                      "Summe (netto)", "217,25 €", "zzgl. 19% MwSt.", "41,28 €", "258,53 €",
                                      "Kilometerangabe manuell erfasst", "Elterngespräch", "Dilara Yıldız"});
  EXPECT_EQ(content->find("{{"), std::string::npos) << "every placeholder is filled";
}

}  // namespace
}  // namespace claims
