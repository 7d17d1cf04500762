/*
 * Tests the speaker claim: a fee plus car kilometres, transit fare and other expenses for one
 * event, with optional 19% VAT. It also covers the items string, receipts, payload, the ordered
 * event checks, the PDF cost rows and the save document with its contact lookup. The Claim helper
 * builds an event in Köln for a claimant from Bonn, so routes read "Bonn - Köln - Bonn".
 */
#include "claims/speaker.h"

#include <gtest/gtest.h>

#include "claim_test_helpers.h"
#include "core/registries.h"

namespace claims {
namespace {

using claimstest::Items;

// Defaults leave every cost at zero and the claimant not liable for VAT, so each case varies only
// the arguments it passes.
SpeakerAccounting Claim(double fee, double km = 0, double transit = 0, double other = 0, bool vat = false) {
  SpeakerAccounting c{claimstest::ClaimantFromBonn(vat), {}, {}};
  c.Event.Name = "Fortbildung";
  c.Event.Number = "ABC12";
  c.Event.Place = "Köln";
  c.Event.Date = DateFromText("05.03.2026");
  c.Event.Fee = Euro(fee);
  c.Event.DistanceWithCar = Kilometres(km);
  c.Event.PublicTransit = Euro(transit);
  c.Event.OtherExpenses = Euro(other);
  return c;
}

TEST(SpeakerAccounting, SumsAndItems) {
  struct Case {
    SpeakerAccounting claim;
    std::string sum, vat, total, items;
  } cases[] = {
      {Claim(150), "150,00 €", "0,00 €", "150,00 €", "ho:150.00"},
      {Claim(150, 0, 0, 0, true), "150,00 €", "28,50 €", "178,50 €", "ho:150.00"},
      {Claim(0, 1000), "130,00 €", "0,00 €", "130,00 €", "fk:130.00:1000"},
      {Claim(150, 120, 12, 8.5), "194,50 €", "0,00 €", "194,50 €", "ho:150.00,fk:24.00:120,oe:12.00,sa:8.50"},
      {Claim(0), "0,00 €", "0,00 €", "0,00 €", ""},
  };
  // VAT is 19% of the net sum when the claimant is liable (150 × 0,19 = 28,50). Car travel is
  // capped at 130,00 €, yet the fk item keeps all 1000 km. Zero amounts drop out of the items.
  for (const auto& c : cases) {
    EXPECT_EQ(c.claim.Sum().String(), c.sum);
    EXPECT_EQ(c.claim.VAT().String(), c.vat);
    EXPECT_EQ(c.claim.Total().String(), c.total);
    EXPECT_EQ(Items(c.claim), c.items);
  }
}

TEST(SpeakerAccounting, ManualKmNeedsKilometres) {
  SpeakerAccounting c = Claim(0, 0);
  c.Event.DistanceManual = true;
  // A manual flag without kilometres sets neither ManualKm nor the "*" marker; it takes effect
  // once kilometres are entered.
  EXPECT_FALSE(c.ManualKm());
  EXPECT_EQ(c.KmMarker(), "");
  c.Event.DistanceWithCar = Kilometres(40);
  EXPECT_TRUE(c.ManualKm());
  EXPECT_EQ(c.KmMarker(), "*");
  ASSERT_EQ(c.Positions().size(), 1u);
  EXPECT_TRUE(c.Positions()[0].Manual);
  EXPECT_EQ(c.Route(), "Bonn - Köln - Bonn");
}

TEST(SpeakerAccounting, Receipts) {
  SpeakerAccounting c = Claim(100, 0, 12, 12.5);
  c.Attachments = {{"alt"}};
  // The transit receipt carries no amount, while the other-expenses receipt names its amount. The
  // preset entry is replaced, and a claim without these costs ends with no attachments.
  c.CreateAttachments();
  ASSERT_EQ(c.Attachments.size(), 2u);
  EXPECT_EQ(c.Attachments[0].Description, "Nachweis über die Kosten des ÖPNV");
  EXPECT_EQ(c.Attachments[1].Description, "Belege über die sonstigen Auslagen in Höhe von 12,50 €");
  SpeakerAccounting none = Claim(100);
  none.CreateAttachments();
  EXPECT_TRUE(none.Attachments.empty());
}

TEST(SpeakerAccounting, PayloadValues) {
  SpeakerAccounting c = Claim(150, 120);
  c.Event.DistanceManual = true;
  auto p = c.Payload();
  EXPECT_EQ(p.Number, "ABC12");
  EXPECT_EQ(p.InvoiceNumber, "ABC12");
  // The 150 € fee plus 120 × 0,20 = 24 gives 174,00 €.
  EXPECT_EQ(p.Sum, "174,00 €");
  EXPECT_EQ(p.ItemName, "Honorar für Referententätigkeit 'Fortbildung' zur VA ABC12");
  EXPECT_EQ(p.Items, "ho:150.00,fk:24.00:120");
  EXPECT_TRUE(p.ManualKm);

  // Without an event number, the number, the invoice number and the end of the item name all stay
  // empty; the QR text is still produced.
  c.Event.Number.clear();
  p = c.Payload();
  EXPECT_EQ(p.Number, "");
  EXPECT_EQ(p.InvoiceNumber, "");
  EXPECT_EQ(p.ItemName, "Honorar für Referententätigkeit 'Fortbildung' zur VA ");
  ASSERT_TRUE(c.QRCodeText());
  EXPECT_EQ(c.QRCodeText()->front(), '#');
}

TEST(Event, ChecksInOrder) {
  // Pinning the clock holds the date bounds steady. The checks run in this order: future, past,
  // name, number format, place, fee, distance, transit, other. A name of blanks passes, and so
  // does a lower-case number.
  core::PinnedClock pin(testsupport::SampleNow());
  // Each case breaks its own check and a later one, so the order shows.
  claimstest::ExpectChecks<Event>(Claim(10).Event, {
      {"", [](Event&) {}},
      {"Das Veranstaltungsdatum darf höchstens 48 Stunden in der Zukunft liegen.",
       [](Event& e) { e.Date = DateFromText("13.03.2026"); e.Name.clear(); }},
      {"Das Veranstaltungsdatum darf höchstens 6 Monate in der Vergangenheit liegen.",
       [](Event& e) { e.Date = DateFromText("01.01.2000"); e.Name.clear(); }},
      {"Bitte geben Sie den Namen der Veranstaltung an.", [](Event& e) { e.Name.clear(); e.Place.clear(); }},
      {"", [](Event& e) { e.Name = "   "; }},
      {"Die Kurvato-Nummer ist ungültig (erwartet 3 Buchstaben und 1 bis 4 Ziffern, z. B. ABC1 oder ABC1234).",
       [](Event& e) { e.Number = "AB12"; e.Place.clear(); }},
      {"", [](Event& e) { e.Number = "abc1234"; }},
      {"Bitte geben Sie den Veranstaltungsort an.", [](Event& e) { e.Place.clear(); e.Fee = Euro(-1); }},
      {"Das Honorar darf nicht negativ sein.", [](Event& e) { e.Fee = Euro(-5); e.DistanceWithCar = Kilometres(-1); }},
      {"Die Fahrtstrecke darf nicht negativ sein.",
       [](Event& e) { e.DistanceWithCar = Kilometres(-1); e.PublicTransit = Euro(-1); }},
      {"Die ÖPNV-Kosten dürfen nicht negativ sein.",
       [](Event& e) { e.PublicTransit = Euro(-1); e.OtherExpenses = Euro(-1); }},
      {"Sonstige Auslagen dürfen nicht negativ sein.", [](Event& e) { e.OtherExpenses = Euro(-0.01); }},
  });
}

TEST(SpeakerAccounting, CostRows) {
  struct Case {
    bool vat, manual;
    std::vector<pdf::CostRow> want;
  } cases[] = {
      {false, true,
       {{"Honorar", "150,00 €", false},
        {"*Fahrtkosten Bonn - Köln - Bonn\n120 km je 0,20 €/km", "24,00 €", false},
        {"Öffentliche Verkehrsmittel", "0,00 €", false},
        {"Sonstige Auslagen", "0,00 €", false},
        {"Summe:", "174,00 €", true}}},
      {true, false,
       {{"Honorar", "150,00 €", false},
        {"Fahrtkosten Bonn - Köln - Bonn\n120 km je 0,20 €/km", "24,00 €", false},
        {"Öffentliche Verkehrsmittel", "0,00 €", false},
        {"Sonstige Auslagen", "0,00 €", false},
        {"Summe (netto):", "174,00 €", true},
        {"zzgl. 19% MwSt.", "33,06 €", false},
        {"Summe (brutto):", "207,06 €", true}}},
  };
  for (const auto& c : cases) {
    SpeakerAccounting claim = Claim(150, 120, 0, 0, c.vat);
    claim.Event.DistanceManual = c.manual;
    // Every cost row appears even at zero, and the manual marker prefixes the travel label. VAT
    // claims end with net, VAT and gross rows (174 × 0,19 = 33,06).
    claimstest::ExpectRows(claim.CostRows(), c.want);
  }
  // The label keeps the full 1000 km, while the value shows the 130,00 € cap.
  EXPECT_EQ(Claim(0, 1000).CostRows()[1].Label, "Fahrtkosten Bonn - Köln - Bonn\n1000 km je 0,20 €/km");
  EXPECT_EQ(Claim(0, 1000).CostRows()[1].Value, "130,00 €");
}

TEST(SpeakerAccounting, SaveDocumentContactAndMail) {
  // The registries are reset at both ends because this test adds contacts.
  core::initRegistries();
  // Contacts are found by the letters of the event number. An entry without an e-mail gives no
  // contact name. Without a number, the subject drops both the number and the dash.
  core::registries().kurvatoContacts["ABC"] = {"Anna Beispiel", "anna@orbek-institut.example"};
  core::registries().kurvatoContacts["NOM"] = {"Niemand", ""};
  struct Case {
    std::string number, contact, subject;
  } cases[] = {{"ABC12", "Anna Beispiel", "Kostenzusammenstellung ABC12 \u2013 Fortbildung"},
               {"NOM1", "", "Kostenzusammenstellung NOM1 \u2013 Fortbildung"},
               {"", "", "Kostenzusammenstellung Fortbildung"}};
  for (const auto& c : cases) {
    SpeakerAccounting claim = Claim(150, 0, 12, 8.5);
    claim.Event.Number = c.number;
    claim.Event.Remarks = "Anreise am Vortag.";
    ClaimDocument d = claim.SaveDocument();
    EXPECT_EQ(d.ContactName, c.contact);
    EXPECT_EQ(d.MailSubject, c.subject);
    EXPECT_NE(d.MailBody.find("meine Kostenzusammenstellung"), std::string::npos);
    EXPECT_NE(d.MailBody.find("Anreise am Vortag."), std::string::npos);
    EXPECT_EQ(d.PanelTitle, "Kostenzusammenstellung speichern");
    // Building the save document leaves the claim's attachments untouched.
    EXPECT_TRUE(claim.Attachments.empty()) << "the description works on its own copy";
  }
  core::initRegistries();
}

}  // namespace
}  // namespace claims
