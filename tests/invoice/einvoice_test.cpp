/*
 * Builds XRechnung invoices from scanned JSON payloads and checks the resulting UBL XML node by
 * node through XPath, with a pinned clock so that every date comes out as kDay. Named samples,
 * derived from one base payload and from records written by the payload writer for the other claim
 * types, feed the tests for single features. The same samples then go through one run of the
 * official checker, which is skipped when the checker cannot be used. The error tests check
 * message prefixes and exact texts for unreadable sums, items and codes. A last test checks that
 * the checker's report ties each broken file to the rule it breaks.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "core/clock.h"
#include "fixtures.h"
#include "invoice/einvoice.h"
#include "invoice/payload.h"
#include "support/testutil.h"
#include "support/xrechnung_check.h"

using namespace invoice;

namespace {

const model::Date kDay{2026, 3, 5};

// Every conversion in these tests happens at noon on kDay.
const core::PinnedClock kOnDay([] {
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, so 2026-03-05 becomes year 126, month 2, day 5.
  tm.tm_year = kDay.Year - 1900;
  tm.tm_mon = kDay.Month - 1;
  tm.tm_mday = kDay.Day;
  // Noon stays on the same calendar date in any time zone within twelve hours of UTC.
  tm.tm_hour = 12;
  // -1 leaves it to mktime to decide whether daylight saving time applies on that day.
  tm.tm_isdst = -1;
  return core::Clock::from_time_t(std::mktime(&tm));
}());

// The base payload is a complete record with the short keys, and vat sets "vl". extra goes before
// the closing brace and must start with a comma. A key repeated in extra appears twice in the
// text, and the samples rely on the later one winning: kSumLine's "su" replaces the 999,99 € sum.
std::string payload(const std::string& extra, bool vat = true) {
  return std::string(R"({"na":"Erika Mustermann","seller_name":"Erika Mustermann","ib":"DE02120300000000202051",)") +
         R"("nu":"R-17","su":"999,99 €","vl":)" + (vat ? "true" : "false") +
         R"(,"ss":"Hauptstraße 5","pc":"12345","ci":"Musterstadt","cc":"DE","ep":"erika@example.org","es":"EM",)"
         R"("ti":"DE123456789","in":"R-17","br":"ORBEK","it":"Vortrag")" +
         extra + "}";
}

// An invoice the tests build: a name for its file and the payload it comes from. Every test that
// builds an invoice takes its payload from the samples below, so that the official rules check all
// of them in one run (EveryInvoicePassesTheOfficialRules).
struct Sample {
  // Part of the file name the checker reports, so it must be unique among all samples.
  std::string name;
  std::string json;
};

const Sample kItemsWithVAT{"items-vat", payload(R"(,"li":"ho:150.00,fk:24.00:120","mk":true)")};
// Both add up to 100.00 + 5.55 = 105.55 with zero tax. The first says vl false, the second has no
// "vl" key at all and a tax number of the 12/345/67890 form.
const Sample kNotLiable[] = {
    {"zero-rate-not-liable", payload(R"(,"li":"ho:100.00,sa:5.55")", false)},
    {"zero-rate-without-vl",
     R"({"na":"A B","ib":"DE02120300000000202051","nu":"WB-1","su":"105,55 €","ss":"Weg 1","pc":"12345","ci":"Ort",)"
     R"("cc":"DE","ep":"a@example.org","es":"EM","ti":"12/345/67890","in":"WB-1","br":"ORBEK","it":"",)"
     R"("li":"ho:100.00,sa:5.55"})"},
};
const Sample kSumLine{"sum-line", payload(R"(,"su":"123,45 €")")};
// An item name of blanks counts as missing, so the line's name is built from the invoice number
// instead.
const Sample kSumLineWithoutItemName{"sum-line-no-item-name", payload(R"(,"su":"123,45 €","it":"  ","mk":true)")};
const Sample kDatesAndParties{"dates-parties", payload(R"(,"li":"ho:150.00")")};
const Sample kOddTexts{"odd-texts", payload(R"(,"li":"ho:1.00,xx:2.00","in":"R&D <1> \u0001")")};

// Has no br, pr, es or vl. The invoice number comes from the long key "number" and must stand in
// for both references.
const std::string kFallbackBase =
    R"({"na":"A","ib":"DE02120300000000202051","number":"N-9","su":"5","ss":"W","pc":"1","ci":"C","cc":"DE","ep":"a@b.example")";
const Sample kWithoutReferences{"no-br-no-pr", kFallbackBase + "}"};
// pr is padded and is used trimmed to BEST-4. The blank br counts as absent, so the buyer
// reference still falls back to N-9.
const Sample kWithPaymentReference{"with-pr", kFallbackBase + R"(,"pr":" BEST-4 ","br":"  "})"};

struct RoundingCase {
  std::string items;
  std::string net, tax, payable;
};
// Every expected tax is 19% of the net amount, rounded to the cent. A negative zero price is
// accepted, unlike ho:-5.00 in Errors, and 0.01 × 0.19 = 0.0019 gives 0.00 tax. In the last row
// "ho: 7" gives 7.00 and 7.00 × 0.19 = 1.33, while the "5 €" part adds nothing, as 7.00 + 1.33 =
// 8.33 shows.
const RoundingCase kRounding[] = {
    {"ho:0.10,sa:0.10,vp:0.10", "0.30", "0.06", "0.36"},  // 0.057 rounds up
    {"ho:10.005", "10.01", "1.90", "11.91"},              // price rounded to the cent
    {"ho:-0,sa:0.01", "0.01", "0.00", "0.01"},
    {"ho:100.25", "100.25", "19.05", "119.30"},           // 19.0475
    {"ho:200.50", "200.50", "38.10", "238.60"},           // 38.095, a tie on the decimal figures
    {"ho: 7,5 €", "7.00", "1.33", "8.33"},  // the comma splits the item
};
std::string roundingJSON(const RoundingCase& c) { return payload(R"(,"li":")" + c.items + "\""); }

// Each of these must be written unchanged under scheme FC, including the eight-digit DE form, the
// lower-case de form and the ATU form.
const char* const kTaxNumbers[] = {"12/345/67890", "DE12345678", "de123456789", "ATU12345678"};
std::string taxNumberJSON(const std::string& ti) {
  std::string json = payload(R"(,"li":"ho:10.00")");
  // DE123456789 is 11 characters long and occurs in the base payload only as the "ti" value, so
  // find always hits that value.
  return json.replace(json.find("DE123456789"), 11, ti);
}

// 10,000 items of 0.01 make 100.00 net, 19.00 tax and 119.00 payable. The ternary keeps a comma
// off the front of the first item.
std::string tenThousandItemsJSON() {
  std::string items;
  for (int i = 0; i < 10000; ++i) items += (i ? "," : "") + std::string("sa:0.01");
  return payload(R"(,"li":")" + items + "\"");
}

struct EdgeCase {
  const char* name;
  std::string json;
  std::string payable;
};
const std::vector<EdgeCase>& edgeCases() {
  // The vector is built once, on the first call, and shared by EdgeInputsStayValid and allSamples,
  // so both see the same long strings.
  static const std::vector<EdgeCase> cases = [] {
    const std::string longName(300, 'x');
    std::string umlauts;
    // Ä takes two bytes, so umlauts is 200 characters in 400 bytes.
    for (int i = 0; i < 200; ++i) umlauts += "Ä";
    // long-names has an empty item list and no VAT, so the 999,99 € sum is payable unchanged.
    // sum-rounds pays 0.01, since 0.0019 tax rounds to 0.00. grouped-iban must lose its spaces,
    // because every row expects the plain IBAN.
    return std::vector<EdgeCase>{
        {"no-tax-number", payload(R"(,"ti":"","li":"ho:10.00")"), "11.90"},
        {"long-names",
         payload(R"(,"seller_name":")" + longName + umlauts + R"(","it":")" + umlauts + R"(","li":"")", false), "999.99"},
        {"zero-sum", payload(R"(,"su":"0,00 €")"), "0.00"},
        {"zero-items", payload(R"(,"li":"ho:0.00,fk:0.00:0")"), "0.00"},
        {"sum-rounds", payload(R"(,"su":"0,005 €")"), "0.01"},
        {"sum-one-decimal", payload(R"(,"su":" 12,3 € ")", false), "12.30"},
        {"foreign-seller", payload(R"(,"cc":"AT","es":"9915","li":"ho:1.00")"), "1.19"},
        {"grouped-iban", payload(R"(,"ib":"DE02 1203 0000 0000 2020 51 ","li":"ho:1.00")"), "1.19"},
    };
  }();
  return cases;
}

// The payload records of the other three claim types, written by the payload writer. They differ
// from the speaker's record in seller, number, sum, tax identifier, item name and items.
struct OtherRecordRow;
// Declared before the row type is complete, so that each row of kOtherRecords can point at the
// instance for its own record type.
template <class Record>
std::string writtenPayload(const OtherRecordRow& row);

// write turns this row into JSON. vat and paymentReference only reach record types that have those
// members.
struct OtherRecordRow {
  const char* kind;
  std::string (*write)(const OtherRecordRow&);
  std::string seller, number, sum, taxID, itemName, items;
  bool vat;
  std::string paymentReference;
};
// Expected payable amounts: 300.00 with 19% tax is 357.00. 23.40 + 5.00 + 9.00 = 37.40 without
// tax, and 70.00 + 25.00 = 95.00 without tax.
const OtherRecordRow kOtherRecords[] = {
    {"coaching", writtenPayload<CoachingQRCode>, "Clara C", "CO-3", "300,00 €", "DE999999999", "Coaching",
     "ho:300.00", true, "BEST-99"},
    {"further-training", writtenPayload<FurtherTrainingQRCode>, "Walter W", "WB-24-001", "37,40 €", "DE999999999",
     "Fahrtkosten Weiterbildung", "fk:23.40:117,oe:5.00,vp:9.00", false, ""},
    {"translator", writtenPayload<TranslatorQRCode>, "Dora D", "DO-1", "95,00 €", "11/222/33333", "Dolmetschen",
     "ho:70.00,rz:25.00", false, ""},
};

template <class Record>
std::string writtenPayload(const OtherRecordRow& row) {
  // The IBAN and the address come from the speaker record, so all written records share them.
  const SpeakerQRCode s = invoice_test::speakerRecord();
  Record r;
  // The paired fields get the same value, so the result does not depend on which of them the
  // writer uses.
  r.Name = r.SellerName = row.seller;
  r.IBAN = s.IBAN;
  r.Number = r.InvoiceNumber = row.number;
  r.Sum = row.sum;
  r.Street = s.Street;
  r.Postcode = s.Postcode;
  r.City = s.City;
  r.Endpoint = s.Endpoint;
  r.TaxID = row.taxID;
  r.ItemName = row.itemName;
  r.Items = row.items;
  // The requires expression compiles each assignment only for record types that have the member,
  // so one template serves all three types.
  if constexpr (requires { r.VatLiable; }) r.VatLiable = row.vat;
  if constexpr (requires { r.PaymentReference; }) r.PaymentReference = row.paymentReference;
  return *PayloadFullJSON(r);
}

std::vector<Sample> writtenPayloads() {
  // The speaker record comes first, then the table rows in order; FromWrittenPayloadOfEveryType
  // depends on this order.
  std::vector<Sample> out{{"payload-speaker", *PayloadFullJSON(invoice_test::speakerRecord())}};
  for (const auto& row : kOtherRecords) out.push_back({std::string("payload-") + row.kind, row.write(row)});
  return out;
}

// Every sample above.
std::vector<Sample> allSamples() {
  std::vector<Sample> all = {kItemsWithVAT, kSumLine,           kSumLineWithoutItemName, kDatesAndParties,
                             kOddTexts,     kWithoutReferences, kWithPaymentReference};
  all.insert(all.end(), std::begin(kNotLiable), std::end(kNotLiable));
  // Each group gets its own prefix and a number counted from 1, which keeps all file names apart.
  for (std::size_t i = 0; i < std::size(kRounding); ++i)
    all.push_back({"rounding-" + std::to_string(i + 1), roundingJSON(kRounding[i])});
  for (std::size_t i = 0; i < std::size(kTaxNumbers); ++i)
    all.push_back({"tax-number-" + std::to_string(i + 1), taxNumberJSON(kTaxNumbers[i])});
  for (const auto& c : edgeCases()) all.push_back({std::string("edge-") + c.name, c.json});
  // The vector returned by writtenPayloads is a temporary, so its samples can be moved out.
  for (auto& s : writtenPayloads()) all.push_back(std::move(s));
  all.push_back({"ten-thousand-items", tenThousandItemsJSON()});
  return all;
}

struct Parsed {
  std::string xml;
  pugi::xml_document doc;
  std::string at(const char* xpath) const {
    auto n = doc.select_node(xpath);
    return n ? (n.node() ? n.node().text().get() : n.attribute().value()) : "<none>";
  }
  std::size_t count(const char* xpath) const { return doc.select_nodes(xpath).size(); }
};

// Builds the XML and reads it back; the official rules check the samples separately.
void build(Parsed& p, const std::string& json) {
  // An ASSERT in a void helper returns only from the helper, so the calling test runs on with an
  // empty Parsed and fails at its next checks instead of stopping.
  auto xml = XMLFromJSON(json);
  ASSERT_TRUE(xml) << xml.error().message();
  p.xml = *xml;
  // load_string needs a null-terminated text, which c_str provides.
  ASSERT_TRUE(p.doc.load_string(p.xml.c_str()));
}

}  // namespace

TEST(EInvoice, LinesFromItemsWithVAT) {
  Parsed p;
  build(p, kItemsWithVAT.json);
  EXPECT_EQ(p.count("/Invoice/cac:InvoiceLine"), 2u);
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[1]/cac:Item/cbc:Name"), "Honorar");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[1]/cac:Price/cbc:PriceAmount"), "150.00");
  // The fk entry's third field, 120, shows up in the line name as kilometres.
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cac:Item/cbc:Name"), "*Fahrtkosten (120 km)");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cbc:LineExtensionAmount"), "24.00");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cbc:InvoicedQuantity/@unitCode"), "C62");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cac:Item/cac:ClassifiedTaxCategory/cbc:ID"), "S");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cac:Item/cac:ClassifiedTaxCategory/cbc:Percent"), "19");
  // The invoice number R-17 also serves as the seller's item identifier.
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[1]/cac:Item/cac:SellersItemIdentification/cbc:ID"), "R-17");
  // The sum text is not used when items exist.
  EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:LineExtensionAmount"), "174.00");
  EXPECT_EQ(p.at("/Invoice/cac:TaxTotal/cbc:TaxAmount"), "33.06");
  EXPECT_EQ(p.at("/Invoice/cac:TaxTotal/cbc:TaxAmount/@currencyID"), "EUR");
  EXPECT_EQ(p.at("/Invoice/cac:TaxTotal/cac:TaxSubtotal/cbc:TaxableAmount"), "174.00");
  EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:TaxInclusiveAmount"), "207.06");
  EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:PayableAmount"), "207.06");
}

TEST(EInvoice, NotLiableMeansZeroRate) {
  for (const Sample& s : kNotLiable) {
    Parsed p;
    build(p, s.json);
    EXPECT_EQ(p.at("/Invoice/cac:TaxTotal/cbc:TaxAmount"), "0.00") << s.name;
    EXPECT_EQ(p.at("/Invoice/cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/cbc:ID"), "Z") << s.name;
    EXPECT_EQ(p.at("/Invoice/cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/cbc:Percent"), "0") << s.name;
    EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:PayableAmount"), "105.55") << s.name;
  }
}

TEST(EInvoice, SingleLineFromSum) {
  Parsed p;
  build(p, kSumLine.json);
  // Without "li" the sum becomes the only line, named after the "it" text Vortrag.
  EXPECT_EQ(p.count("/Invoice/cac:InvoiceLine"), 1u);
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine/cac:Item/cbc:Name"), "Vortrag");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine/cac:Item/cbc:Description"), "Vortrag");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine/cbc:LineExtensionAmount"), "123.45");

  Parsed q;
  build(q, kSumLineWithoutItemName.json);
  // The fallback name starts with '*' in Name but not in Description.
  EXPECT_EQ(q.at("/Invoice/cac:InvoiceLine/cac:Item/cbc:Name"), "*Honorar für Veranstaltung R-17");
  EXPECT_EQ(q.at("/Invoice/cac:InvoiceLine/cac:Item/cbc:Description"), "Honorar für Veranstaltung R-17");
}

TEST(EInvoice, AmountsAndRounding) {
  for (const auto& c : kRounding) {
    Parsed p;
    build(p, roundingJSON(c));
    EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:TaxExclusiveAmount"), c.net) << c.items;
    EXPECT_EQ(p.at("/Invoice/cac:TaxTotal/cbc:TaxAmount"), c.tax) << c.items;
    EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:PayableAmount"), c.payable) << c.items;
  }
}

TEST(EInvoice, TenThousandItems) {
  Parsed p;
  build(p, tenThousandItemsJSON());
  EXPECT_EQ(p.count("/Invoice/cac:InvoiceLine"), 10000u);
  // Line IDs count from 1, so the last of 10,000 lines carries 10000.
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[10000]/cbc:ID"), "10000");
  EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:LineExtensionAmount"), "100.00");
  EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:PayableAmount"), "119.00");
}

TEST(EInvoice, DatesReferencesAndParties) {
  Parsed p;
  build(p, kDatesAndParties.json);
  EXPECT_EQ(p.at("/Invoice/cbc:CustomizationID"), "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
  EXPECT_EQ(p.at("/Invoice/cbc:ProfileID"), "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0");
  EXPECT_EQ(p.at("/Invoice/cbc:ID"), "R-17");
  // Because of the pinned clock, the issue date, due date and both ends of the invoice period all
  // equal kDay.
  EXPECT_EQ(p.at("/Invoice/cbc:IssueDate"), "2026-03-05");
  EXPECT_EQ(p.at("/Invoice/cbc:DueDate"), "2026-03-05");
  EXPECT_EQ(p.at("/Invoice/cbc:InvoiceTypeCode"), "380");
  EXPECT_EQ(p.at("/Invoice/cbc:DocumentCurrencyCode"), "EUR");
  EXPECT_EQ(p.at("/Invoice/cbc:BuyerReference"), "ORBEK");
  EXPECT_EQ(p.at("/Invoice/cac:InvoicePeriod/cbc:StartDate"), "2026-03-05");
  EXPECT_EQ(p.at("/Invoice/cac:InvoicePeriod/cbc:EndDate"), "2026-03-05");
  EXPECT_EQ(p.at("/Invoice/cac:PaymentMeans/cbc:PaymentMeansCode"), "30");
  // The payment reference, " vom ", then the issue date.
  EXPECT_EQ(p.at("/Invoice/cac:PaymentMeans/cbc:PaymentID"), "R-17 vom 2026-03-05");
  EXPECT_EQ(p.at("/Invoice/cac:PaymentMeans/cac:PayeeFinancialAccount/cbc:ID"), "DE02120300000000202051");

  const char* seller = "/Invoice/cac:AccountingSupplierParty/cac:Party";
  auto s = [&](const std::string& rest) { return p.at((std::string(seller) + rest).c_str()); };
  EXPECT_EQ(s("/cbc:EndpointID"), "erika@example.org");
  EXPECT_EQ(s("/cbc:EndpointID/@schemeID"), "EM");
  EXPECT_EQ(s("/cac:PartyName/cbc:Name"), "Erika Mustermann");
  EXPECT_EQ(s("/cac:PartyLegalEntity/cbc:RegistrationName"), "Erika Mustermann");
  EXPECT_EQ(s("/cac:PostalAddress/cbc:StreetName"), "Hauptstraße 5");
  EXPECT_EQ(s("/cac:PostalAddress/cbc:CityName"), "Musterstadt");
  EXPECT_EQ(s("/cac:PostalAddress/cbc:PostalZone"), "12345");
  EXPECT_EQ(s("/cac:PostalAddress/cac:Country/cbc:IdentificationCode"), "DE");
  EXPECT_EQ(s("/cac:PartyTaxScheme/cbc:CompanyID"), "DE123456789");
  EXPECT_EQ(s("/cac:PartyTaxScheme/cac:TaxScheme/cbc:ID"), "VAT");
  EXPECT_EQ(s("/cac:Contact/cbc:Name"), "Erika Mustermann");
  // The payload has no phone number, yet a fixed placeholder number appears.
  EXPECT_EQ(s("/cac:Contact/cbc:Telephone"), "0000-0000");
  EXPECT_EQ(s("/cac:Contact/cbc:ElectronicMail"), "erika@example.org");

  const char* buyer = "/Invoice/cac:AccountingCustomerParty/cac:Party";
  auto b = [&](const std::string& rest) { return p.at((std::string(buyer) + rest).c_str()); };
  // The buyer comes from config constants, not from the payload, and has neither a street nor a
  // tax identifier.
  EXPECT_EQ(b("/cbc:EndpointID"), std::string(config::kInstituteInvoiceEmail));
  EXPECT_EQ(b("/cbc:EndpointID/@schemeID"), "EM");
  EXPECT_EQ(b("/cac:PartyLegalEntity/cbc:RegistrationName"), std::string(config::kInstituteFullName));
  EXPECT_EQ(b("/cac:PostalAddress/cbc:CityName"), std::string(config::kInstituteCity));
  EXPECT_EQ(b("/cac:PostalAddress/cbc:PostalZone"), std::string(config::kInstituteZip));
  EXPECT_EQ(b("/cac:PostalAddress/cbc:StreetName"), "<none>");
  EXPECT_EQ(b("/cac:PartyTaxScheme/cbc:CompanyID"), "<none>");
}

TEST(EInvoice, ReferencesFallBackToTheInvoiceNumber) {
  Parsed p;
  build(p, kWithoutReferences.json);
  EXPECT_EQ(p.at("/Invoice/cbc:BuyerReference"), "N-9");
  EXPECT_EQ(p.at("/Invoice/cac:PaymentMeans/cbc:PaymentID"), "N-9 vom 2026-03-05");
  Parsed q;
  build(q, kWithPaymentReference.json);
  EXPECT_EQ(q.at("/Invoice/cac:PaymentMeans/cbc:PaymentID"), "BEST-4 vom 2026-03-05");
  // Even with a payment reference given, the blank br makes the buyer reference the invoice
  // number.
  EXPECT_EQ(q.at("/Invoice/cbc:BuyerReference"), "N-9");
}

TEST(EInvoice, TaxNumberIsATaxRegistration) {
  const std::string seller = "/Invoice/cac:AccountingSupplierParty/cac:Party";
  for (const char* ti : kTaxNumbers) {
    Parsed p;
    build(p, taxNumberJSON(ti));
    EXPECT_EQ(p.at((seller + "/cac:PartyTaxScheme/cac:TaxScheme/cbc:ID").c_str()), "FC") << ti;
    EXPECT_EQ(p.at((seller + "/cac:PartyTaxScheme/cbc:CompanyID").c_str()), ti);
    EXPECT_EQ(p.at((seller + "/cac:PartyIdentification/cbc:ID").c_str()), ti);
  }
}

TEST(EInvoice, Errors) {
  struct Case {
    std::string json;
    std::string prefix;
  } cases[] = {
      {"{", "failed to parse scanned data: "},
      {"{}", "missing seller_name"},
      {payload(R"(,"su":"abc")"), "invalid sum: invalid amount"},
      {payload(R"(,"su":"1e400")"), "invalid sum: "},
      {payload(R"(,"su":"NaN")"), "invalid sum: "},
      {payload(R"(,"su":"99999999999999999999999")"), "invalid sum: amount too large"},
      {payload(R"(,"su":"","li":"garbage")"), "invalid sum: "},  // no item splits, no sum
      {payload(R"(,"li":"ho:-5.00")"), "line 1: negative price"},
  };
  for (const auto& c : cases) {
    auto xml = XMLFromJSON(c.json);
    ASSERT_FALSE(xml) << c.json;
    // rfind starting at 0 can only match at position 0, so this holds exactly when the message
    // begins with prefix.
    EXPECT_EQ(xml.error().message().rfind(c.prefix, 0), 0u) << xml.error().message();
  }
  // An item the invoice cannot carry refuses the whole invoice: leaving its line out would state
  // another amount than the claim's documents.
  const struct {
    // Only the first unreadable item is named, by position and code. In the last row both items
    // are bad and item 1 is reported.
    std::string items, message;
  } unreadable[] = {
      {"ho:abc,fk:10.00:50", "invalid items: item 1 \"ho\": invalid amount \"abc\""},
      {"ho:1.00,sa:1e400", "invalid items: item 2 \"sa\": invalid amount \"1e400\""},
      {"ho:NaN,sa:2.50", "invalid items: item 1 \"ho\": invalid amount \"NaN\""},
      {"ho:inf", "invalid items: item 1 \"ho\": invalid amount \"inf\""},
      {"ho:1000000000000000.00,fk:2.00:10", "invalid items: item 1 \"ho\": amount too large \"1000000000000000.00\""},
      {"ho:abc,fk:x:12", "invalid items: item 1 \"ho\": invalid amount \"abc\""},
  };
  for (const auto& c : unreadable) {
    auto xml = XMLFromJSON(payload(R"(,"li":")" + c.items + "\""));
    ASSERT_FALSE(xml) << c.items;
    EXPECT_EQ(xml.error().message(), c.message);
    // Besides its text, the error carries a kind that callers can test for.
    EXPECT_TRUE(xml.error().Is(ErrUnreadableItem)) << c.items;
  }

  // The reader's "missing ..." texts come back unchanged, without a wrapper.
  auto missing = CreateEInvoiceFromScannedData(R"({"na":"A","ib":"X"})");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "missing invoice_number");

  // A null pointer, a default EInvoice and an envelope holding no invoice all end in the same
  // message.
  EXPECT_EQ(ToXML(nullptr).error().message(), "missing invoice");
  EXPECT_EQ(EInvoice{}.ToXML().error().message(), "missing invoice");
  EInvoice empty{std::make_shared<model::Envelope>()};
  EXPECT_EQ(empty.ToXML().error().message(), "missing invoice");
}

TEST(EInvoice, XMLLayout) {
  auto xml = XMLFromJSON(kDatesAndParties.json);
  ASSERT_TRUE(xml);
  // The declaration comes first and the root element starts on the next line. Indentation is two
  // spaces, with no tabs, and the text ends on '>' with no newline after it.
  EXPECT_EQ(xml->rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice ", 0), 0u);
  EXPECT_NE(xml->find("\n  <cbc:CustomizationID>"), std::string::npos);
  EXPECT_NE(xml->find("\n    <cac:Party>\n      <cbc:EndpointID"), std::string::npos);
  EXPECT_EQ(xml->back(), '>');
  EXPECT_EQ(xml->find('\t'), std::string::npos);
  auto env = CreateEInvoiceFromScannedData(kDatesAndParties.json);
  ASSERT_TRUE(env);
  // 36 is the length of a UUID in its usual 8-4-4-4-12 text form.
  EXPECT_EQ(env->Envelope->Head.UUID.size(), 36u);
}

TEST(EInvoice, OddTextsStayValidXML) {
  Parsed p;
  build(p, kOddTexts.json);
  // &, < and > survive a parse unchanged, so they were escaped in the XML, while the control
  // character comes back as U+FFFD.
  EXPECT_EQ(p.at("/Invoice/cbc:ID"), "R&D <1> \uFFFD");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cac:Item/cbc:Name"), "xx");
}

TEST(EInvoice, FromWrittenPayloadOfEveryType) {
  const std::pair<std::string, std::string> payable[] = {
      {"payload-speaker", "207.06"},
      {"payload-coaching", "357.00"},
      {"payload-further-training", "37.40"},  // no "vl": not liable to VAT
      {"payload-translator", "95.00"},
  };
  const auto written = writtenPayloads();
  // Checked first so that indexing payable below stays in range.
  ASSERT_EQ(written.size(), std::size(payable));
  for (std::size_t i = 0; i < written.size(); ++i) {
    ASSERT_EQ(written[i].name, payable[i].first);
    Parsed p;
    build(p, written[i].json);
    EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:PayableAmount"), payable[i].second) << written[i].name;
    if (written[i].name == "payload-coaching") {
      EXPECT_EQ(p.at("/Invoice/cac:PaymentMeans/cbc:PaymentID"), "BEST-99 vom 2026-03-05");
    }
  }
}

TEST(EInvoice, EdgeInputsStayValid) {
  for (const auto& c : edgeCases()) {
    Parsed p;
    build(p, c.json);
    EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:PayableAmount"), c.payable) << c.name;
    EXPECT_EQ(p.at("/Invoice/cac:PaymentMeans/cac:PayeeFinancialAccount/cbc:ID"), "DE02120300000000202051") << c.name;
  }
}

TEST(EInvoice, CodesOutsideTheListsAreRefused) {
  struct Case {
    std::string extra;
    std::string prefix;
  } cases[] = {
      {R"("cc":"XX")", "invalid seller_country_code \"XX\""},
      {R"("cc":"de")", "invalid seller_country_code \"de\""},
      {R"("cc":"Deutschland")", "invalid seller_country_code \"Deutschland\""},
      {R"("seller_country_code":"D E")", "invalid seller_country_code \"D E\""},
      {R"("es":"em")", "invalid seller_endpoint_scheme \"em\""},
      {R"("es":"0000")", "invalid seller_endpoint_scheme \"0000\""},
      {R"("seller_endpoint_scheme":"EM EM")", "invalid seller_endpoint_scheme \"EM EM\""},
  };
  // Either key, short or long, reaches the same check, and the message always names the long one.
  // extra carries no leading comma, so the comma is added after the items.
  for (const auto& c : cases) {
    auto xml = XMLFromJSON(payload(",\"li\":\"ho:1.00\"," + c.extra));
    ASSERT_FALSE(xml) << c.extra;
    EXPECT_EQ(xml.error().message().rfind(c.prefix, 0), 0u) << xml.error().message();
  }
  // A huge outside value is cut short in the message.
  auto huge = XMLFromJSON(payload(R"(,"li":"ho:1.00","cc":")" + std::string(5000, 'Q') + "\""));
  // 5000 Q's are clipped in the quoted value, keeping the message below 200 bytes.
  ASSERT_FALSE(huge);
  EXPECT_LT(huge.error().message().size(), 200u);
}

// The oracle: every invoice the tests above build passes the UBL 2.1 schema and the official
// XRechnung 3.0 rules, all of them in one run of the checker.
TEST(EInvoice, EveryInvoicePassesTheOfficialRules) {
  // Skipped with the reason when the checker cannot run here.
  if (auto why = testsupport::XRechnungCheckUnavailable(); !why.empty()) GTEST_SKIP() << why;
  std::vector<std::pair<std::string, std::string>> files;
  for (const Sample& s : allSamples()) {
    auto xml = XMLFromJSON(s.json);
    ASSERT_TRUE(xml) << s.name << ": " << xml.error().message();
    files.emplace_back("einvoice-" + s.name + ".xml", *xml);
  }
  // All samples go through one checker run, each as a file named after its sample.
  auto result = testsupport::CheckXRechnungTexts(files);
  EXPECT_TRUE(result.ok) << result.report;
}

// The checker's report names each broken file with the rules it breaks and leaves valid files out,
// so a failure above points at its cause.
TEST(OfficialRules, ReportBrokenFilesWithTheirRules) {
  if (auto why = testsupport::XRechnungCheckUnavailable(); !why.empty()) GTEST_SKIP() << why;
  auto good = XMLFromJSON(kItemsWithVAT.json);
  ASSERT_TRUE(good);
  struct Case {
    const char* name;
    std::string from, to;
    std::string rule;
  } cases[] = {
      {"payable-off", "<cbc:PayableAmount currencyID=\"EUR\">207.06", "<cbc:PayableAmount currencyID=\"EUR\">207.07",
       "BR-CO-16 [fatal]"},
      {"no-buyer-reference", "<cbc:BuyerReference>ORBEK</cbc:BuyerReference>", "", "BR-DE-15 [fatal]"},
      {"old-version", "xrechnung_3.0", "xrechnung_2.3", "KIT-SCENARIO [fatal]"},
      {"schema", "<cbc:IssueDate>2026-03-05</cbc:IssueDate>", "<cbc:IssueDay>2026-03-05</cbc:IssueDay>",
       "XSD "},
  };
  auto dir = testutil::TempDir("xrechnung-broken");
  // The valid file is written as well, to show that the report leaves it out.
  std::vector<std::string> files{(dir / "good.xml").string()};
  testutil::WriteFile(files.back(), *good);
  for (const auto& c : cases) {
    std::string xml = *good;
    auto at = xml.find(c.from);
    // A from text missing from the good XML would leave the file valid and the row meaningless.
    ASSERT_NE(at, std::string::npos) << c.from;
    files.push_back((dir / (std::string(c.name) + ".xml")).string());
    // replace changes xml in place and returns it; an empty to deletes the element.
    testutil::WriteFile(files.back(), xml.replace(at, c.from.size(), c.to));
  }
  // Never written, so the checker has to report that it cannot read it.
  files.push_back((dir / "missing.xml").string());

  auto result = testsupport::CheckXRechnung(files);
  // Only the report text is used from here on; dir still gives the paths to search for.
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(result.ok);
  // The report's part of one file: from its FILE line to the next.
  auto partOf = [&](const std::string& name) {
    // For the last file, find returns npos, and npos minus start is still larger than what is
    // left, so substr runs to the end of the report.
    auto start = result.report.find("FILE: " + (dir / name).string() + "\n");
    if (start == std::string::npos) return std::string();
    return result.report.substr(start, result.report.find("FILE: ", start + 1) - start);
  };
  // An empty part shows that the valid file has no FILE section at all.
  EXPECT_EQ(partOf("good.xml"), "") << result.report;
  for (const auto& c : cases) {
    const std::string part = partOf(std::string(c.name) + ".xml");
    EXPECT_NE(part.find(c.rule), std::string::npos) << c.name << ":\n" << result.report;
    EXPECT_NE(part.find("RESULT: INVALID"), std::string::npos) << c.name;
  }
  EXPECT_NE(partOf("missing.xml").find("XSD cannot read file"), std::string::npos) << result.report;
  // Warnings are no failures and stay out.
  EXPECT_EQ(result.report.find("[warning]"), std::string::npos) << result.report;
}
