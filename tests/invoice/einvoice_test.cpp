#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "config/settings.h"
#include "fixtures.h"
#include "invoice/einvoice.h"
#include "invoice/payload.h"
#include "support/invoice_rules.h"

using namespace invoice;

namespace {

const model::Date kDay{2026, 3, 5};

std::string payload(const std::string& extra, bool vat = true) {
  return std::string(R"({"na":"Erika Mustermann","seller_name":"Erika Mustermann","ib":"DE02120300000000202051",)") +
         R"("nu":"R-17","su":"999,99 €","vl":)" + (vat ? "true" : "false") +
         R"(,"ss":"Hauptstraße 5","pc":"12345","ci":"Musterstadt","cc":"DE","ep":"erika@example.org","es":"EM",)"
         R"("ti":"DE123456789","in":"R-17","br":"ORBEK","it":"Vortrag")" +
         extra + "}";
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

// Builds the XML, checks schema and business rules, and keeps it for inspection.
void build(Parsed& p, const std::string& json, const std::string& name) {
  auto xml = XMLFromJSONOn(json, kDay);
  ASSERT_TRUE(xml) << xml.error().message();
  p.xml = *xml;
  ASSERT_TRUE(p.doc.load_string(p.xml.c_str()));
  EXPECT_EQ(testutil::ValidateXRechnung(p.xml, name + ".xml"), "") << p.xml;
}

}  // namespace

TEST(EInvoice, LinesFromItemsWithVAT) {
  Parsed p;
  build(p, payload(R"(,"li":"ho:150.00,fk:24.00:120","mk":true)"), "speaker-items-vat");
  EXPECT_EQ(p.count("/Invoice/cac:InvoiceLine"), 2u);
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[1]/cac:Item/cbc:Name"), "Honorar");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[1]/cac:Price/cbc:PriceAmount"), "150.00");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cac:Item/cbc:Name"), "*Fahrtkosten (120 km)");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cbc:LineExtensionAmount"), "24.00");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cbc:InvoicedQuantity/@unitCode"), "C62");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cac:Item/cac:ClassifiedTaxCategory/cbc:ID"), "S");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cac:Item/cac:ClassifiedTaxCategory/cbc:Percent"), "19");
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
  for (const std::string& json : {payload(R"(,"li":"ho:100.00,sa:5.55")", false),
                                  std::string(R"({"na":"A B","ib":"DE02120300000000202051","nu":"WB-1","su":"105,55 €",)"
                                              R"("ss":"Weg 1","pc":"12345","ci":"Ort","cc":"DE","ep":"a@example.org",)"
                                              R"("es":"EM","ti":"12/345/67890","in":"WB-1","br":"ORBEK","it":"",)"
                                              R"("li":"ho:100.00,sa:5.55"})")}) {
    Parsed p;
    build(p, json, "zero-rate");
    EXPECT_EQ(p.at("/Invoice/cac:TaxTotal/cbc:TaxAmount"), "0.00");
    EXPECT_EQ(p.at("/Invoice/cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/cbc:ID"), "Z");
    EXPECT_EQ(p.at("/Invoice/cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/cbc:Percent"), "0");
    EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:PayableAmount"), "105.55");
  }
}

TEST(EInvoice, SingleLineFromSum) {
  Parsed p;
  build(p, payload(R"(,"su":"123,45 €")"), "sum-line");
  EXPECT_EQ(p.count("/Invoice/cac:InvoiceLine"), 1u);
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine/cac:Item/cbc:Name"), "Vortrag");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine/cac:Item/cbc:Description"), "Vortrag");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine/cbc:LineExtensionAmount"), "123.45");

  Parsed q;
  build(q, payload(R"(,"su":"123,45 €","it":"  ","mk":true)"), "sum-line-no-item-name");
  EXPECT_EQ(q.at("/Invoice/cac:InvoiceLine/cac:Item/cbc:Name"), "*Honorar für Veranstaltung R-17");
  EXPECT_EQ(q.at("/Invoice/cac:InvoiceLine/cac:Item/cbc:Description"), "Honorar für Veranstaltung R-17");
}

