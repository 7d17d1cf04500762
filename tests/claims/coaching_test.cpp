/*
 * Tests the coaching claim from its inputs through to the files a user gets. Fee, travel refund,
 * VAT, the items string, the invoice number, the payload, checks, cost rows, PDF data, the contact
 * and the save document are each read off a claim built by Claim. The contact comes from the
 * global registries, which core::initRegistries resets; tests that change or read them reset
 * before and after. core::PinnedClock fixes "now" for the date checks and the dated file names.
 */
#include "claims/coaching.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "claim_test_helpers.h"
#include "core/clock.h"
#include "core/registries.h"
#include "mailer/texts.h"
#include "support/pdf_tools.h"
#include "support/testutil.h"

namespace claims {
namespace {

namespace fs = std::filesystem;
using claimstest::ExpectRows;
using claimstest::Items;
using testsupport::SampleNow;

// Every claim here is the claimant from Bonn with order A-17 at a school in Köln on 05.03.2026, so
// routes read "Bonn - Köln - Bonn".
CoachingAccounting Claim(double minutes, double km = 0, double transit = 0, bool vat = false) {
  return claimstest::CoachingClaim(minutes, km, transit, vat);
}

// Each started quarter hour counts whole: 1 minute gives 0,25 h and 20 €, 16 minutes 0,50 h, 61
// minutes 1,25 h and 100 €. Zero minutes gives no "ho" item, so the items string is empty.
TEST(CoachingService, QuarterHoursAtEightyEuros) {
  struct Case {
    double minutes;
    std::string hours, fee, items;
  } cases[] = {
      {0, "0,00 Std.", "0,00 €", ""},           {1, "0,25 Std.", "20,00 €", "ho:20.00"},
      {15, "0,25 Std.", "20,00 €", "ho:20.00"}, {16, "0,50 Std.", "40,00 €", "ho:40.00"},
      {45, "0,75 Std.", "60,00 €", "ho:60.00"}, {60, "1,00 Std.", "80,00 €", "ho:80.00"},
      {61, "1,25 Std.", "100,00 €", "ho:100.00"},
  };
  for (const auto& c : cases) {
    CoachingAccounting claim = Claim(c.minutes);
    EXPECT_EQ(claim.Service.QuarterlyDuration().String(), c.hours) << c.minutes;
    EXPECT_EQ(claim.Service.ServiceFee().String(), c.fee) << c.minutes;
    EXPECT_EQ(Items(claim), c.items) << c.minutes;
  }
  // Every kind is paid alike.
  for (const std::string& type : kCoachingTypes) {
    // 90 minutes are 1,50 h, times 80 € gives 120 €, whatever the type.
    CoachingAccounting claim = Claim(90);
    claim.Service.Type = type;
    EXPECT_EQ(claim.Service.ServiceFee().String(), "120,00 €") << type;
  }
}

// The car part is 0,20 €/km capped at 130 €. 700 km would give 140 €, so it is capped to 130 €,
// and transit 12,50 € adds on top for 142,50 €. The km count is written after the amount
// ("fk:142.50:700") only where km is nonzero ("fk:8.40"). ManualKm and the star need both the
// manual flag and some km: "transit only" is manual but has 0 km, so neither shows. VAT is 19% of
// 100 €.
TEST(CoachingAccounting, TravelSumsAndItems) {
  struct Case {
    const char* name;
    double minutes, km, transit;
    bool vat, manual;
    std::string refund, sum, vatText, total, items;
    bool manualKm;
  } cases[] = {
      {"car capped, transit on top", 0, 700, 12.5, false, false, "142,50 €", "142,50 €", "0,00 €", "142,50 €",
       "fk:142.50:700", false},
      {"transit only", 0, 0, 8.4, false, true, "8,40 €", "8,40 €", "0,00 €", "8,40 €", "fk:8.40", false},
      {"fee and car, manual", 60, 48, 0, false, true, "9,60 €", "89,60 €", "0,00 €", "89,60 €",
       "ho:80.00,fk:9.60:48", true},
      {"VAT on 100 €", 75, 0, 0, true, false, "0,00 €", "100,00 €", "19,00 €", "119,00 €", "ho:100.00", false},
      {"no VAT on 100 €", 75, 0, 0, false, false, "0,00 €", "100,00 €", "0,00 €", "100,00 €", "ho:100.00", false},
      {"nothing", 0, 0, 0, false, false, "0,00 €", "0,00 €", "0,00 €", "0,00 €", "", false},
  };
  for (const auto& c : cases) {
    CoachingAccounting claim = Claim(c.minutes, c.km, c.transit, c.vat);
    claim.Service.DistanceManual = c.manual;
    EXPECT_EQ(claim.Service.TravelRefund().String(), c.refund) << c.name;
    EXPECT_EQ(claim.Sum().String(), c.sum) << c.name;
    EXPECT_EQ(claim.VAT().String(), c.vatText) << c.name;
    EXPECT_EQ(claim.Total().String(), c.total) << c.name;
    EXPECT_EQ(Items(claim), c.items) << c.name;
    EXPECT_EQ(claim.ManualKm(), c.manualKm) << c.name;
    EXPECT_EQ(claim.KmMarker(), c.manualKm ? "*" : "") << c.name;
  }
  // The items keep the travel item's own manual flag; there is never an "oe" item.
  CoachingAccounting car = Claim(0, 700, 12.5);
  car.Service.DistanceManual = true;
  ASSERT_EQ(car.Positions().size(), 1u);
  EXPECT_EQ(car.Positions()[0].Km, 700);
  EXPECT_TRUE(car.Positions()[0].Manual);
  EXPECT_EQ(car.Positions()[0].Amount, 142.5);
}

// The route uses HomeCity and SchoolCity, not the zip. RemarksLines trims each line and drops the
// trailing empty one, but keeps an empty line between two others.
TEST(CoachingAccounting, FixedLabelsAndRoute) {
  CoachingAccounting c = Claim(60);
  EXPECT_EQ(c.ServiceRateLabel(), "80,-");
  EXPECT_EQ(c.KmRateLabel(), "0,20");
  EXPECT_EQ(c.VATPercent(), 19);
  EXPECT_EQ(c.Route(), "Bonn - Köln - Bonn");
  EXPECT_EQ(c.Service.DateFormat(), "05.03.2026");
  c.Service.Remarks = "  erste\n\nzweite \n";
  EXPECT_EQ(c.RemarksLines(), (std::vector<std::string>{"erste", "", "zweite"}));
}

// The number is InvoiceNumber if given, else Number if given, else the service date in ISO form.
// getInvoiceNumber, both payload fields and the PDF data carry the same value.
TEST(CoachingAccounting, InvoiceNumberFallbacks) {
  struct Case {
    std::string invoice, number, want;
  } cases[] = {
      {"RE-2026-3", "A-17", "RE-2026-3"},
      {"", "A-17", "A-17"},
      {"", "", "2026-03-05"},
      {" RE-3 ", "A-17", " RE-3 "},  // as stored, not trimmed
      // A number of only blanks is not given: it would leave the PDF without a number and the
      // e-invoice refused.
      {" ", "A-17", "A-17"},
      {"\t\n", "  ", "2026-03-05"},
  };
  for (const auto& c : cases) {
    CoachingAccounting claim = Claim(60);
    claim.Service.InvoiceNumber = c.invoice;
    claim.Service.Number = c.number;
    EXPECT_EQ(claim.getInvoiceNumber(), c.want);
    auto p = claim.Payload();
    EXPECT_EQ(p.Number, c.want);
    EXPECT_EQ(p.InvoiceNumber, c.want);
    EXPECT_EQ(claim.PDFData().InvoiceNumber, c.want);
  }
}

// The sum is 80 € fee plus 48 km × 0,20 € = 9,60 €, giving 89,60 €. The JSON must list "it", then
// "pr", then "li" in that order. The QR text starts with '#'.
TEST(CoachingAccounting, PayloadValues) {
  CoachingAccounting c = Claim(60, 48);
  c.Service.DistanceManual = true;
  auto p = c.Payload();
  EXPECT_EQ(p.ItemName, "Honorar fuer Supervision (Gruppensitzung, Führungskraft) Auftrag A-17");
  EXPECT_EQ(p.PaymentReference, "A-17");
  EXPECT_EQ(p.Sum, "89,60 €");
  EXPECT_EQ(p.Items, "ho:80.00,fk:9.60:48");
  EXPECT_TRUE(p.ManualKm);
  EXPECT_TRUE(p.VatLiable == false);
  auto json = c.fullJSON();
  ASSERT_TRUE(json) << json.error().message();
  auto it = json->find("\"it\":"), pr = json->find("\"pr\":\"A-17\""), li = json->find("\"li\":");
  ASSERT_NE(pr, std::string::npos) << *json;
  EXPECT_LT(it, pr);
  EXPECT_LT(pr, li);
  auto qr = c.QRCodeText();
  ASSERT_TRUE(qr);
  EXPECT_EQ(qr->front(), '#');

  // Without an order number "pr" is left out; the date stands in as the reference.
  c.Service.Number.clear();
  json = c.fullJSON();
  ASSERT_TRUE(json);
  EXPECT_EQ(json->find("\"pr\""), std::string::npos) << *json;
  EXPECT_NE(json->find("\"nu\":\"2026-03-05\""), std::string::npos) << *json;
}

// The clock is pinned to the sample now, whose local date is 10.03.2026 as the file names in
// SaveDocument show. So 12.03 lies within 48 hours and passes, and 13.03 fails. Blank school names
// pass, but an order number of blanks and tabs fails like an empty one. The last case shows that
// zero duration, an empty InvoiceNumber and remarks are not checked.
TEST(CoachingService, ChecksInOrder) {
  core::PinnedClock pin(SampleNow());
  // Each case breaks its own check and a later one, so the order shows.
  claimstest::ExpectChecks<CoachingService>(Claim(60).Service, {
      {"", [](CoachingService&) {}},
      {"Das Veranstaltungsdatum darf höchstens 48 Stunden in der Zukunft liegen.",
       [](CoachingService& s) { s.Date = DateFromText("13.03.2026"); s.SchoolName.clear(); }},
      {"", [](CoachingService& s) { s.Date = DateFromText("12.03.2026"); }},
      {"Das Veranstaltungsdatum darf höchstens 6 Monate in der Vergangenheit liegen.",
       [](CoachingService& s) { s.Date = DateFromText("01.01.2000"); s.SchoolName.clear(); }},
      {"Bitte geben Sie den Namen der Schule an.", [](CoachingService& s) { s.SchoolName.clear(); s.SchoolZip.clear(); }},
      {"", [](CoachingService& s) { s.SchoolName = "   "; }},  // not trimmed here
      {"Bitte geben Sie die PLZ der Schule an.", [](CoachingService& s) { s.SchoolZip.clear(); s.SchoolCity.clear(); }},
      {"Bitte geben Sie den Ort der Schule an.", [](CoachingService& s) { s.SchoolCity.clear(); s.Number.clear(); }},
      {"Bitte geben Sie die Auftragsnummer an.", [](CoachingService& s) { s.Number.clear(); s.Type.clear(); }},
      {"Bitte geben Sie die Auftragsnummer an.", [](CoachingService& s) { s.Number = " \t "; s.Type.clear(); }},
      {"Bitte wählen Sie die Art der Veranstaltung.", [](CoachingService& s) { s.Type.clear(); s.Setting.clear(); }},
      {"Bitte wählen Sie das Format der Veranstaltung.",
       [](CoachingService& s) { s.Setting.clear(); s.Client.clear(); }},
      {"Bitte wählen Sie die Zielgruppe der Veranstaltung.",
       [](CoachingService& s) { s.Client.clear(); s.Duration = Minutes(-1); }},
      {"Die Dauer des Einsatzes darf nicht negativ sein.",
       [](CoachingService& s) { s.Duration = Minutes(-1); s.DistanceWithCar = Kilometres(-1); }},
      {"Die Fahrtstrecke darf nicht negativ sein.",
       [](CoachingService& s) { s.DistanceWithCar = Kilometres(-1); s.PublicTransit = Euro(-1); }},
      {"Die ÖPNV-Kosten dürfen nicht negativ sein.", [](CoachingService& s) { s.PublicTransit = Euro(-0.01); }},
      {"", [](CoachingService& s) { s.Duration = Minutes(0); s.InvoiceNumber.clear(); s.Remarks = "x"; }},
  });
}

TEST(CoachingAccounting, CostRows) {
  // Takes the claim by value, so each case gets its own manual copy.
  auto manual = [](CoachingAccounting c) {
    c.Service.DistanceManual = true;
    return c;
  };
  // The fee row is always there, even at 0 €. The travel row appears when transit or km is
  // nonzero, and gets a leading '*' when km are manual. With VAT there are three sum rows: 120 € +
  // 9,60 € = 129,60 € net; 19% of that is 24,624, rounded to 24,62 €; gross is 154,22 €. Without
  // VAT there is one bold "Summe:" row.
  struct Case {
    const char* name;
    CoachingAccounting claim;
    std::vector<pdf::CostRow> want;
  } cases[] = {
      {"0 minutes, no travel", Claim(0), {{"Honorar\n0,00 Std. je 80,- €", "0,00 €", false}, {"Summe:", "0,00 €", true}}},
      {"public transport only",
       Claim(0, 0, 8.4),
       {{"Honorar\n0,00 Std. je 80,- €", "0,00 €", false},
        {"Fahrtkosten Bonn - Köln - Bonn\n0 km je 0,20 €/km", "8,40 €", false},
        {"Summe:", "8,40 €", true}}},
      {"manual km with VAT",
       manual(Claim(90, 48, 0, true)),
       {{"Honorar\n1,50 Std. je 80,- €", "120,00 €", false},
        {"*Fahrtkosten Bonn - Köln - Bonn\n48 km je 0,20 €/km", "9,60 €", false},
        {"Summe (netto):", "129,60 €", true},
        {"zzgl. 19% MwSt.", "24,62 €", false},
        {"Summe (brutto):", "154,22 €", true}}},
      {"capped car plus transit",
       Claim(0, 700, 12.5),
       {{"Honorar\n0,00 Std. je 80,- €", "0,00 €", false},
        {"Fahrtkosten Bonn - Köln - Bonn\n700 km je 0,20 €/km", "142,50 €", false},
        {"Summe:", "142,50 €", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRows(c.claim.CostRows(), c.want);
  }
}

TEST(CoachingAccounting, PDFData) {
  // Contact is looked up in the registries, so they are reset to their built-in state first.
  core::initRegistries();
  CoachingAccounting c = Claim(60, 48);
  c.Service.DistanceManual = true;
  c.Service.Remarks = "Zwei Sitzungen.";
  pdf::CoachingPDFData d = c.PDFData();
  EXPECT_EQ(d.Contact, core::namedContact("coaching").Name);
  EXPECT_FALSE(d.Contact.empty());
  EXPECT_EQ(d.SchoolName, "Gesamtschule Beuel");
  EXPECT_EQ(d.Date, "05.03.2026");
  EXPECT_EQ(d.InvoiceNumber, "A-17");
  // The purpose is the invoice number, here the order number A-17, since InvoiceNumber is empty in
  // Claim.
  EXPECT_EQ(d.Purpose, "A-17");
  EXPECT_EQ(d.Name, "Erika Musterfrau");
  EXPECT_EQ(d.Address, "Lindenweg 5, 54321 Bonn");
  EXPECT_EQ(d.IBAN, c.User.IBAN.String());
  EXPECT_EQ(d.TaxNumber, "12/345/67890");
  EXPECT_TRUE(d.ManualKm);
  EXPECT_TRUE(d.Attachments.empty());
  EXPECT_EQ(d.Remarks, "Zwei Sitzungen.");

  // With a custom account holder, that name replaces the claimant's on the name line.
  c.User.UseCustomAccountHolder = true;
  c.User.AccountHolder = "Coaching GmbH";
  EXPECT_EQ(c.PDFData().Name, "Coaching GmbH");
}

// Each case resets the registries and then lets setup change the global serviceContacts table. An
// entry with a name wins over the built-in coaching contact. An entry without a name falls back to
// defaultContact, not to the built-in coaching one.
TEST(CoachingAccounting, ContactFromTheServiceTable) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::string want;
  } cases[] = {
      {"built in", [] {}, core::namedContact("coaching").Name},
      {"table entry", [] { core::registries().serviceContacts["coaching"] = {"Carla Coaching", "carla@orbek.example"}; },
       "Carla Coaching"},
      {"entry without name",
       [] { core::registries().serviceContacts["coaching"] = {"", "x@orbek.example"}; }, core::defaultContact().Name},
  };
  for (const auto& c : cases) {
    core::initRegistries();
    c.setup();
    CoachingAccounting claim = Claim(60);
    EXPECT_EQ(claim.HonorarContact().Name, c.want) << c.name;
    EXPECT_EQ(claim.SaveDocument().ContactName, c.want) << c.name;
    EXPECT_EQ(TemplateRecord(claim).Has("HonorarContact.Name"), true);
  }
  // Leaves the registries built-in for the tests that follow, since the last case changed them.
  core::initRegistries();
}

// The file stem is the service type followed by "abrechnung". The date comes from the pinned
// clock.
TEST(CoachingAccounting, SaveDocument) {
  core::PinnedClock pin(SampleNow());
  CoachingAccounting c = Claim(60);
  c.Service.Type = "Dreieckscoaching";
  c.Service.Remarks = "Anreise am Vortag.";
  ClaimDocument d = c.SaveDocument();
  EXPECT_EQ(d.PanelTitle, "Honorarabrechnung speichern");
  EXPECT_EQ(DefaultFileName(d.FileStem, "pdf"), "Dreieckscoachingabrechnung-2026-03-10.pdf");
  EXPECT_EQ(DefaultFileName(d.FileStem, "odt"), "Dreieckscoachingabrechnung-2026-03-10.odt");
  EXPECT_EQ(d.TemplateKind, "coaching");
  EXPECT_EQ(d.DocumentName, "Honorarabrechnung");
  EXPECT_FALSE(d.Check);
  EXPECT_FALSE(d.Prepare);
  EXPECT_TRUE(d.ExtraFiles.empty());
  EXPECT_EQ(d.MailSubject, mailer::invoiceMailSubject("Honorarabrechnung", "A-17"));
  EXPECT_EQ(d.MailBody, mailer::invoiceEmailBody("meine Honorarabrechnung", "Erika Musterfrau", "Anreise am Vortag."));
  EXPECT_EQ(d.User.LastName, "Musterfrau");
}

// The fields of the coaching documents, read back from what a user gets.
class CoachingDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    core::initRegistries();
    dir = testutil::TempDir("coaching-documents");
  }
  void TearDown() override {
    fs::remove_all(dir);
    core::initRegistries();
  }
  // Pinned for the whole fixture's lifetime, so dated output stays fixed in every test.
  core::PinnedClock pin{SampleNow()};
  fs::path dir;
};

TEST_F(CoachingDocuments, PDFNamesTheClaimantAndEnclosesNothing) {
  CoachingAccounting c = Claim(90, 48);
  c.Service.DistanceManual = true;
  c.User.UseCustomAccountHolder = true;
  c.User.AccountHolder = "Coaching GmbH";
  // A path without ".pdf" gets ".xml" appended whole.
  std::string path = (dir / "Supervisionabrechnung").string();
  // true writes the PDF and an XRechnung beside it, so two paths come back.
  auto files = WriteDocuments(c.SaveDocument(), path, true);
  ASSERT_TRUE(files) << files.error().message();
  EXPECT_EQ(*files, (std::vector<std::string>{path, path + ".xml"}));
  EXPECT_TRUE(fs::exists(path + ".xml"));

  std::string text = pdftest::PDFText(path);
  testutil::ExpectContains(text, {"Coaching/Mediation/Supervision", "Auftragnehmer/Auftragnehmerin", "Coaching GmbH",
                                  "Verwendungszweck:", "A-17", "Gesamtschule Beuel, am 05.03.2026", "1,50 Std. je 80,- €",
                                  "*Fahrtkosten Bonn - Köln - Bonn", "48 km je 0,20 €/km", "129,60 €",
                                  "Kilometerangabe manuell erfasst", "Der Rechnungsbetrag ist sofort fällig.",
                                  "z. H. Clara Coach"});
  testutil::ExpectLacks(text, {"Dolmetscher", "Bestätigungsschreiben", "liegt bei"});
  // The account holder replaces the claimant's name, so the name must be absent from the PDF.
  EXPECT_EQ(text.find("Erika Musterfrau"), std::string::npos) << "the account holder stands on the name line";
  // The QR code on page 1 must decode to exactly the claim's QR text.
  EXPECT_EQ(pdftest::DecodeQR(path, 1), *c.QRCodeText());
}

TEST_F(CoachingDocuments, ODTNamesTheClaimantAndEnclosesNothing) {
  struct Case {
    const char* name;
    double km, transit;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"no travel", 0, 0, {"Honorar", "0,00 Std. je 80,- €"}, {"Fahrtkosten"}},
      {"transit only", 0, 8.4, {"Fahrtkosten Bonn - Köln - Bonn", "0 km je 0,20 €/km", "8,40 €"}, {"*Fahrtkosten"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CoachingAccounting c = Claim(0, k.km, k.transit);
    // The number falls back to the order number, so "A-17" must still show.
    c.Service.InvoiceNumber = "";
    std::string path = (dir / (std::string(k.name) + ".odt")).string();
    // false writes only the ODT, so exactly one path comes back.
    auto files = WriteDocuments(c.SaveDocument(), path, false);
    ASSERT_TRUE(files) << files.error().message();
    EXPECT_EQ(*files, std::vector<std::string>{path});
    auto content = testutil::ODTContent(path);
    ASSERT_TRUE(content) << content.error();
    testutil::ExpectContains(*content, {"Honorarkostenabrechnung", "Coaching/Mediation/Supervision",
                                        "Auftragnehmer/Auftragnehmerin", "z. H. Clara Coach", "Erika Musterfrau",
                                        "Verwendungszweck:", "A-17", "Der Rechnungsbetrag ist sofort fällig."});
    testutil::ExpectContains(*content, k.present);
    testutil::ExpectLacks(*content, {"Dolmetscher", "Bestätigungsschreiben", "liegt bei"});
    testutil::ExpectLacks(*content, k.absent);
  }
}

}  // namespace
}  // namespace claims
