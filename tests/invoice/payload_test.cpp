/*
 * Pins the output of the payload writer: the key order and constants in the JSON, string escaping,
 * the items string, and the QR text. The QR text is the escaped JSON framed in '#' with its braces
 * swapped for brackets. The QR tests build records of an exact framed length to probe the 600-byte
 * rule. Under that rule, once the text exceeds 600 bytes it is rebuilt without the li key.
 * PayloadFullJSON is checked to have neither limit nor framing. fillPayloadSeller is checked to
 * copy a user profile into a record, trimming some values and filling placeholders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/userdata.h"
#include "config/settings.h"
#include "fixtures.h"
#include "invoice/payload.h"

using namespace invoice;

TEST(PayloadWriter, SpeakerRecordKeysInOrder) {
  // The result holds either a string or an error, so error() is only read when ASSERT_TRUE fails.
  auto json = PayloadFullJSON(invoice_test::speakerRecord());
  ASSERT_TRUE(json) << json.error().message();
  // Keys follow the record's member order. cc, es and br appear as constants even though the
  // fixture never sets them, and vl and mk are JSON booleans rather than strings.
  EXPECT_EQ(*json,
            "{\"na\":\"Erika Mustermann\",\"seller_name\":\"Erika Mustermann\",\"ib\":\"DE02120300000000202051\","
            "\"nu\":\"MAT-2026-017\",\"su\":\"174,00 €\",\"vl\":true,\"ss\":\"Hauptstraße 5\",\"pc\":\"12345\","
            "\"ci\":\"Musterstadt\",\"cc\":\"DE\",\"ep\":\"erika@example.org\",\"es\":\"EM\",\"ti\":\"12/345/67890\","
            "\"in\":\"MAT-2026-017\",\"br\":\"ORBEK\",\"it\":\"Vortrag Mathematik\",\"li\":\"ho:150.00,fk:24.00:120\","
            "\"mk\":true}");
}

TEST(PayloadWriter, OptionalKeysAndConstantsPerType) {
  // Empty records still carry every key except "pr", "li" and "mk", and the three constants.
  const std::string common =
      "\"ss\":\"\",\"pc\":\"\",\"ci\":\"\",\"cc\":\"DE\",\"ep\":\"\",\"es\":\"EM\",\"ti\":\"\",\"in\":\"\","
      "\"br\":\"ORBEK\",\"it\":\"\"";
  // head is shared by all four record types; after it they differ only in whether a vl key
  // follows.
  const std::string head = "{\"na\":\"\",\"seller_name\":\"\",\"ib\":\"\",\"nu\":\"\",\"su\":\"\",";
  EXPECT_EQ(*MarshalPayload(SpeakerQRCode{}), head + "\"vl\":false," + common + "}");
  EXPECT_EQ(*MarshalPayload(TranslatorQRCode{}), head + "\"vl\":false," + common + "}");
  // FurtherTrainingQRCode writes no vl key at all, so su runs straight into the common tail.
  EXPECT_EQ(*MarshalPayload(FurtherTrainingQRCode{}), head + common + "}");
  CoachingQRCode c;
  EXPECT_EQ(*MarshalPayload(c), head + "\"vl\":false," + common + "}");
  // pr and li are written only once they are non-empty, and then after the common keys, pr first.
  c.PaymentReference = "B-77";
  c.Items = "ho:80.00";
  EXPECT_EQ(*MarshalPayload(c), head + "\"vl\":false," + common + ",\"pr\":\"B-77\",\"li\":\"ho:80.00\"}");
}

TEST(PayloadWriter, Escaping) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"<b> & </b>", "\"\\u003cb\\u003e \\u0026 \\u003c/b\\u003e\""},
      {"\n\r\t\x01\x1f\x7f", "\"\\n\\r\\t\\u0001\\u001f\x7f\""},
      {"Grüße, Straße 5 €", "\"Grüße, Straße 5 €\""},
      {"a\u2028b\u2029c", "\"a\\u2028b\\u2029c\""},
      {"x\xffy", "\"x\uFFFDy\""},                       // a stray byte
      {"\xc3", "\"\uFFFD\""},                           // cut sequence
      {"\xc0\xaf", "\"\uFFFD\uFFFD\""},                 // overlong form, byte by byte
      {"\xed\xa0\x80", "\"\uFFFD\uFFFD\uFFFD\""},       // surrogate
      {"{x} [y] #z# «", "\"{x} [y] #z# «\""},
      {"😀", "\"😀\""},
  };
  for (const auto& c : cases) {
    std::string out;
    appendJSONString(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

// Each item becomes code:amount with two decimals, plus :km only when km is above zero. Items join
// with commas. The fourth field is true for fk yet leaves no mark in the text. Km ties differ from
// the amounts: 120.5 gives 120 and 121.5 gives 122.
TEST(PayloadWriter, ItemsString) {
  struct Case {
    std::vector<LineItem> items;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{{"ho", 150, 0, false}, {"fk", 24, 120, true}}, "ho:150.00,fk:24.00:120"},
      // Half away from zero on the decimal figures, as the documents print the cents.
      {{{"sa", 0.125, 0, false}}, "sa:0.13"},    // an exact binary tie
      {{{"sa", 0.375, 0, false}}, "sa:0.38"},
      {{{"sa", 2.675, 0, false}}, "sa:2.68"},    // stored just below the tie
      {{{"sa", 38.095, 0, false}}, "sa:38.10"},  // stored just below the tie
      {{{"sa", 1e-300, 0, false}}, "sa:0.00"},
      {{{"ho", 1e15, 0, false}}, "ho:1000000000000000.00"},
      {{{"ho", HUGE_VAL, 0, false}}, "ho:inf"},  // beyond any cents: the e-invoice refuses it
      {{{"fk", 10, 120.5, false}}, "fk:10.00:120"},
      {{{"fk", 10, 121.5, false}}, "fk:10.00:122"},
      {{{"fk", 10, 0.4, false}}, "fk:10.00:0"},  // above 0, shown rounded
      {{{"fk", 10, -3, false}}, "fk:10.00"},
      {{{"vp", 14, 0, false}, {"oe", 3.5, 0, false}, {"rz", 37.495, 0, false}}, "vp:14.00,oe:3.50,rz:37.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(toItemsString(c.items), c.text);
}

// Each { becomes [ and each } becomes ], while brackets and '#' already in the text stay. A reader
// therefore cannot tell which brackets were braces.
TEST(PayloadWriter, EscapeForQR) {
  EXPECT_EQ(escapeForQR("{\"a\":\"{}\"}"), "[\"a\":\"[]\"]");
  EXPECT_EQ(escapeForQR("[]#"), "[]#");
}

namespace {
// Pads the item name so the framed QR text with items is exactly `bytes` long.
SpeakerQRCode recordOfQRLength(std::size_t bytes) {
  SpeakerQRCode r = invoice_test::speakerRecord();
  r.ItemName.clear();
  std::string framed = *PayloadQRText(r);
  EXPECT_LT(framed.size(), bytes);
  // Each 'x' adds exactly one byte because it needs no escaping. The EXPECT_LT above keeps this
  // subtraction from wrapping below zero.
  r.ItemName.assign(bytes - framed.size(), 'x');
  return r;
}
}  // namespace

TEST(PayloadWriter, QRTextFramesAndReplacesBraces) {
  SpeakerQRCode r = invoice_test::speakerRecord();
  r.ItemName = "Workshop {Teil 2}";
  auto qr = PayloadQRText(r);
  ASSERT_TRUE(qr);
  // At this length the QR text is just the escaped JSON between two '#', with the items still
  // present.
  EXPECT_EQ(*qr, "#" + escapeForQR(*MarshalPayload(r)) + "#");
  EXPECT_EQ(qr->find_first_of("{}"), std::string::npos);
  EXPECT_NE(qr->find("\"it\":\"Workshop [Teil 2]\""), std::string::npos);
  EXPECT_NE(qr->find("\"li\":"), std::string::npos);
}

TEST(PayloadWriter, QRTextSixHundredByteRule) {
  auto at600 = PayloadQRText(recordOfQRLength(600));
  ASSERT_TRUE(at600);
  EXPECT_EQ(at600->size(), 600u);
  EXPECT_NE(at600->find("\"li\":\"ho:150.00,fk:24.00:120\""), std::string::npos);

  // At 601 bytes the text is rebuilt without li. It must equal the QR text of the same record with
  // Items cleared, so no other member is cut.
  SpeakerQRCode r601 = recordOfQRLength(601);
  auto at601 = PayloadQRText(r601);
  ASSERT_TRUE(at601);
  EXPECT_EQ(at601->find("\"li\""), std::string::npos);
  r601.Items.clear();
  EXPECT_EQ(*at601, "#" + escapeForQR(*MarshalPayload(r601)) + "#");
  EXPECT_NE(at601->find("\"mk\":true"), std::string::npos);  // nothing else is shortened

  // The second text is used even when it is still too long.
  SpeakerQRCode huge = invoice_test::speakerRecord();
  // 900 bytes of name alone exceed 600 bytes. Both texts are therefore too long, and the one
  // without items is returned instead of an error.
  huge.ItemName.assign(900, 'y');
  auto long2 = PayloadQRText(huge);
  ASSERT_TRUE(long2);
  EXPECT_GT(long2->size(), 600u);
  EXPECT_EQ(long2->find("\"li\""), std::string::npos);
}

// The limit counts the UTF-8 bytes of the std::string, not the characters.
TEST(PayloadWriter, QRTextCountsBytesNotCharacters) {
  SpeakerQRCode r = recordOfQRLength(600);
  // Swap two ASCII letters for one "ü" (two bytes): still 600 bytes, items kept.
  r.ItemName.replace(0, 2, "ü");
  EXPECT_NE(PayloadQRText(r)->find("\"li\""), std::string::npos);
  // One "€" (three bytes) for two letters: 601 bytes.
  r.ItemName.replace(0, 2, "€");
  EXPECT_EQ(PayloadQRText(r)->find("\"li\""), std::string::npos);
}

TEST(PayloadWriter, FullJSONHasNoLimitAndNoFraming) {
  SpeakerQRCode r = invoice_test::speakerRecord();
  // 2000 bytes would be far past the QR limit, yet the full JSON keeps li and leaves the braces in
  // the name as they are.
  r.ItemName.assign(2000, 'z');
  r.ItemName += "{}";
  auto json = PayloadFullJSON(r);
  ASSERT_TRUE(json);
  EXPECT_EQ(json->front(), '{');
  EXPECT_EQ(json->back(), '}');
  EXPECT_NE(json->find("zz{}\""), std::string::npos);
  EXPECT_NE(json->find("\"li\":\"ho:150.00,fk:24.00:120\""), std::string::npos);
}

TEST(PayloadWriter, SellerFromProfile) {
  core::UserData u;
  u.FirstName = "Erika";
  u.LastName = "Mustermann";
  // The IBAN is copied with its spaces, while the e-mail is trimmed. A blank e-mail falls back to
  // config::kPlaceholderEmail, and with no TaxNumber set TaxID becomes DE999999999.
  u.IBAN.text = " DE02 1203 0000 0000 2020 51";
  u.VAT = true;
  u.HomeAddress = "Hauptstraße 5";
  u.HomeZip = "12345";
  u.HomeCity = "Musterstadt";
  u.EMail.text = "  erika@example.org ";
  SpeakerQRCode s;
  fillPayloadSeller(s, u);
  EXPECT_EQ(s.Name, u.AccountHolderName());
  EXPECT_EQ(s.SellerName, s.Name);
  EXPECT_EQ(s.IBAN, u.IBAN.text);  // as stored
  EXPECT_TRUE(s.VatLiable);
  EXPECT_EQ(s.Endpoint, "erika@example.org");
  EXPECT_EQ(s.TaxID, "DE999999999");

  u.EMail.text = "   ";
  u.TaxNumber = "DE123456789";
  FurtherTrainingQRCode f;
  fillPayloadSeller(f, u);
  EXPECT_EQ(f.Endpoint, std::string(config::kPlaceholderEmail));
  EXPECT_EQ(f.TaxID, "DE123456789");
  EXPECT_EQ(f.CountryCode, "DE");
  EXPECT_EQ(f.EndpointScheme, "EM");
  EXPECT_EQ(f.BuyerReference, "ORBEK");
}