TEST(EInvoice, AmountsAndRounding) {
  struct Case {
    std::string items;
    std::string net, tax, payable;
  } cases[] = {
      {"ho:0.10,sa:0.10,vp:0.10", "0.30", "0.06", "0.36"},   // 0.057 rounds up
      {"ho:10.005", "10.01", "1.90", "11.91"},              // price rounded to the cent
      {"ho:-0,sa:0.01", "0.01", "0.00", "0.01"},
      {"ho:abc,fk:10.00:50", "10.00", "1.90", "11.90"},     // unreadable amount dropped
      {"ho:1e400,sa:1.00", "1.00", "0.19", "1.19"},
      {"ho:NaN,sa:2.50", "2.50", "0.48", "2.98"},
      {"ho: 7,5 €", "7.00", "1.33", "8.33"},  // the comma splits the item
  };
  for (const auto& c : cases) {
    Parsed p;
    build(p, payload(R"(,"li":")" + c.items + "\""), "rounding");
    EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:TaxExclusiveAmount"), c.net) << c.items;
    EXPECT_EQ(p.at("/Invoice/cac:TaxTotal/cbc:TaxAmount"), c.tax) << c.items;
    EXPECT_EQ(p.at("/Invoice/cac:LegalMonetaryTotal/cbc:PayableAmount"), c.payable) << c.items;
  }
}

TEST(EInvoice, TenThousandItems) {
  std::string items;
  for (int i = 0; i < 10000; ++i) items += (i ? "," : "") + std::string("sa:0.01");
  auto xml = XMLFromJSONOn(payload(R"(,"li":")" + items + "\""), kDay);
  ASSERT_TRUE(xml);
  EXPECT_EQ(testutil::CheckInvoiceRules(*xml), std::vector<std::string>{});
  EXPECT_NE(xml->find("<cbc:LineExtensionAmount currencyID=\"EUR\">100.00</cbc:LineExtensionAmount>"), std::string::npos);
}

