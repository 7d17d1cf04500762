// One amount in every document: claims of all four kinds whose lines and taxes meet half cents,
// saved as the save dialog saves them, read back from the PDF's text, the decoded QR code and the
// XRechnung; and the numbers too large for any document, refused by the record checks.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "claim_test_helpers.h"
#include "claims/coaching.h"
#include "claims/further_training.h"
#include "claims/save.h"
#include "claims/speaker.h"
#include "claims/translator.h"
#include "core/clock.h"
#include "core/registries.h"
#include "support/pdf_tools.h"
#include "support/testutil.h"
#include "support/xrechnung_check.h"

namespace claims {
namespace {

namespace fs = std::filesystem;
using claimstest::Claimant;
using testsupport::SampleNow;

// Builds a speaker claim with a fixed event, in which only the fee and the claimant's VAT setting
// vary.
SpeakerAccounting Speaker(double fee, bool vat) {
  SpeakerAccounting c{Claimant(vat), {}, {}};
  c.Event.Name = "Fortbildung";
  c.Event.Number = "ABC12";
  c.Event.Place = "Köln";
  c.Event.Date = DateFromText("05.03.2026");
  c.Event.Fee = Euro(fee);
  return c;
}

// Builds an interpreter claim from minutes of work, minutes of travel and car kilometres,
// travelling by car. A test can switch the mode afterwards.
TranslatorAccounting Interpreter(double minutes, double transitMinutes, double km, bool vat = false) {
  TranslatorAccounting c{Claimant(vat), {}};
  c.Service.InvoiceNumber = "R-17";
  c.Service.Date = DateFromText("05.03.2026");
  c.Service.SchoolName = "Grundschule am Park";
  c.Service.SchoolZip = "50667";
  c.Service.SchoolCity = "Köln";
  c.Service.Duration = Minutes(minutes);
  c.Service.TransitDuration = Minutes(transitMinutes);
  c.Service.DistanceWithCar = Kilometres(km);
  c.Service.TravelMode = "car";
  c.Service.ConfirmationLetterPath = "/tmp/Bestätigung.pdf";
  return c;
}

// Wraps the shared coaching helper with its second argument fixed at 0.
CoachingAccounting Coaching(double minutes, double transit, bool vat) {
  return claimstest::CoachingClaim(minutes, 0, transit, vat);
}

using claimstest::Ride;
FurtherTrainingAccounting FurtherTraining(FurtherTrainingRides rides) {
  return claimstest::FurtherTrainingClaim(std::move(rides));
}

// The amounts the PDF prints at the right margin, each with the label on its line ("Summe:
// 34,88 €"; a label of two lines leaves its amount alone), joined by " | ".
std::string PrintedAmounts(const std::string& layoutText) {
  // A lazy label, at least two spaces, then an optionally negative amount with a comma and two
  // decimals, ending in the euro sign. "Summe:   34,88 €" gives "Summe: 34,88 €". A line holding
  // only an amount gives an empty label and joins bare, as "0,00 €" does in the cases.
  static const std::regex row(R"(^(.*?)\s{2,}(-?[0-9]+,[0-9]{2} €)\s*$)");
  std::istringstream in(layoutText);
  std::string line, out;
  for (std::smatch m; std::getline(in, line);) {
    if (!std::regex_match(line, m, row)) continue;
    std::string label = core::TrimSpace(m[1].str());
    out += (out.empty() ? "" : " | ") + (label.empty() ? "" : label + " ") + m[2].str();
  }
  return out;
}

// The value of a text key in the decoded QR text.
std::string QRValue(const std::string& qr, const std::string& key) {
  const std::string start = "\"" + key + "\":\"";
  auto from = qr.find(start);
  if (from == std::string::npos) return "<none>";
  from += start.size();
  return qr.substr(from, qr.find('"', from) - from);
}

// One claim and the amount it must show in each of the three outputs: the PDF text, the QR code
// and the XML.
struct AmountCase {
  const char* name;
  std::function<ClaimDocument()> document;
  std::string rows;                 // the PDF's printed amounts (PrintedAmounts)
  std::string su, li;               // the decoded QR code
  std::string net, tax, payable;    // the XRechnung
};

// Half cents round up in these cases. For example, 19% of 200,50 is 38,095 and prints 38,10, 19%
// of 0,50 is 0,095 and prints 0,10, and 19% of 142,50 is 27,075 and prints 27,08.
const AmountCase kAmountCases[] = {
    {"speaker-200-50-vat", [] { return Speaker(200.50, true).SaveDocument(); },
     "Honorar 200,50 € | 0,00 € | Summe (netto): 200,50 € | zzgl. 19% MwSt. 38,10 € | Summe (brutto): 238,60 €",
     "200,50 €", "ho:200.50", "200.50", "38.10", "238.60"},
    {"speaker-0-50-vat", [] { return Speaker(0.50, true).SaveDocument(); },
     "Honorar 0,50 € | 0,00 € | Summe (netto): 0,50 € | zzgl. 19% MwSt. 0,10 € | Summe (brutto): 0,60 €",
     "0,50 €", "ho:0.50", "0.50", "0.10", "0.60"},
    {"interpreter-15-15", [] { return Interpreter(15, 15, 0).SaveDocument(); },
     "23,25 € | 11,63 € | 0,00 € | Summe: 34,88 €", "34,88 €", "ho:23.25,rz:11.63", "34.88", "0.00", "34.88"},
    {"interpreter-95-95-40km", [] { return Interpreter(95, 95, 40).SaveDocument(); },
     "162,75 € | 58,13 € | 8,00 € | Summe: 228,88 €", "228,88 €", "ho:162.75,rz:58.13,fk:8.00:40", "228.88",
     "0.00", "228.88"},
    {"interpreter-transit-vat",
     [] {
       TranslatorAccounting c = Interpreter(60, 60, 0, true);
       c.Service.TravelMode = "transit";
       c.Service.PublicTransit = Euro(11);
       return c.SaveDocument();
     },
     "93,00 € | 46,50 € | Öffentliche Verkehrsmittel 11,00 € | Summe (netto): 150,50 € | zzgl. 19% MwSt. 28,60 € | "
     "Summe (brutto): 179,10 €",
     "150,50 €", "ho:93.00,rz:46.50,oe:11.00", "150.50", "28.60", "179.10"},
    {"coaching-60-transit-vat", [] { return Coaching(60, 62.50, true).SaveDocument(); },
     "80,00 € | 62,50 € | Summe (netto): 142,50 € | zzgl. 19% MwSt. 27,08 € | Summe (brutto): 169,58 €", "142,50 €",
     "ho:80.00,fk:62.50", "142.50", "27.08", "169.58"},
    {"further-training-capped-rides",
     [] { return FurtherTraining({Ride(651, 0.05, 13.99), Ride(651, 0.05, 13.99)}).SaveDocument(); },
     "144,04 € | 144,04 € | Zu erstattender Betrag: 288,08 € | davon Fahrtkosten PKW: 260,00 € | "
     "davon Öffentl. Verkehrsmittel: 0,10 € | davon Verpflegung: 27,98 €",
     "288,08 €", "fk:260.00:1302,oe:0.10,vp:27.98", "288.08", "0.00", "288.08"},
    // Every field at the largest value the check lets through: still exact to the cent.
    {"speaker-at-the-limit",
     [] {
       // The net sum of 3000129,99 € at 19% gives 570024,6981 €, which rounds to 570024,70 €. The
       // car cost again stops at 130,00 € for a million kilometres.
       SpeakerAccounting c = Speaker(1'000'000, true);
       c.Event.DistanceWithCar = Kilometres(1'000'000);
       c.Event.PublicTransit = Euro(1'000'000);
       c.Event.OtherExpenses = Euro(999'999.99);
       EXPECT_EQ(c.Event.validationError(), "");
       return c.SaveDocument();
     },
     "Honorar 1000000,00 € | 130,00 € | Öffentliche Verkehrsmittel 1000000,00 € | Sonstige Auslagen 999999,99 € | "
     "Summe (netto): 3000129,99 € | zzgl. 19% MwSt. 570024,70 € | Summe (brutto): 3570154,69 €",
     "3000129,99 €", "ho:1000000.00,fk:130.00:1000000,oe:1000000.00,sa:999999.99", "3000129.99", "570024.70",
     "3570154.69"},
};

// The registries are initialised before and after each test so that nothing one save sets leaks
// into the next. The pinned clock keeps the dates in the documents fixed.
class ClaimAmounts : public ::testing::Test {
 protected:
  void SetUp() override { core::initRegistries(); }
  void TearDown() override {
    fs::remove_all(dir);
    core::initRegistries();
  }
  core::PinnedClock pin{SampleNow()};
  fs::path dir = testutil::TempDir("claim-amounts");
};

TEST_F(ClaimAmounts, EveryDocumentStatesTheSameCents) {
  std::vector<std::string> xmls;
  for (const AmountCase& c : kAmountCases) {
    SCOPED_TRACE(c.name);
    // With the last argument true, the returned paths hold the PDF first and the XRechnung second.
    auto files = WriteDocuments(c.document(), (dir / (std::string(c.name) + ".pdf")).string(), true);
    ASSERT_TRUE(files) << files.error().message();
    const fs::path pdf = (*files)[0];
    EXPECT_EQ(PrintedAmounts(pdftest::PDFText(pdf, 0, true)), c.rows);

    // The QR code is decoded from the PDF's pages, and its "su" and "li" keys must carry the same
    // cents as the printed rows.
    const std::string qr = pdftest::DecodeQR(pdf, pdftest::PDFPages(pdf));
    EXPECT_EQ(QRValue(qr, "su"), c.su) << qr;
    EXPECT_EQ(QRValue(qr, "li"), c.li) << qr;

    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_file((*files)[1].c_str()));
    auto at = [&](const char* path) { return std::string(xml.select_node(path).node().text().get()); };
    EXPECT_EQ(at("/Invoice/cac:LegalMonetaryTotal/cbc:TaxExclusiveAmount"), c.net);
    EXPECT_EQ(at("/Invoice/cac:TaxTotal/cbc:TaxAmount"), c.tax);
    EXPECT_EQ(at("/Invoice/cac:LegalMonetaryTotal/cbc:PayableAmount"), c.payable);
    xmls.push_back((*files)[1]);
  }
  // The XRechnung rules run once over every XML written by the loop.
  testsupport::ExpectXRechnungRules(xmls);
}

// What the check refuses, the e-invoice refuses too: the save stops before the XML with the
// builder's reason instead of writing an invoice that leaves out the fee.
TEST_F(ClaimAmounts, AFeeBeyondTheEInvoiceWritesNoXML) {
  // The fee of 1e15 is far beyond what the e-invoice can hold, and the 10 km give the claim a
  // second line.
  SpeakerAccounting c = Speaker(1e15, false);
  c.Event.DistanceWithCar = Kilometres(10);
  const std::string path = (dir / "zu-hoch.pdf").string();
  auto files = WriteDocuments(c.SaveDocument(), path, true);
  ASSERT_FALSE(files);
  EXPECT_EQ(files.error().message(),
            "XRechnung konnte nicht erzeugt werden.\n"
            "invalid items: item 1 \"ho\": amount too large \"1000000000000000.00\"");
  // The failed save must leave no XML file beside the PDF path.
  EXPECT_FALSE(fs::exists(XMLPathBeside(path)));
}

// One change to a claim as the form reads its texts, and the message of the claim's check.
struct LimitCase {
  const char* name;
  std::function<std::string()> check;
  std::string want;
};

// Parses text the way the form does, with the given number of decimals and unit, so the checks see
// the same values a user would produce.
core::Numeric Typed(const std::string& text, int prec, const std::string& unit) {
  return core::numericFromText(text, prec, unit);
}

template <class Claim, class Service>
std::function<std::string()> Check(Claim claim, Service Claim::*part, std::function<void(Service&)> change) {
  // The lambda captures its own copy of the claim, so the change and the check run on that copy.
  // The member pointer selects which part is changed and checked.
  return [=]() mutable {
    change(claim.*part);
    return (claim.*part).validationError();
  };
}

// The limits are 1.000.000,00 € for each money field and 1.000.000 for minutes and kilometres. A
// value one cent above the limit already fails, and huge exponents such as 1e308 must fail with
// the same message and not overflow into a pass.
TEST_F(ClaimAmounts, TheChecksRefuseNumbersNoDocumentCarries) {
  using TS = TranslatorService;
  using CS = CoachingService;
  const std::string fee = "Das Honorar darf höchstens 1.000.000,00 € betragen.";
  const std::string km = "Die Fahrtstrecke darf höchstens 1.000.000 km betragen.";
  const LimitCase cases[] = {
      {"fee at the limit", Check(Speaker(0, true), &SpeakerAccounting::Event,
                                 {[](Event& e) { e.Fee = Typed("1000000,00", 2, "€"); }}), ""},
      {"fee a cent above", Check(Speaker(0, true), &SpeakerAccounting::Event,
                                 {[](Event& e) { e.Fee = Typed("1000000,01", 2, "€"); }}), fee},
      {"fee 1e15 and 10 km", Check(Speaker(0, true), &SpeakerAccounting::Event, {[](Event& e) {
                                     e.Fee = Typed("1e15", 2, "€");
                                     e.DistanceWithCar = Typed("10", 0, "km");
                                   }}), fee},
      {"fee 1e308", Check(Speaker(0, true), &SpeakerAccounting::Event,
                          {[](Event& e) { e.Fee = Typed("1e308", 2, "€"); }}), fee},
      {"speaker km", Check(Speaker(0, true), &SpeakerAccounting::Event,
                           {[](Event& e) { e.DistanceWithCar = Typed("1e300", 0, "km"); }}), km},
      {"speaker public transport", Check(Speaker(0, true), &SpeakerAccounting::Event,
                                         {[](Event& e) { e.PublicTransit = Typed("2000000", 2, "€"); }}),
       "Die ÖPNV-Kosten dürfen höchstens 1.000.000,00 € betragen."},
      {"speaker other expenses", Check(Speaker(0, true), &SpeakerAccounting::Event,
                                       {[](Event& e) { e.OtherExpenses = Typed("1e16", 2, "€"); }}),
       "Sonstige Auslagen dürfen höchstens 1.000.000,00 € betragen."},
      {"interpreter minutes", Check(Interpreter(0, 0, 0), &TranslatorAccounting::Service,
                                    {[](TS& s) { s.Duration = Typed("1e18", 0, "min."); }}),
       "Die Dauer des Einsatzes darf höchstens 1.000.000 Minuten betragen."},
      {"interpreter travel minutes", Check(Interpreter(0, 0, 0), &TranslatorAccounting::Service,
                                           {[](TS& s) { s.TransitDuration = Typed("1000001", 0, "min."); }}),
       "Die Dauer von An- und Abreise darf höchstens 1.000.000 Minuten betragen."},
      {"interpreter km", Check(Interpreter(0, 0, 0), &TranslatorAccounting::Service,
                               {[](TS& s) { s.DistanceWithCar = Typed("1e20", 0, "km"); }}), km},
      {"interpreter fare", Check(Interpreter(0, 0, 0), &TranslatorAccounting::Service, {[](TS& s) {
                                   s.TravelMode = "transit";
                                   s.PublicTransit = Typed("1e308", 2, "€");
                                 }}),
       "Die Kosten für öffentliche Verkehrsmittel dürfen höchstens 1.000.000,00 € betragen."},
      {"coaching minutes overflowing the fee", Check(Coaching(0, 0, true), &CoachingAccounting::Service,
                                                     {[](CS& s) { s.Duration = Typed("1e17", 0, "min."); }}),
       "Die Dauer des Einsatzes darf höchstens 1.000.000 Minuten betragen."},
      {"coaching minutes at the limit", Check(Coaching(0, 0, true), &CoachingAccounting::Service,
                                              {[](CS& s) { s.Duration = Typed("1000000", 0, "min."); }}), ""},
      {"coaching km", Check(Coaching(0, 0, true), &CoachingAccounting::Service,
                            {[](CS& s) { s.DistanceWithCar = Typed("5e6", 0, "km"); }}), km},
      {"coaching public transport", Check(Coaching(0, 0, true), &CoachingAccounting::Service,
                                          {[](CS& s) { s.PublicTransit = Typed("1e15", 2, "€"); }}),
       "Die ÖPNV-Kosten dürfen höchstens 1.000.000,00 € betragen."},
      {"ride km", [] { return FurtherTraining({Ride(0, 0, 0), Ride(1e308, 0, 0)}).validationError(); },
       "Termin 2: " + km},
      {"ride public transport", [] { return FurtherTraining({Ride(0, 1e6 + 0.01, 0)}).validationError(); },
       "Termin 1: Die ÖPNV-Kosten dürfen höchstens 1.000.000,00 € betragen."},
  };
  // An empty want means the claim must pass its check.
  for (const auto& c : cases) EXPECT_EQ(c.check(), c.want) << c.name;
}

}  // namespace
}  // namespace claims
