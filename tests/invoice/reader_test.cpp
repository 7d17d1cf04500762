/*
 * Checks parseScannedData, which reads a scanned payload written with short or long keys into a
 * record. It also checks the line-item helpers that turn an items string back into labelled
 * entries. payloadWithout builds a valid long-key payload, so each test can drop members and see
 * which check fails first. unframe undoes the QR framing the way the scanner does. The tests fix
 * which key wins when several spellings are present, how blank values count, and which JSON errors
 * carry a cause. They also fix which seller members are trimmed while the raw members keep their
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"
#include "invoice/payload.h"
#include "invoice/scanned.h"

using namespace invoice;

namespace {

// A payload that passes every check, in long-key form; tests take members out.
std::string payloadWithout(const std::vector<std::string>& drop) {
  // A vector of pairs, unlike a map, keeps the members in this order in the text. Every value is
  // non-blank, so any failure comes only from the dropped keys.
  std::vector<std::pair<std::string, std::string>> m = {
      {"seller_name", "Erika"}, {"seller_iban", "DE02120300000000202051"}, {"in", "R-1"}, {"su", "10,00 €"},
      {"seller_street", "Weg 1"}, {"seller_postcode", "12345"}, {"seller_city", "Stadt"},
      {"seller_country_code", "DE"}, {"seller_endpoint", "e@example.org"},
  };
  std::string out = "{";
  for (const auto& [k, v] : m) {
    if (std::find(drop.begin(), drop.end(), k) != drop.end()) continue;
    // The comma goes in only once something follows the opening brace, so dropped keys never leave
    // a stray separator.
    if (out.size() > 1) out += ",";
    out += "\"" + k + "\":\"" + v + "\"";
  }
  return out + "}";
}

// What the scanner does with a QR text before reading it.
std::string unframe(const std::string& qr) {
  // Strips the first and last byte, the '#' framing, then turns every bracket into a brace.
  // Brackets that were already in a field therefore come back as braces too.
  std::string s = qr.substr(1, qr.size() - 2);
  for (char& c : s) {
    if (c == '[') c = '{';
    if (c == ']') c = '}';
  }
  return s;
}

}  // namespace

TEST(PayloadReader, RoundTripOfWrittenPayload) {
  // Reads the full JSON rather than the QR text. The short members (NameShort, NumberShort,
  // SumShort) and the seller members are filled from the same keys.
  auto d = parseScannedData(*PayloadFullJSON(invoice_test::speakerRecord()));
  ASSERT_TRUE(d) << d.error().message();
  EXPECT_EQ(d->NameShort, "Erika Mustermann");
  EXPECT_EQ(d->SellerName, "Erika Mustermann");
  EXPECT_EQ(d->SellerIBAN, "DE02120300000000202051");
  EXPECT_EQ(d->NumberShort, "MAT-2026-017");
  EXPECT_EQ(d->InvoiceNumber, "MAT-2026-017");
  EXPECT_EQ(d->SumShort, "174,00 €");
  EXPECT_TRUE(d->VatLiable);
  EXPECT_EQ(d->SellerStreet, "Hauptstraße 5");
  EXPECT_EQ(d->SellerPostcode, "12345");
  EXPECT_EQ(d->SellerCity, "Musterstadt");
  EXPECT_EQ(d->SellerCountryCode, "DE");
  EXPECT_EQ(d->SellerEndpoint, "erika@example.org");
  EXPECT_EQ(d->SellerEndpointScheme, "EM");
  EXPECT_EQ(d->SellerTaxID, "12/345/67890");
  EXPECT_EQ(d->BuyerReference, "ORBEK");
  EXPECT_EQ(d->ItemName, "Vortrag Mathematik");
  EXPECT_EQ(d->Items, "ho:150.00,fk:24.00:120");
  EXPECT_TRUE(d->ManualKm);
}

TEST(PayloadReader, ChecksInOrder) {
  struct Case {
    std::vector<std::string> drop;
    std::string error;
  } cases[] = {
      {{"seller_name", "seller_iban"}, "missing seller_name"},
      {{"seller_iban", "in"}, "missing seller_iban"},
      {{"in", "su"}, "missing invoice_number"},
      {{"su", "seller_street"}, "missing sum or items"},
      {{"seller_street", "seller_postcode"}, "missing seller_street"},
      {{"seller_postcode", "seller_city"}, "missing seller_postcode"},
      {{"seller_city", "seller_country_code"}, "missing seller_city"},
      {{"seller_country_code", "seller_endpoint"}, "missing seller_country_code"},
      {{"seller_endpoint"}, "missing seller_endpoint"},
  };
  // Each case drops a key together with the one checked after it, so the message proves the order.
  // That order is name, IBAN, invoice number, sum or items, street, postcode, city, country code,
  // endpoint. These errors carry no cause, unlike decoding errors.
  for (const auto& c : cases) {
    auto d = parseScannedData(payloadWithout(c.drop));
    ASSERT_FALSE(d) << c.error;
    EXPECT_EQ(d.error().message(), c.error);
    EXPECT_EQ(d.error().cause(), nullptr);
  }
  // With nothing dropped the payload passes every check.
  EXPECT_TRUE(parseScannedData(payloadWithout({})));
  // Blank texts count as missing; "li" can stand in for the sum.
  EXPECT_EQ(parseScannedData(R"({"seller_name":"  \t"})").error().message(), "missing seller_name");
  // The invoice number can come from nu, number or in. Blank values in all three still count as
  // missing.
  EXPECT_EQ(parseScannedData(R"({"na":"A","ib":"X","nu":" ","number":"","in":"  "})").error().message(),
            "missing invoice_number");
  EXPECT_EQ(parseScannedData(R"({"na":"A","ib":"X","number":"7","su":" ","li":" "})").error().message(),
            "missing sum or items");
  // A non-blank li satisfies the sum check when su is absent, so the street check is the one that
  // fails.
  EXPECT_EQ(parseScannedData(R"({"na":"A","ib":"X","number":"7","li":"ho:1.00"})").error().message(),
            "missing seller_street");
  // JSON null is not a decoding error; it leaves every member empty, so the first presence check
  // reports.
  EXPECT_EQ(parseScannedData("null").error().message(), "missing seller_name");
}

TEST(PayloadReader, CandidatesAndConstants) {
  auto d = parseScannedData(
      R"({"name":"Lang","na":" Kurz ","seller_name":"  ","iban":"I1","ib":"I2","number":"N","sum":"1",)"
      R"("ss":" Weg 2 ","pc":"1","ci":"C","cc":"AT","ep":"  a«b.example  ","es":" ","ti":""})");
  ASSERT_TRUE(d) << d.error().message();
  EXPECT_EQ(d->SellerName, "Kurz");  // seller_name blank, "na" before "name", trimmed
  EXPECT_EQ(d->NameShort, " Kurz ");  // other members keep their text
  EXPECT_EQ(d->SellerIBAN, "I1");     // "iban" before "ib"
  EXPECT_EQ(d->SellerStreet, "Weg 2");
  EXPECT_EQ(d->Street, " Weg 2 ");
  EXPECT_EQ(d->SellerCountryCode, "AT");
  // The seller endpoint is trimmed and has « turned into @, while Endpoint keeps the raw text.
  EXPECT_EQ(d->SellerEndpoint, "a@b.example");
  EXPECT_EQ(d->Endpoint, "  a«b.example  ");
  // A blank es and an empty ti fall back to EM and DE999999999.
  EXPECT_EQ(d->SellerEndpointScheme, "EM");
  EXPECT_EQ(d->SellerTaxID, "DE999999999");
  EXPECT_FALSE(d->VatLiable);  // absent, as in a further-training payload

  // Splices extra members in before the closing brace. The long keys seller_tax_id and
  // seller_endpoint_scheme win over ti and es, even though the short keys come later in the text.
  auto e = parseScannedData(payloadWithout({}).substr(0, payloadWithout({}).size() - 1) +
                            R"(,"seller_tax_id":"DE123456789","ti":"X","seller_endpoint_scheme":"0088","es":"EM"})");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->SellerTaxID, "DE123456789");
  EXPECT_EQ(e->SellerEndpointScheme, "0088");
}

TEST(PayloadReader, KeysMatchWithoutRegardToCase) {
  // Key names are compared without regard to case, including the boolean keys vl and mk.
  auto d = parseScannedData(
      R"({"SELLER_NAME":"A","Seller_IBAN":"B","IN":"C","Su":"1","SS":"s","PC":"p","CI":"c","CC":"DE","EP":"e@x","VL":true,"Mk":true})");
  ASSERT_TRUE(d) << d.error().message();
  EXPECT_EQ(d->SellerName, "A");
  EXPECT_EQ(d->InvoiceNumber, "C");
  EXPECT_TRUE(d->VatLiable);
  EXPECT_TRUE(d->ManualKm);
  // Several spellings of one key: the last one in the text wins.
  auto twice = parseScannedData(R"({"na":"first","NA":"second","ib":"i","nu":"n","su":"1","ss":"s","pc":"p","ci":"c","cc":"DE","ep":"e"})");
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->SellerName, "second");
}

TEST(PayloadReader, DecodingErrors) {
  const std::string ok = payloadWithout({});
  const std::string body = ok.substr(1, ok.size() - 2);
  // Malformed text, trailing text and top-level arrays, strings, numbers or booleans all fail.
  // Each fails with the shown prefix and a non-null cause, though top-level null passes.
  const char* cases[] = {
      "",
      "   ",
      "not json",
      "{\"na\":\"x\"",                 // cut off
      "{\"na\":\"x\"} trailing",
      "[1,2]",
      "\"text\"",
      "42",
      "true",
      "{'na':'x'}",
      "{\"na\":\"a\nb\"}",             // raw line break inside a string
      "{\"na\":\"\\x\"}",              // unknown escape
  };
  for (const char* c : cases) {
    auto d = parseScannedData(c);
    ASSERT_FALSE(d) << c;
    EXPECT_EQ(d.error().message().rfind("failed to parse scanned data: ", 0), 0u) << d.error().message();
    ASSERT_NE(d.error().cause(), nullptr);
  }
  // Wrong JSON types of known members.
  const std::string wrongTypes[] = {
      R"("vl":"true")", R"("su":5)", R"("li":[])", R"("mk":1)", R"("na":{"x":1})", R"("seller_city":false)",
  };
  for (const auto& w : wrongTypes) {
    // Each wrong-typed member is spliced after the valid body, so only its type can cause the
    // failure.
    auto d = parseScannedData("{" + body + "," + w + "}");
    ASSERT_FALSE(d) << w;
    EXPECT_EQ(d.error().message().rfind("failed to parse scanned data: ", 0), 0u);
  }
  // Unknown keys may hold anything; null leaves a member as it is.
  auto d = parseScannedData("{" + body +
                            R"(,"extra":{"a":[1,2.5e3,-0,1e400,{"b":null}],"c":true},"vl":null,"su":null,"n2":-0.0})");
  ASSERT_TRUE(d) << d.error().message();
  // su:null left SumShort at the value read earlier. Numbers such as 1e400 and -0 inside unknown
  // members did not fail the parse.
  EXPECT_EQ(d->SumShort, "10,00 €");
}

TEST(PayloadReader, HostileInput) {
  const std::string ok = payloadWithout({});
  const std::string body = ok.substr(1, ok.size() - 2);
  // Deep nesting in an ignored member: no stack is used, the depth limit answers.
  std::string deep = "{" + body + ",\"x\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  // 200000 levels exceed the depth limit while 5000 stay within it.
  EXPECT_FALSE(parseScannedData(deep));
  std::string fine = "{" + body + ",\"x\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_TRUE(parseScannedData(fine));
  EXPECT_FALSE(parseScannedData(std::string(100000, '{')));
  // Invalid UTF-8 and lone surrogates become U+FFFD.
  auto bad = parseScannedData("{" + body + ",\"it\":\"a\xff\\ud800z\\udc00\\ud83d\\ude00\"}");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->ItemName, "a\uFFFD\uFFFDz\uFFFD😀");
  // A huge value is read whole.
  auto big = parseScannedData("{" + body + ",\"it\":\"" + std::string(1 << 20, 'a') + "\"}");
  ASSERT_TRUE(big);
  // 1 << 20 is 1048576 bytes, which come back without truncation.
  EXPECT_EQ(big->ItemName.size(), 1u << 20);
}

TEST(PayloadReader, WhatAQRCodeKeeps) {
  SpeakerQRCode r = invoice_test::speakerRecord();
  r.ItemName = "A {B} [C] <D> & E";
  r.Endpoint = "erika«example.org";
  r.City = "  Musterstadt ";
  auto qr = PayloadQRText(r);
  ASSERT_TRUE(qr);
  EXPECT_NE(qr->find("A [B] [C] \\u003cD\\u003e \\u0026 E"), std::string::npos);
  EXPECT_NE(qr->find("erika«example.org"), std::string::npos);
  auto d = parseScannedData(unframe(*qr));
  ASSERT_TRUE(d) << d.error().message();
  // Reading back turns every bracket into a brace, so [C] returns as {C}.
  EXPECT_EQ(d->ItemName, "A {B} {C} <D> & E");
  EXPECT_EQ(d->SellerEndpoint, "erika@example.org");
  EXPECT_EQ(d->Endpoint, "erika«example.org");
  EXPECT_EQ(d->SellerCity, "Musterstadt");
  EXPECT_EQ(d->City, "  Musterstadt ");

  // The full payload changes only "«" in the seller's address and the trimmed members.
  auto full = parseScannedData(*PayloadFullJSON(r));
  ASSERT_TRUE(full);
  // Through the full JSON nothing was swapped, so [C] survives as written.
  EXPECT_EQ(full->ItemName, "A {B} [C] <D> & E");
}

TEST(LineItems, Parse) {
  struct Case {
    std::string text;
    std::vector<lineItemEntry> entries;
  } cases[] = {
      {"", {}},
      {"  \t", {}},
      {"ho:150.00,fk:24.00:120", {{"ho", "150.00", 0}, {"fk", "24.00", 120}}},
      {" ho:1.00 , fk:2.00:7.5 ", {{"ho", "1.00", 0}, {"fk", "2.00", 7.5}}},
      {"fk:2.00:12:34", {{"fk", "2.00", 0}}},       // third piece "12:34" is no number
      {"fk:2.00:abc", {{"fk", "2.00", 0}}},
      {"fk:2.00:", {{"fk", "2.00", 0}}},
      {"ho", {}},                                    // one piece
      {":5.00", {}},                                 // blank code
      {" :5.00", {}},
      {"ho:,sa:abc", {{"ho", "", 0}, {"sa", "abc", 0}}},
      {",,ho:1.00,,", {{"ho", "1.00", 0}}},
      {"ho :1.00", {{"ho ", "1.00", 0}}},            // code not trimmed further
      {"xx:5.00", {{"xx", "5.00", 0}}},
      {"fk:1:1e400", {{"fk", "1", 0}}},
  };
  // The whole text and each entry are trimmed, then split on colons into code, amount and optional
  // km. An entry needs a non-blank code, and the amount is kept as text. km stays 0 unless the
  // third piece parses as a finite number, as 1e400 shows.
  for (const auto& c : cases) EXPECT_EQ(parseLineItems(c.text), c.entries) << c.text;
  // 10000 commas yield only empty entries, each skipped, so the result is empty.
  EXPECT_EQ(parseLineItems(std::string(10000, ',')).size(), 0u);
}

TEST(LineItems, Labels) {
  struct Case {
    std::string code;
    bool manual;
    double km;
    std::string label;
  } cases[] = {
      {"ho", false, 0, "Honorar"},
      {"ho", true, 50, "Honorar"},  // the marker is only for car travel
      {"rz", false, 0, "Reisezeitvergütung"},
      {"oe", true, 0, "Öffentliche Verkehrsmittel"},
      {"sa", false, 0, "Sonstige Auslagen"},
      {"vp", false, 0, "Verpflegung"},
      {"fk", false, 0, "Fahrtkosten"},
      {"fk", false, 120, "Fahrtkosten (120 km)"},
      {"fk", true, 120, "*Fahrtkosten (120 km)"},
      {"fk", true, 0, "*Fahrtkosten"},
      {"fk", false, 99.5, "Fahrtkosten (100 km)"},
      {"xx", true, 5, "xx"},
      {"HO", false, 0, "HO"},
  };
  // Known lowercase codes map to fixed labels. fk appends the km as a whole number when km is
  // above zero, and gets a leading * when manual; other codes ignore both. Unknown or uppercase
  // codes come back unchanged, and 99.5 km prints as 100.
  for (const auto& c : cases) EXPECT_EQ(lineItemLabel(c.code, c.manual, c.km), c.label) << c.code;
}

TEST(LineItems, ItemNameAndAmount) {
  // buildItemName trims the name. When the name is blank it builds Honorar für Veranstaltung
  // followed by the invoice number, the same fallback buildItemDescription gives for empty text.
  EXPECT_EQ(buildItemName("  Vortrag  ", "R-1"), "Vortrag");
  EXPECT_EQ(buildItemName(" \t ", "R-1"), "Honorar für Veranstaltung R-1");
  EXPECT_EQ(buildItemDescription("", "R-2"), "Honorar für Veranstaltung R-2");
  struct Case {
    std::string in, out;
  } cases[] = {
      {"123,45 €", "123.45"}, {"150.00", "150.00"}, {" €1,5€ ", "1.5"}, {"1.234,56", "1.234.56"}, {"", ""},
  };
  // Drops € and spaces and turns each comma into a dot without removing thousands separators, so
  // 1.234,56 becomes 1.234.56.
  for (const auto& c : cases) EXPECT_EQ(extractAmount(c.in), c.out);
}