TEST(EInvoice, DatesReferencesAndParties) {
  Parsed p;
  build(p, payload(R"(,"li":"ho:150.00")"), "dates-parties");
  EXPECT_EQ(p.at("/Invoice/cbc:CustomizationID"), "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
  EXPECT_EQ(p.at("/Invoice/cbc:ProfileID"), "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0");
  EXPECT_EQ(p.at("/Invoice/cbc:ID"), "R-17");
  EXPECT_EQ(p.at("/Invoice/cbc:IssueDate"), "2026-03-05");
  EXPECT_EQ(p.at("/Invoice/cbc:DueDate"), "2026-03-05");
  EXPECT_EQ(p.at("/Invoice/cbc:InvoiceTypeCode"), "380");
  EXPECT_EQ(p.at("/Invoice/cbc:DocumentCurrencyCode"), "EUR");
  EXPECT_EQ(p.at("/Invoice/cbc:BuyerReference"), "ORBEK");
  EXPECT_EQ(p.at("/Invoice/cac:InvoicePeriod/cbc:StartDate"), "2026-03-05");
  EXPECT_EQ(p.at("/Invoice/cac:InvoicePeriod/cbc:EndDate"), "2026-03-05");
  EXPECT_EQ(p.at("/Invoice/cac:PaymentMeans/cbc:PaymentMeansCode"), "30");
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
  EXPECT_EQ(s("/cac:Contact/cbc:Telephone"), "0000-0000");
  EXPECT_EQ(s("/cac:Contact/cbc:ElectronicMail"), "erika@example.org");

  const char* buyer = "/Invoice/cac:AccountingCustomerParty/cac:Party";
  auto b = [&](const std::string& rest) { return p.at((std::string(buyer) + rest).c_str()); };
  EXPECT_EQ(b("/cbc:EndpointID"), std::string(config::kInstituteInvoiceEmail));
  EXPECT_EQ(b("/cbc:EndpointID/@schemeID"), "EM");
  EXPECT_EQ(b("/cac:PartyLegalEntity/cbc:RegistrationName"), std::string(config::kInstituteFullName));
  EXPECT_EQ(b("/cac:PostalAddress/cbc:CityName"), std::string(config::kInstituteCity));
  EXPECT_EQ(b("/cac:PostalAddress/cbc:PostalZone"), std::string(config::kInstituteZip));
  EXPECT_EQ(b("/cac:PostalAddress/cbc:StreetName"), "<none>");
  EXPECT_EQ(b("/cac:PartyTaxScheme/cbc:CompanyID"), "<none>");
}

TEST(EInvoice, ReferencesFallBackToTheInvoiceNumber) {
  const std::string base =
      R"({"na":"A","ib":"DE02120300000000202051","number":"N-9","su":"5","ss":"W","pc":"1","ci":"C","cc":"DE","ep":"a@b.example")";
  Parsed p;
  build(p, base + "}", "no-br-no-pr");
  EXPECT_EQ(p.at("/Invoice/cbc:BuyerReference"), "N-9");
  EXPECT_EQ(p.at("/Invoice/cac:PaymentMeans/cbc:PaymentID"), "N-9 vom 2026-03-05");
  Parsed q;
  build(q, base + R"(,"pr":" BEST-4 ","br":"  "})", "with-pr");
  EXPECT_EQ(q.at("/Invoice/cac:PaymentMeans/cbc:PaymentID"), "BEST-4 vom 2026-03-05");
  EXPECT_EQ(q.at("/Invoice/cbc:BuyerReference"), "N-9");
}

TEST(EInvoice, TaxNumberIsATaxRegistration) {
  for (const char* ti : {"12/345/67890", "DE12345678", "de123456789", "ATU12345678"}) {
    std::string json = payload(R"(,"li":"ho:10.00")");
    json.replace(json.find("DE123456789"), 11, ti);
    Parsed p;
    build(p, json, "tax-number");
    const char* seller = "/Invoice/cac:AccountingSupplierParty/cac:Party";
    EXPECT_EQ(p.at((std::string(seller) + "/cac:PartyTaxScheme/cac:TaxScheme/cbc:ID").c_str()), "FC") << ti;
    EXPECT_EQ(p.at((std::string(seller) + "/cac:PartyTaxScheme/cbc:CompanyID").c_str()), ti);
    EXPECT_EQ(p.at((std::string(seller) + "/cac:PartyIdentification/cbc:ID").c_str()), ti);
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
    auto xml = XMLFromJSONOn(c.json, kDay);
    ASSERT_FALSE(xml) << c.json;
    EXPECT_EQ(xml.error().message().rfind(c.prefix, 0), 0u) << xml.error().message();
  }
  // Items that all lack a readable amount are refused instead of giving an invoice without lines.
  auto none = XMLFromJSONOn(payload(R"(,"li":"ho:abc,fk:x:12")"), kDay);
  ASSERT_FALSE(none);
  EXPECT_TRUE(none.error().Is(ErrNoReadableItems));

  // The reader's "missing ..." texts come back unchanged, without a wrapper.
  auto missing = CreateEInvoiceFromScannedData(R"({"na":"A","ib":"X"})");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "missing invoice_number");

  EXPECT_EQ(ToXML(nullptr).error().message(), "missing invoice");
  EXPECT_EQ(EInvoice{}.ToXML().error().message(), "missing invoice");
  EInvoice empty{std::make_shared<model::Envelope>()};
  EXPECT_EQ(empty.ToXML().error().message(), "missing invoice");
}

