#include <gtest/gtest.h>

#include <string>

#include "core/utf8.h"
#include "invoice/einvoice.h"
#include "invoice/model.h"

namespace {

// An unreadable amount is quoted in the message, at most 40 bytes of it, and the message stays
// valid UTF-8 wherever the cut falls.
TEST(AmountMessages, QuoteWholeCharacters) {
  const std::string ones(39, '1');
  const struct {
    std::string text;
    std::string want;
  } cases[] = {
      {"abc", "invalid amount \"abc\""},
      {ones + "äöü", "invalid amount \"" + ones + "…\""},
      {std::string(38, '1') + "€", "invalid amount \"" + std::string(38, '1') + "…\""},
      {std::string(38, '1') + "ä", "invalid amount \"" + std::string(38, '1') + "ä\""},
      {std::string(60, '9'), "amount too large \"" + std::string(40, '9') + "…\""},
  };
  for (const auto& c : cases) {
    auto a = invoice::model::ParseAmount(c.text);
    ASSERT_FALSE(a.has_value()) << c.text;
    EXPECT_EQ(a.error().message(), c.want);
    EXPECT_EQ(core::ValidUTF8(a.error().message()), a.error().message());
  }
}

// The scanner shows the builder's message as it is.
TEST(AmountMessages, ScannedSumMessageIsValidText) {
  const std::string sum = std::string(39, '1') + "ä";
  auto xml = invoice::XMLFromJSON(
      R"({"na":"Erika Mustermann","ib":"DE02120300000000202051","nu":"R-17","su":")" + sum +
      R"(","ss":"Hauptstraße 5","pc":"12345","ci":"Musterstadt","cc":"DE","ep":"erika@example.org","ti":"DE123456789","in":"R-17","it":"Vortrag"})");
  ASSERT_FALSE(xml.has_value());
  EXPECT_EQ(xml.error().message(), "invalid sum: invalid amount \"" + std::string(39, '1') + "…\"");
}

}  // namespace
