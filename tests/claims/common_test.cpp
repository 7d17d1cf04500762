/*
 * Tests the shared money, text, path and date helpers of the claims. Amounts are checked by their
 * printed euro text. Rounding is expected half away from zero on the decimal figures, not on the
 * binary double. Too-large results print as "inf €". The km tracker is driven by calls in order,
 * so each case's steps depend on the ones before.
 */
#include "claims/common.h"

#include <gtest/gtest.h>

namespace claims {
namespace {

// Rate 0,20 €/km with a 130 € cap applied to the product: 649 km gives 129,80 €, and 650 km
// reaches the cap exactly.
TEST(CarRefund, CapsAfterTheProduct) {
  struct Case {
    double km;
    std::string want;
  } cases[] = {{0, "0,00 €"}, {120, "24,00 €"}, {649, "129,80 €"}, {650, "130,00 €"}, {1000, "130,00 €"}};
  for (const auto& c : cases) EXPECT_EQ(CarRefund(c.km).String(), c.want) << c.km;
}

TEST(VAT, RoundedToTheCentHalfAwayFromZero) {
  struct Case {
    double net;
    std::string vat, total;
  } cases[] = {
      {200.50, "38,10 €", "238,60 €"},  // 38,095: the double just below must not decide
      {0.50, "0,10 €", "0,60 €"},       // 0,095
      {100.25, "19,05 €", "119,30 €"},  // 19,0475
      {150, "28,50 €", "178,50 €"},
  };
  for (const auto& c : cases) {
    // Rate 19%: 200,50 € × 0,19 = 38,095 €, rounded up to 38,10 €. Passing false gives 0.
    core::Numeric vat = VATOf(Euro(c.net), true);
    EXPECT_EQ(vat.String(), c.vat) << c.net;
    EXPECT_EQ(Plus(Euro(c.net), vat).String(), c.total) << c.net;
  }
  EXPECT_EQ(VATOf(Euro(200.50), false).Value, 0);
  EXPECT_EQ(KmRateLabel(), "0,20");
}

// A rate times a quantity is rounded once, on the decimal figures; sums add the rounded lines.
TEST(EuroTimes, RoundsTheProductHalfAwayFromZero) {
  struct Case {
    double quantity, rate;
    std::string want;
  } cases[] = {
      {1.25, 46.5, "58,13 €"},  // 58,125
      {0.25, 46.5, "11,63 €"},  // 11,625
      {1.75, 93, "162,75 €"},
      {651, 0.20, "130,20 €"},
      {1e300, 0.20, "inf €"},   // beyond any cents
  };
  // 1e300 × 0,20 has no cents representation and prints as "inf €".
  for (const auto& c : cases) EXPECT_EQ(EuroTimes(c.quantity, c.rate).String(), c.want) << c.quantity;
  // 11,625 + 11,625 would be 23,25; the printed lines add up to 23,26.
  EXPECT_EQ(Plus({EuroTimes(0.25, 46.5), EuroTimes(0.25, 46.5), Euro(0)}).String(), "23,26 €");
  EXPECT_EQ(Euro(0.125).String(), "0,13 €");
  EXPECT_EQ(Plus(Euro(1e16), Euro(1e17)).String(), "inf €") << "a sum beyond 64-bit cents";
  EXPECT_EQ(CarRefund(1e300).String(), "130,00 €") << "a product beyond any cents lies above the cap";
}

// A number of white space and invisible characters is no number: the e-invoice would carry an ID
// nobody can read.
TEST(Given, InvisibleCharactersCountAsWhiteSpace) {
  const struct {
    std::string text;
    bool given;
  } cases[] = {
      {"", false},
      {"   ", false},
      {"\t\u00A0\u3000", false},
      {"\u200B", false},
      {"\uFEFF", false},
      {"\u2060", false},
      {" \u200C\u200D\u200E\u200F ", false},
      {"\u202A\u202C", false},
      {"\U000E0052\U000E0031\U000E0037", false},  // tag characters that spell "R17" unseen
      {"\uFFFE", false},
      {"\u3164", false},  // a Hangul filler looks like a blank
      {"\uFFA0\u115F\u1160\u034F\uFE0F\U000E0100", false},
      {"R17", true},
      {"R\u200B17", true},
      {"\u200B7", true},
      {"-", true},
      {"\xFF", true},  // an invalid byte counts as text
  };
  // Only text of white space and invisible characters is not given. Any visible character, even
  // one between invisible ones, or an invalid byte makes it given.
  for (const auto& c : cases) EXPECT_EQ(Given(c.text), c.given) << c.text;
}

TEST(KmAutofillTracker, FollowsTheAutomaticValue) {
  // Before any autofill, every nonzero km counts as typed by hand and 0 never does. After
  // recordAutofill(25), only a value other than 25 is manual.
  kmAutofillTracker t;
  EXPECT_TRUE(t.isManual(12)) << "typed without any lookup";
  EXPECT_FALSE(t.isManual(0));
  t.recordAutofill(25);
  struct Step {
    double km;
    bool manual;
  } steps[] = {{25, false}, {26, true}, {25, false}, {0, false}};
  for (const auto& s : steps) EXPECT_EQ(t.isManual(s.km), s.manual) << s.km;
}

TEST(KmAutofillTracker, SeedTakesAStoredValueAsAutomaticUnlessMarkedManual) {
  // seed takes a stored km as the autofill value unless it is marked manual. Seeding 0 sets
  // nothing, so autoSet stays false.
  kmAutofillTracker automatic, manual, empty;
  automatic.seed(40, false);
  manual.seed(40, true);
  empty.seed(0, false);
  EXPECT_FALSE(automatic.isManual(40));
  EXPECT_TRUE(automatic.isManual(41));
  EXPECT_TRUE(manual.isManual(40));
  EXPECT_FALSE(empty.autoSet);
}

TEST(KmMarker, StarOnlyWhenManual) {
  EXPECT_EQ(kmMarker(true), "*");
  EXPECT_EQ(kmMarker(false), "");
}

TEST(XMLPathBeside, ReplacesOnlyALowerCasePdfEnding) {
  struct Case {
    std::string pdf, xml;
  } cases[] = {{"/a/Kosten.pdf", "/a/Kosten.xml"},
               {"/a/Kosten.PDF", "/a/Kosten.PDF.xml"},
               {"/a/Kosten", "/a/Kosten.xml"},
               {"/a/pdf", "/a/pdf.xml"},
               {".pdf", ".xml"}};
  for (const auto& c : cases) EXPECT_EQ(XMLPathBeside(c.pdf), c.xml) << c.pdf;
}

TEST(ClaimDates, TextRoundTripAndFallback) {
  EXPECT_EQ(DateFormat(DateFromText("05.03.2026")), "05.03.2026");
  EXPECT_EQ(DateISO(DateFromText("05.03.2026")), "2026-03-05");
  // Only exact dd.mm.yyyy of a real date parses. Anything else, including a leading blank, falls
  // back to 01.01.2000.
  for (const char* bad : {"", "5.3.2026", " 05.03.2026", "31.02.2026", "abc"})
    EXPECT_EQ(DateFormat(DateFromText(bad)), "01.01.2000") << bad;
  EXPECT_EQ(DateText(Date{}), "");
  EXPECT_TRUE(IsZero(Date{}));
}

TEST(DefaultFileName, TodaysLocalDate) {
  // Noon UTC keeps the local date on 5 March in any zone up to twelve hours either side.
  core::PinnedClock pin(std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + std::chrono::hours{12});
  EXPECT_EQ(DefaultFileName("Kostenzusammenstellung", "pdf"), "Kostenzusammenstellung-2026-03-05.pdf");
  EXPECT_EQ(DefaultFileName("Dreieckscoachingabrechnung", "odt"), "Dreieckscoachingabrechnung-2026-03-05.odt");
}

}  // namespace
}  // namespace claims