TEST(EInvoice, XMLLayout) {
  auto xml = XMLFromJSONOn(payload(R"(,"li":"ho:1.00")"), kDay);
  ASSERT_TRUE(xml);
  EXPECT_EQ(xml->rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice ", 0), 0u);
  EXPECT_NE(xml->find("\n  <cbc:CustomizationID>"), std::string::npos);
  EXPECT_NE(xml->find("\n    <cac:Party>\n      <cbc:EndpointID"), std::string::npos);
  EXPECT_EQ(xml->back(), '>');
  EXPECT_EQ(xml->find('\t'), std::string::npos);
  auto env = CreateEInvoiceFromScannedDataOn(payload(R"(,"li":"ho:1.00")"), kDay);
  ASSERT_TRUE(env);
  EXPECT_EQ(env->Envelope->Head.UUID.size(), 36u);
}

TEST(EInvoice, OddTextsStayValidXML) {
  Parsed p;
  build(p, payload(R"(,"li":"ho:1.00,xx:2.00","in":"R&D <1> \u0001")"), "odd-texts");
  EXPECT_EQ(p.at("/Invoice/cbc:ID"), "R&D <1> \uFFFD");
  EXPECT_EQ(p.at("/Invoice/cac:InvoiceLine[2]/cac:Item/cbc:Name"), "xx");
}

TEST(EInvoice, FromWrittenPayloadOfEveryType) {
  auto s = invoice_test::speakerRecord();
  CoachingQRCode c;
  c.Name = c.SellerName = "Clara C";
  c.IBAN = s.IBAN;
  c.Number = c.InvoiceNumber = "CO-3";
  c.Sum = "300,00 €";
  c.VatLiable = true;
  c.Street = s.Street;
  c.Postcode = s.Postcode;
  c.City = s.City;
  c.Endpoint = s.Endpoint;
  c.TaxID = "DE999999999";
  c.ItemName = "Coaching";
  c.PaymentReference = "BEST-99";
  c.Items = "ho:300.00";
  FurtherTrainingQRCode f;
  f.Name = f.SellerName = "Walter W";
  f.IBAN = s.IBAN;
  f.Number = f.InvoiceNumber = "WB-24-001";
  f.Sum = "37,40 €";
  f.Street = s.Street;
  f.Postcode = s.Postcode;
  f.City = s.City;
  f.Endpoint = s.Endpoint;
  f.TaxID = "DE999999999";
  f.ItemName = "Fahrtkosten Weiterbildung";
  f.Items = "fk:23.40:117,oe:5.00,vp:9.00";
  TranslatorQRCode t;
  t.Name = t.SellerName = "Dora D";
  t.IBAN = s.IBAN;
  t.Number = t.InvoiceNumber = "DO-1";
  t.Sum = "95,00 €";
  t.Street = s.Street;
  t.Postcode = s.Postcode;
  t.City = s.City;
  t.Endpoint = s.Endpoint;
  t.TaxID = "11/222/33333";
  t.ItemName = "Dolmetschen";
  t.Items = "ho:70.00,rz:25.00";
  const std::pair<std::string, std::string> all[] = {
      {"speaker", *PayloadFullJSON(s)},
      {"coaching", *PayloadFullJSON(c)},
      {"further-training", *PayloadFullJSON(f)},
      {"translator", *PayloadFullJSON(t)},
  };
  for (const auto& [name, json] : all) {
    Parsed p;
    build(p, json, "payload-" + name);
  }
  Parsed pc;
  build(pc, *PayloadFullJSON(c), "payload-coaching");
  EXPECT_EQ(pc.at("/Invoice/cac:PaymentMeans/cbc:PaymentID"), "BEST-99 vom 2026-03-05");
}

TEST(EInvoice, EdgeInputsStayValid) {
  const std::string longName(300, 'x');
  std::string umlauts;
  for (int i = 0; i < 200; ++i) umlauts += "Ä";
  struct Case {
    const char* name;
    std::string json;
    std::string payable;
  } cases[] = {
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
  for (const auto& c : cases) {
    Parsed p;
    build(p, c.json, std::string("edge-") + c.name);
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
  for (const auto& c : cases) {
    auto xml = XMLFromJSONOn(payload(",\"li\":\"ho:1.00\"," + c.extra), kDay);
    ASSERT_FALSE(xml) << c.extra;
    EXPECT_EQ(xml.error().message().rfind(c.prefix, 0), 0u) << xml.error().message();
  }
  // A huge outside value is cut short in the message.
  auto huge = XMLFromJSONOn(payload(R"(,"li":"ho:1.00","cc":")" + std::string(5000, 'Q') + "\""), kDay);
  ASSERT_FALSE(huge);
  EXPECT_LT(huge.error().message().size(), 200u);
}

// The rule check itself must notice each broken rule it claims to check.
TEST(InvoiceRules, CatchBrokenInvoices) {
  auto good = XMLFromJSONOn(payload(R"(,"li":"ho:150.00,fk:24.00:120")"), kDay);
  ASSERT_TRUE(good);
  ASSERT_EQ(testutil::CheckInvoiceRules(*good), std::vector<std::string>{});
  struct Case {
    std::string from, to, rule;
  } cases[] = {
      {"<cbc:InvoiceTypeCode>380", "<cbc:InvoiceTypeCode>999", "BR-CL-01"},
      {"<cbc:TaxAmount currencyID=\"EUR\">33.06</cbc:TaxAmount>\n    <cac:TaxSubtotal>",
       "<cbc:TaxAmount currencyID=\"USD\">33.06</cbc:TaxAmount>\n    <cac:TaxSubtotal>", "BR-CL-03"},
      {"<cbc:IdentificationCode>DE</cbc:IdentificationCode>", "<cbc:IdentificationCode>XX</cbc:IdentificationCode>",
       "BR-CL-14"},
      {"<cbc:PaymentMeansCode>30", "<cbc:PaymentMeansCode>80", "BR-CL-16"},
      {"<cbc:ID>S</cbc:ID>", "<cbc:ID>X</cbc:ID>", "BR-CL-17"},
      {"unitCode=\"C62\"", "unitCode=\"STK\"", "BR-CL-23"},
      {"schemeID=\"EM\"", "schemeID=\"MAIL\"", "BR-CL-25"},
      {"<cbc:CompanyID>DE123456789", "<cbc:CompanyID>QQ123456789", "BR-CO-09"},
      {"<cbc:PriceAmount currencyID=\"EUR\">150.00", "<cbc:PriceAmount currencyID=\"EUR\">150.001", "UBL-DT-01"},
      {"<cbc:PayableAmount currencyID=\"EUR\">207.06", "<cbc:PayableAmount currencyID=\"EUR\">207.07", "BR-CO-16"},
      {"<cbc:ID>DE02120300000000202051", "<cbc:ID>DE02 1203 0000 0000 2020 51", "BR-DE-19"},
  };
  for (const auto& c : cases) {
    std::string xml = *good;
    auto at = xml.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    xml.replace(at, c.from.size(), c.to);
    bool found = false;
    for (const std::string& r : testutil::CheckInvoiceRules(xml)) found = found || r.rfind(c.rule + ":", 0) == 0;
    EXPECT_TRUE(found) << c.rule;
  }
  // Without any tax identity the seller breaks the German tax rule as well.
  std::string xml = *good;
  auto start = xml.find("<cac:PartyTaxScheme>");
  auto end = xml.find("</cac:PartyTaxScheme>") + std::string("</cac:PartyTaxScheme>").size();
  xml.erase(start, end - start);
  bool de16 = false;
  for (const std::string& r : testutil::CheckInvoiceRules(xml)) de16 = de16 || r.rfind("BR-DE-16:", 0) == 0;
  EXPECT_TRUE(de16);
}
