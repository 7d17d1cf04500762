/*
 * Checks the cent arithmetic. CentsTimes multiplies a quantity by a cent price and rounds half
 * away from zero on the decimal figures. PercentOf, AddCents, CentsDecimal and EuroValue are
 * checked at signs, ties and the int64 limits. A result that cannot fit, or an input that is not
 * finite, comes back as std::nullopt.
 */
#include "core/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/error.h"

namespace core {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(Money, ProductsRoundHalfAwayFromZeroOnTheDecimalFigures) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double quantity;
    std::int64_t centsPerUnit;
    // 2.675 times 100 in doubles gives slightly under 267.5, yet 268 is wanted. 1.25 times 4650 is
    // 5812.5, which rounds up to 5813.
    Cents want;
  } cases[] = {
      {38.095, 100, 3810},   // the double lies just below 38.095
      {2.675, 100, 268},     // likewise
      {-2.675, 100, -268},   // away from zero
      {0.125, 100, 13},      // an exact binary tie
      {0.0049999, 100, 0},
      {1e-320, 100, 0},      // subnormal
      {1.25, 4650, 5813},    // 58.125 € of travel time
      {0.25, 4650, 1163},
      {1.75, 9300, 16275},
      {651, 20, 13020},
      {200.5, 19, 3810},     // 38.095 as a product
      {123456.789, 100, 12345679},
      {9.2e16, 100, 9'200'000'000'000'000'000},
      {9.3e16, 100, std::nullopt},  // beyond 64-bit cents
      {1e308, 20, std::nullopt},
      {1e-308, kMax, 0},
      {inf, 100, std::nullopt},
      {std::nan(""), 100, std::nullopt},
      {1e300, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CentsTimes(c.quantity, c.centsPerUnit), c.want) << c.quantity;
  EXPECT_EQ(EuroCents(200.5), 20050);
}

TEST(Money, PercentsAndSumsSayWhenTheyNoLongerFit) {
  struct Case {
    Cents base;
    Cents want;
  } cases[] = {{20050, 3810}, {-20050, -3810}, {50, 10}, {-50, -10}, {0, 0}, {std::nullopt, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(PercentOf(c.base, 19), c.want) << (c.base ? *c.base : -1);
  // One hundred percent of kMax gives kMax back, even though kMax times 100 has no int64 form.
  EXPECT_EQ(PercentOf(kMax, 100), kMax);
  EXPECT_EQ(PercentOf(kMax, 200), std::nullopt);
  EXPECT_EQ(PercentOf(kMin, 200), std::nullopt);
  EXPECT_EQ(AddCents(kMax, 1), std::nullopt);
  EXPECT_EQ(AddCents(kMin, -1), std::nullopt);
  EXPECT_EQ(AddCents(std::nullopt, 1), std::nullopt);
  EXPECT_EQ(AddCents(kMax - 1, 1), kMax);
}

TEST(Money, TextsOfCents) {
  EXPECT_EQ(CentsDecimal(15000), "150.00");
  EXPECT_EQ(CentsDecimal(-305), "-3.05");
  // The most negative amount prints in full, even though its absolute value has no int64 form.
  EXPECT_EQ(CentsDecimal(kMin), "-92233720368547758.08");
  // Printed with two decimals, the double of an amount gives back its cents up to 10^13 €.
  for (std::int64_t c : {1LL, 3809LL, 23860LL, 357015469LL, 99'999'999'999'995LL, 999'999'999'999'999LL})
    EXPECT_EQ(Sprintf("%.2f", EuroValue(c)), CentsDecimal(c)) << c;
  EXPECT_TRUE(std::isinf(EuroValue(std::nullopt)));
}

}  // namespace
}  // namespace core
