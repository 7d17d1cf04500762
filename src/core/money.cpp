#include "core/money.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/error.h"

namespace core {

namespace {
using i128 = __int128;

constexpr i128 kMaxCents = std::numeric_limits<std::int64_t>::max();

i128 pow10(int n) {
  i128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// n / d rounded half away from zero, for n >= 0 and d > 0.
i128 divideHalfUp(i128 n, i128 d) {
  i128 q = n / d;
  return (n % d) * 2 >= d ? q + 1 : q;
}

Cents signedCents(bool negative, i128 magnitude) {
  if (magnitude > kMaxCents) return std::nullopt;
  auto c = static_cast<std::int64_t>(magnitude);
  return negative ? -c : c;
}
}  // namespace

Cents CentsTimes(double quantity, std::int64_t centsPerUnit) {
  if (!std::isfinite(quantity)) return std::nullopt;
  if (quantity == 0 || centsPerUnit == 0) return 0;
  // The shortest decimal of the quantity: <digits> × 10^power, at most 17 digits.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(quantity), std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  const auto ePos = sci.find('e');
  i128 digits = 0;
  int count = 0;
  for (std::size_t i = 0; i < ePos; ++i)
    if (sci[i] != '.') digits = digits * 10 + (sci[i] - '0'), ++count;
  const int power = std::atoi(sci.c_str() + ePos + 1) - (count - 1);

  const bool negative = (quantity < 0) != (centsPerUnit < 0);
  // |rate| fits in 64 bits and digits below 10^17: the product stays far inside 128 bits.
  const i128 rate = centsPerUnit < 0 ? -static_cast<i128>(centsPerUnit) : static_cast<i128>(centsPerUnit);
  i128 product = digits * rate;
  if (power >= 0) {
    for (int i = 0; i < power; ++i) {
      product *= 10;
      if (product > kMaxCents) return std::nullopt;
    }
    return signedCents(negative, product);
  }
  // The product is below 10^37, so dividing by more than 10^37 leaves less than half a cent.
  if (-power > 37) return 0;
  return signedCents(negative, divideHalfUp(product, pow10(-power)));
}

Cents EuroCents(double euros) { return CentsTimes(euros, 100); }

Cents PercentOf(Cents base, int percent) {
  if (!base) return std::nullopt;
  i128 t = static_cast<i128>(*base) * percent;
  const bool negative = t < 0;
  return signedCents(negative, divideHalfUp(negative ? -t : t, 100));
}

Cents AddCents(Cents a, Cents b) {
  std::int64_t sum = 0;
  if (!a || !b || __builtin_add_overflow(*a, *b, &sum)) return std::nullopt;
  return sum;
}

double EuroValue(Cents c) {
  if (!c) return std::numeric_limits<double>::infinity();
  return static_cast<double>(*c) / 100;
}

std::string CentsDecimal(std::int64_t cents) {
  const bool negative = cents < 0;
  // The magnitude as unsigned, so the smallest value cannot overflow.
  const auto mag = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  return Sprintf("%s%llu.%02llu", negative ? "-" : "", static_cast<unsigned long long>(mag / 100),
                 static_cast<unsigned long long>(mag % 100));
}

}  // namespace core
