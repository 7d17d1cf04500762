/*
 * Provides the model's value helpers and its arithmetic: dates from the clock, amounts read from
 * text into whole cents, tax category codes, and the invoice calculation. That calculation numbers
 * the lines, sums them, groups tax subtotals and derives the totals. Every sum is kept in 64-bit
 * cents with overflow checked, so oversized input yields an error rather than a wrapped total.
 * Envelope::New only wraps a document; Envelope::Calculate recalculates that document and then
 * gives the envelope a random identifier.
 */
#include "invoice/model.h"

#include <ctime>
#include <random>

#include "core/clock.h"
#include "core/money.h"
#include "core/utf8.h"

namespace invoice::model {

std::string Date::String() const { return core::Sprintf("%04d-%02d-%02d", Year, Month, Day); }

Date Date::Today() {
  std::time_t now = core::Clock::to_time_t(core::Now());
  std::tm tm{};
  // localtime_r gives the local calendar date. tm_year counts from 1900 and tm_mon from 0, hence
  // the two offsets.
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string Amount::String() const { return core::CentsDecimal(Cents); }

namespace {
// Up to a trillion euros per amount keeps every sum of many lines far from overflow.
constexpr std::size_t kMaxIntegerDigits = 13;
}  // namespace

core::Result<Amount> ParseAmount(std::string_view text) {
  // The text is outside input: at most 40 bytes of it, never cut inside a character.
  auto shown = [&] { return core::ClipUTF8(text, 40); };
  auto invalid = [&] { return core::Fail("invalid amount \"" + shown() + "\""); };
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string intDigits, fracDigits;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') intDigits += text[i++];
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') fracDigits += text[i++];
  }
  // At least one digit is needed on one side of the point: "5." gives 500 cents and ".5" gives 50.
  // An empty text, "-", "." and any trailing character such as a blank are refused.
  if (i != text.size() || (intDigits.empty() && fracDigits.empty())) return invalid();
  // Leading zeros do not count towards the size limit.
  std::size_t nz = intDigits.find_first_not_of('0');
  intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
  // Thirteen digits times 100 stays below 10^15, far within the range of int64.
  if (intDigits.size() > kMaxIntegerDigits) return core::Fail("amount too large \"" + shown() + "\"");
  std::int64_t cents = 0;
  for (char c : intDigits) cents = cents * 10 + (c - '0');
  cents *= 100;
  // Example "12.345": 1200 + 30 + 4 = 1234, and the third decimal '5' raises it to 1235. Decimals
  // after the third are ignored, so "1.0049" gives 100.
  if (fracDigits.size() >= 1) cents += (fracDigits[0] - '0') * 10;
  if (fracDigits.size() >= 2) cents += fracDigits[1] - '0';
  if (fracDigits.size() >= 3 && fracDigits[2] >= '5') cents += 1;  // half away from zero
  // Rounding works on the magnitude before the sign is applied, so "-1.005" gives -101: half away
  // from zero.
  return Amount{negative ? -cents : cents};
}

core::Result<std::string> TaxCategoryCode(const std::string& rate) {
  if (rate == "standard") return std::string("S");
  if (rate == "zero") return std::string("Z");
  return core::Fail(core::Sprintf("unknown tax rate \"%s\"", rate.c_str()));
}

namespace {
// On overflow the builtin still writes the wrapped value to acc. Every caller returns an error in
// that case, so the wrapped value is never used.
bool addChecked(std::int64_t& acc, std::int64_t v) { return !__builtin_add_overflow(acc, v, &acc); }

// Tax of a base at a whole percentage (at most 100 %), rounded to the cent half away from zero
// as every amount of the claims is.
std::int64_t taxOf(std::int64_t base, int percent) { return core::PercentOf(base, percent).value_or(0); }
}  // namespace

core::Status Invoice::Calculate() {
  if (Currency != "EUR") return core::Error(core::Sprintf("unsupported currency \"%s\"", Currency.c_str()));
  if (Lines.empty()) return core::Error("invoice has no lines");
  // The totals are cleared because Envelope::Calculate calls this again, and a second call must
  // not add the bases twice.
  Totals = {};
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    Line& l = Lines[i];
    l.Index = static_cast<int>(i) + 1;
    if (l.Item.Price.Cents < 0)
      return core::Error(core::Sprintf("line %d: negative price %s", l.Index, l.Item.Price.String().c_str()));
    if (l.Taxes.size() != 1 || l.Taxes[0].Category != "VAT")
      return core::Error(core::Sprintf("line %d: exactly one VAT combination expected", l.Index));
    if (auto code = TaxCategoryCode(l.Taxes[0].Rate); !code) return code.error();
    std::int64_t lineSum = 0;
    // Quantity is 1 unless a caller sets it; the product is checked for overflow before it becomes
    // the line sum.
    if (__builtin_mul_overflow(l.Item.Price.Cents, static_cast<std::int64_t>(l.Quantity), &lineSum))
      return core::Error(core::Sprintf("line %d: amount overflow", l.Index));
    l.Sum = Amount{lineSum};
    if (!addChecked(sum, lineSum)) return core::Error("amount overflow in the line sums");

    // Subtotals by category and rate, in the order of their first line.
    TaxSubtotal* st = nullptr;
    for (auto& s : Totals.Taxes)
      if (s.Category == l.Taxes[0].Category && s.Rate == l.Taxes[0].Rate && s.Percent == l.Taxes[0].Percent) st = &s;
    if (!st) {
      Totals.Taxes.push_back({l.Taxes[0].Category, l.Taxes[0].Rate, l.Taxes[0].Percent, {}, {}});
      // The pointer is taken after push_back and used before any further push, so no reallocation
      // can move its target in between.
      st = &Totals.Taxes.back();
    }
    if (!addChecked(st->Base.Cents, lineSum)) return core::Error("amount overflow in the tax base");
  }
  std::int64_t tax = 0;
  // Tax is computed once per subtotal on the summed base, not per line: a base of 10050 cents at
  // 19 % is 1909.5, which becomes 1910 by the rounding rule above.
  for (auto& s : Totals.Taxes) {
    s.Tax = Amount{taxOf(s.Base.Cents, s.Percent)};
    if (!addChecked(tax, s.Tax.Cents)) return core::Error("amount overflow in the tax total");
  }
  Totals.Sum = Amount{sum};
  // With no allowances or charges, Total equals Sum and Payable equals TotalWithTax.
  Totals.Total = Totals.Sum;
  Totals.Tax = Amount{tax};
  std::int64_t withTax = sum;
  if (!addChecked(withTax, tax)) return core::Error("amount overflow in the total");
  Totals.TotalWithTax = Amount{withTax};
  Totals.Payable = Totals.TotalWithTax;
  return std::nullopt;
}

