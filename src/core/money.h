#pragma once
// Money in whole cents: a rate times a quantity rounded once to the cent, half away from zero and
// decimal-exact; a percentage of an amount; sums; the decimal text of an amount. Every step says
// when its result no longer fits instead of overflowing.
#include <cstdint>
#include <optional>
#include <string>

namespace core {

// Whole cents; empty when the amount cannot be carried (not a finite number, or beyond 64 bits).
using Cents = std::optional<std::int64_t>;

// quantity × centsPerUnit, rounded to the cent half away from zero. The quantity counts as the
// shortest decimal that reads back as the same double: 200.5 × 19 is decided on 3809.5, not on the
// binary neighbour just below it.
Cents CentsTimes(double quantity, std::int64_t centsPerUnit);
// An amount in euros in whole cents: 38.095 gives 3810.
Cents EuroCents(double euros);
// percent % of base, rounded to the cent half away from zero.
Cents PercentOf(Cents base, int percent);
Cents AddCents(Cents a, Cents b);
// The amount in euros, +infinity when it cannot be carried. Printed with two decimals it gives
// exactly its cents for every amount below 10^13 €.
double EuroValue(Cents c);
// "150.00", "-3.05"
std::string CentsDecimal(std::int64_t cents);

}  // namespace core
