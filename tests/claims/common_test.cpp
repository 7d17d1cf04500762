#include "claims/common.h"

#include <gtest/gtest.h>

namespace claims {
namespace {

TEST(CarRefund, CapsAfterTheProduct) {
  struct Case {
    double km;
    std::string want;
  } cases[] = {{0, "0,00 €"}, {120, "24,00 €"}, {649, "129,80 €"}, {650, "130,00 €"}, {1000, "130,00 €"}};
  for (const auto& c : cases) EXPECT_EQ(CarRefund(c.km).String(), c.want) << c.km;
}

TEST(VAT, UnroundedUntilPrinted) {
  core::Numeric sum = Euro(200.50);
  core::Numeric vat = VATOf(sum, true);
  EXPECT_DOUBLE_EQ(vat.Value, 38.095);
  EXPECT_EQ(vat.String(), "38,09 €");
  EXPECT_EQ(Plus(sum, vat).String(), "238,59 €");
  EXPECT_EQ(VATOf(sum, false).Value, 0);
  EXPECT_EQ(KmRateLabel(), "0,20");
}

TEST(KmAutofillTracker, FollowsTheAutomaticValue) {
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
  for (const char* bad : {"", "5.3.2026", " 05.03.2026", "31.02.2026", "abc"})
    EXPECT_EQ(DateFormat(DateFromText(bad)), "01.01.2000") << bad;
  EXPECT_EQ(DateText(Date{}), "");
  EXPECT_TRUE(IsZero(Date{}));
}

TEST(DefaultFileName, TodaysLocalDate) {
  core::PinnedClock pin(std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + std::chrono::hours{12});
  EXPECT_EQ(DefaultFileName("Kostenzusammenstellung", "pdf"), "Kostenzusammenstellung-2026-03-05.pdf");
  EXPECT_EQ(DefaultFileName("Dreieckscoachingabrechnung", "odt"), "Dreieckscoachingabrechnung-2026-03-05.odt");
}

}  // namespace
}  // namespace claims