core::Result<Envelope> Envelope::New(Invoice doc) {
  Envelope env;
  env.Document = std::move(doc);
  return env;
}

core::Status Envelope::Calculate() {
  if (!Document) return core::Error("envelope has no document");
  if (auto e = Document->Calculate()) return e;
  // A random (version 4) identifier for the envelope.
  std::random_device rd;
  // A random_device value seeds a 64-bit Mersenne Twister, and two draws supply the 128 bits of
  // the identifier.
  std::mt19937_64 gen(rd());
  std::uint64_t a = gen(), b = gen();
  // Bits 12–15 of a become 0100, the version nibble that opens the third group. The top two bits
  // of b become 10, so the fourth group starts with 8, 9, a or b.
  a = (a & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;
  b = (b & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
  // The groups are 8-4-4-4-12 hex digits: the upper 32 bits of a, its next 16, its low 16, the
  // upper 16 bits of b, and its low 48.
  Head.UUID = core::Sprintf("%08llx-%04llx-%04llx-%04llx-%012llx", static_cast<unsigned long long>(a >> 32),
                            static_cast<unsigned long long>((a >> 16) & 0xFFFF), static_cast<unsigned long long>(a & 0xFFFF),
                            static_cast<unsigned long long>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
  return std::nullopt;
}

}  // namespace invoice::model
