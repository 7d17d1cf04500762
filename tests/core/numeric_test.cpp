/*
 * Tests the numeric, date and text helpers of core against tables of inputs and expected results.
 * parseNumericString is the base: its table fixes how values are cut to a precision, which texts
 * are refused and how minus zero is treated. Later tests check that numericFromText, the field
 * validators and numberReadingError agree with it. A German locale, loaded or built on the spot,
 * shows that reading and printing ignore the thread's locale. The date tests fix the present with
 * core::PinnedClock and the TZ variable, which the TimeZone guard sets and restores, so each case
 * sees one known moment in one known zone.
 */
#include <gtest/gtest.h>

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/clock.h"
#include "core/numeric.h"
#include "support/testutil.h"

using core::parseNumericString;

namespace {

// One table row: the input text, the decimals kept, whether the text must read at all, and the
// value expected when it does.
struct ParseCase {
  const char* text;
  int prec;
  bool ok;
  double want;
};

// The rows show flooring, not rounding, to prec decimals: "2,999" at 2 gives 2.99, "-0,5" at 0
// gives -1 and "-1,234" gives -1.24, so negative values move away from zero. Comma and point both
// act as the decimal mark. Blanks, thousands grouping, inf, NaN, hex, overflow and underflow into
// denormals are refused. A zero mantissa reads as 0 with any exponent, even "0e-400".
TEST(ParseNumeric, Table) {
  const ParseCase cases[] = {
      {"", 2, true, 0},
      {"12,5", 2, true, 12.5},
      {"12.5", 2, true, 12.5},
      {"1e3", 2, true, 1000},
      {"2,999", 2, true, 2.99},
      {"2,30", 2, true, 2.30},
      {"0,29", 2, true, 0.29},
      {"7,9", 0, true, 7},
      {"-0,5", 0, true, -1},
      {"-1,234", 2, true, -1.24},
      {"-2,30", 2, true, -2.30},
      {"-0,001", 2, true, -0.01},
      {"+3", 0, true, 3},
      {",5", 1, true, 0.5},
      {"5,", 0, true, 5},
      {"1.005", 2, true, 1.00},
      {"4,35", 2, true, 4.35},
      {"1e-5", 2, true, 0},
      {"1e-300", 2, true, 0},
      {"0", 2, true, 0},
      {"0.0", 2, true, 0},
      {"0e5", 2, true, 0},
      {"-0", 2, true, 0},
      {"0e-400", 2, true, 0},
      {"0.500", 4, true, 0.5},
      {"1000.000", 2, true, 1000},
      {"5.000e0", 2, true, 5},
      {" 1", 2, false, 0},
      {"1 ", 2, false, 0},
      {"   ", 2, false, 0},
      {"1.234,56", 2, false, 0},
      {"abc", 2, false, 0},
      {"1e400", 2, false, 0},
      {"-1e400", 2, false, 0},
      // below the smallest double: not a zero the user typed
      {"1e-400", 2, false, 0},
      {"-1e-400", 2, false, 0},
      {"0,0001e-396", 2, false, 0},
      // denormal, which the reader reports as out of range as well
      {"1e-310", 2, false, 0},
      {"4.9e-324", 2, false, 0},
      {"inf", 2, false, 0},
      {"NaN", 2, false, 0},
      {"0x10", 2, false, 0},
      {"-", 2, false, 0},
      {"1e", 2, false, 0},
      {"1,,2", 2, false, 0},
      {"12€", 2, false, 0},
  };
  for (const auto& c : cases) {
    auto got = parseNumericString(c.text, c.prec);
    // Because has_value must match c.ok, the dereference on the next line only happens for rows
    // that read. The ASSERT also ends the test at the first row whose outcome differs.
    ASSERT_EQ(got.has_value(), c.ok) << '"' << c.text << '"';
    // The comparison is exact on doubles: 2.30 must come back as the very double the literal 2.30
    // denotes, not a neighbour one bit away.
    if (c.ok) { EXPECT_EQ(*got, c.want) << '"' << c.text << "\" prec " << c.prec; }
  }
}

// Every amount typed with two decimals comes back unchanged (a naive floor(x*100)/100 loses
// a cent on values such as 2,30 or 4,35).
TEST(ParseNumeric, TwoDecimalAmountsAreExact) {
  // Covers every cent amount from 0,00 to 1999,99. The comma form read at precision 2 must equal,
  // bit for bit, what strtod makes of the same amount written with a point.
  for (int cents = 0; cents < 200000; ++cents) {
    // %02d pads the cents, so 230 cents becomes "2,30" here and "2.30" on the next line.
    std::string typed = core::Sprintf("%d,%02d", cents / 100, cents % 100);
    std::string dotted = core::Sprintf("%d.%02d", cents / 100, cents % 100);
    auto got = parseNumericString(typed, 2);
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(*got, std::strtod(dotted.c_str(), nullptr)) << typed;
    // The negated text must give exactly the negated double, so flooring a negative amount that
    // already sits on a cent must not step down to the next lower cent.
    auto neg = parseNumericString("-" + typed, 2);
    ASSERT_EQ(*neg, -std::strtod(dotted.c_str(), nullptr)) << "-" << typed;
  }
}

// Every spelling of minus zero must yield a positive zero (sign bit clear). numericFromText must
// then print "0,00 €", not a signed zero. "-0e-400" is accepted here although "1e-400" is refused
// in the table, because its mantissa is exactly zero.
TEST(ParseNumeric, MinusZeroIsZero) {
  for (const char* text : {"-0", "-0,00", "-0e5", "-0e-400"}) {
    auto got = parseNumericString(text, 2);
    ASSERT_TRUE(got.has_value()) << text;
    EXPECT_FALSE(std::signbit(*got)) << text;
    EXPECT_EQ(core::numericFromText(text, 2, "€").String(), "0,00 €") << text;
  }
}

// A German locale (decimal comma) for this thread: the installed one, or one built with
// localedef into a temporary folder; nothing when neither works. The folder goes again at once:
// newlocale has mapped what it needs.
locale_t germanLocale() {
  // A null base locale asks newlocale for a fresh object. It returns 0 when de_DE.UTF-8 is not
  // installed, and the code then tries to build it.
  if (locale_t l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0))) return l;
  auto dir = testutil::TempDir("core-locale");
  // Compiles the de_DE definition with the UTF-8 charmap into the temporary folder; stderr is
  // merged into the captured output.
  auto built = testutil::RunCommand("localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' 2>&1");
  locale_t l = static_cast<locale_t>(0);
  if (built.exitCode == 0 || built.exitCode == 1) {  // 1: warnings only
    // LOCPATH makes the following newlocale look in the temporary folder. It is unset right after,
    // so later locale lookups in the process use the system paths again.
    setenv("LOCPATH", dir.c_str(), 1);
    l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    unsetenv("LOCPATH");
  }
  std::error_code ignored;
  // The error_code overload keeps a failed cleanup from throwing; the returned locale no longer
  // needs the files.
  std::filesystem::remove_all(dir, ignored);
  return l;
}

// Qt installs the user's locale for the process; numbers must read and print the same there.
TEST(Numbers, IndependentOfTheLocale) {
  locale_t de = germanLocale();
  if (!de) GTEST_SKIP() << "no German locale available";
  char raw[16];
  // First proves that this locale really prints a decimal comma through snprintf. Without that
  // check, the passing results below could come from a locale that had no effect.
  locale_t old = uselocale(de);
  std::snprintf(raw, sizeof raw, "%.1f", 0.5);
  uselocale(old);
  ASSERT_STREQ(raw, "0,5") << "the locale should print a decimal comma";

  // All calls run while the German locale is active. The old locale is restored and the German one
  // freed before any assertion. An ASSERT that failed in between would return with the thread
  // still using a locale that is never freed.
  old = uselocale(de);
  auto read = parseNumericString("12,5", 2);
  auto dotted = parseNumericString("2.30", 2);
  auto grouped = parseNumericString("1.234,56", 2);
  std::string printed = core::Sprintf("%.2f", 12.5);
  std::string comma = core::commaSeperatedNumber(2, 1234.5);
  std::string rate = core::germanRate(46.5);
  auto err = core::numericFieldValidator("Betrag", true)("12,5");
  uselocale(old);
  freelocale(de);

  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, 12.5);
  ASSERT_TRUE(dotted.has_value());
  EXPECT_EQ(*dotted, 2.30);
  EXPECT_FALSE(grouped.has_value());
  // "12.50" shows that core::Sprintf keeps the point under a comma locale. The comma in the next
  // two results comes from those functions themselves, not from the locale.
  EXPECT_EQ(printed, "12.50");
  EXPECT_EQ(comma, "1234,50");
  EXPECT_EQ(rate, "46,50");
  // An empty result means the validator found no error in "12,5".
  EXPECT_FALSE(err);
}

// An unreadable text still yields a Numeric with the requested precision and unit, only with value
// 0. Readable input is floored as in parseNumericString, so "2,999" prints "2,99 €".
TEST(NumericFromText, UnreadableIsZeroWithUnit) {
  auto n = core::numericFromText("abc", 2, "€");
  EXPECT_EQ(n.Value, 0);
  EXPECT_EQ(n.String(), "0,00 €");
  EXPECT_EQ(core::numericFromText("2,999", 2, "€").String(), "2,99 €");
}

TEST(Printing, CommaNumbersRatesAndNumeric) {
  // commaSeperatedNumber rounds instead of flooring: 7.6 at 0 decimals gives "8" and -3.456 gives
  // "-3,46". It never groups thousands. 1234567.25 is an exact binary half, and at one decimal it
  // goes to the even digit, giving ",2".
  EXPECT_EQ(core::commaSeperatedNumber(2, 1234.5), "1234,50");
  EXPECT_EQ(core::commaSeperatedNumber(0, 7.6), "8");
  EXPECT_EQ(core::commaSeperatedNumber(2, -3.456), "-3,46");
  EXPECT_EQ(core::commaSeperatedNumber(1, 1234567.25), "1234567,2");

  // germanRate prints whole amounts with ",-" (130 gives "130,-") and all other amounts with two
  // decimals.
  EXPECT_EQ(core::germanRate(0.2), "0,20");
  EXPECT_EQ(core::germanRate(130), "130,-");
  EXPECT_EQ(core::germanRate(80), "80,-");
  EXPECT_EQ(core::germanRate(46.5), "46,50");

  // String() is Format() followed by one blank and the unit. With an empty unit the blank still
  // stays, giving "5 ".
  EXPECT_EQ((core::Numeric{12.5, 2, "€"}.String()), "12,50 €");
  EXPECT_EQ((core::Numeric{12.5, 2, "€"}.Format()), "12,50");
  EXPECT_EQ((core::Numeric{42, 0, "km"}.String()), "42 km");
  EXPECT_EQ((core::Numeric{5, 0, ""}.String()), "5 ");
}

TEST(FieldMessages, LabelsAndTexts) {
  // The label is trimmed and loses each parenthesised part that follows a blank: "Entfernung (km)
  // (einfach)" becomes "Entfernung". "Kosten(ÖPNV)", with no blank before the parenthesis, stays
  // whole. Each error text quotes the cleaned label.
  EXPECT_EQ(core::validationFieldLabel("  Geburtsdatum (TT.MM.JJJJ) "), "Geburtsdatum");
  EXPECT_EQ(core::validationFieldLabel("Kosten(ÖPNV)"), "Kosten(ÖPNV)");
  EXPECT_EQ(core::validationFieldLabel("Entfernung (km) (einfach)"), "Entfernung");
  EXPECT_EQ(core::requiredFieldError("Datum (TT.MM.JJJJ)").message(), "Bitte füllen Sie das Feld \"Datum\" aus.");
  EXPECT_EQ(core::dateFieldError(" Datum ").message(),
            "Bitte geben Sie im Feld \"Datum\" ein Datum im Format TT.MM.JJJJ ein.");
  EXPECT_EQ(core::numericFieldError("Betrag").message(), "Bitte geben Sie im Feld \"Betrag\" eine Zahl ein.");
  EXPECT_EQ(core::nonNegativeFieldError("Betrag").message(),
            "Der Wert im Feld \"Betrag\" darf nicht negativ sein.");
  EXPECT_EQ(core::implausibleFieldError("Betrag").message(),
            "Der Wert im Feld \"Betrag\" erscheint unplausibel hoch.");
}

// The label is matched after trimming and case folding, as "  SONSTIGE AUSLAGEN " shows. "Dauer
// der Kosten" gets the duration limit 4000, not the cost limit, so the duration rule is tried
// before the cost rule. "Kilometer" and the empty label match no rule at all.
TEST(PlausibleLimit, FirstMatchingRuleDecides) {
  const struct {
    const char* label;
    bool applies;
    double limit;
  } cases[] = {
      {"Entfernung", true, 1000},   {"Fahrtstrecke (km)", true, 1000}, {"Fahrtdauer", true, 4000},
      {"Dauer der Kosten", true, 4000}, {"Dauer", true, 4000},        {"Honorar", true, 10000},
      {"Betrag", true, 10000},      {"Kosten ÖPNV", true, 10000},      {"Kosten Verpflegung", true, 10000},
      {"  SONSTIGE AUSLAGEN ", true, 10000}, {"Kilometer", false, 0},  {"", false, 0},
  };
  for (const auto& c : cases) {
    auto [applies, limit] = core::plausibleNumericLimit(c.label);
    EXPECT_EQ(applies, c.applies) << c.label;
    if (c.applies) { EXPECT_EQ(limit, c.limit) << c.label; }
  }
}

// Order of checks: an empty text is either the required error or fine; then readability, thousands
// points, sign and the plausibility limit. "-1.000" gets the thousands message, not the negative
// one, so grouping is checked before the sign. The limit is inclusive and compared after flooring:
// "10000,00001" floors to 10000 and passes, while "10000,01" exceeds it. A field that is not
// required still gets every check once it holds text.
TEST(NumericFieldValidator, ChecksInOrder) {
  const std::string required = "Bitte füllen Sie das Feld \"Betrag\" aus.";
  const std::string notNumber = "Bitte geben Sie im Feld \"Betrag\" eine Zahl ein.";
  const std::string negative = "Der Wert im Feld \"Betrag\" darf nicht negativ sein.";
  const std::string tooHigh = "Der Wert im Feld \"Betrag\" erscheint unplausibel hoch.";
  const std::string thousands = "Bitte geben Sie im Feld \"Betrag\" die Zahl ohne Tausenderpunkt ein, z. B. 1000 oder 12,5.";
  const struct {
    bool required;
    const char* text;
    std::string want;
  } cases[] = {
      {true, "", required},      {true, "0", ""},           {false, "", ""},
      {true, "abc", notNumber},  {true, " 5", notNumber},   {true, "-1", negative},
      {true, "-20000", negative}, {true, "10000", ""},      {true, "10000,01", tooHigh},
      {true, "10000,00001", ""}, {true, "12,5", ""},        {false, "1e5", tooHigh},
      {false, "1.000", thousands}, {false, "-1.000", thousands}, {false, "20.000", thousands},
      {false, "0.500", ""},      {false, "1000.000", ""},   {false, "5.000e0", ""},
      {false, "1e-400", notNumber}, {false, "0e-400", ""},
  };
  for (const auto& c : cases) {
    // The label is given as "Betrag (€)", and the messages above show only "Betrag", the cleaned
    // label.
    auto v = core::numericFieldValidator("Betrag (€)", c.required);
    auto err = v(c.text);
    EXPECT_EQ(err ? err->message() : "", c.want) << '"' << c.text << "\" required=" << c.required;
  }
  // "Kilometer" has no plausibility rule, so any non-negative size passes.
  auto km = core::numericFieldValidator("Kilometer", true);
  EXPECT_FALSE(km("999999"));
}

// A number entry passes only a text that reads as exactly one number: a German thousands grouping
// ("1.000" must not pass as 1) is refused, every other text reads as usual ("0.500" is a half).
TEST(NumberReading, ThousandsPointsAndUnreadableTexts) {
  const std::string thousands = "Bitte geben Sie im Feld \"Honorar\" die Zahl ohne Tausenderpunkt ein, z. B. 1000 oder 12,5.";
  const std::string notNumber = "Bitte geben Sie im Feld \"Honorar\" eine Zahl ein.";
  // The rows fix the grouping shape. A first group of one to three digits without a leading zero,
  // then one or more groups of a point and exactly three digits, optionally followed by a comma
  // part, and no exponent. "0.500", "01.000", "1000.000", "1.0000" and "1.000e3" fall outside that
  // shape and read as ordinary decimals. "1.000.5" fits neither that shape nor a number, so it
  // gets the not-a-number message.
  const struct {
    const char* text;
    std::string want;
  } cases[] = {
      {"", ""},
      {"130", ""},
      {"12.5", ""},
      {"12,50", ""},
      {"0,5", ""},
      {"1.50", ""},
      {"1.0000", ""},
      {"1,000", ""},  // a decimal comma is never a thousands separator here
      {".125", ""},
      {"1e3", ""},
      {"-12.5", ""},
      {"1.000", thousands},
      {"10.000", thousands},
      {"-1.000", thousands},
      {"1.000,50", thousands},
      {"1.000.000", thousands},
      {"0.125", ""},
      {"0.500", ""},
      {"1000.000", ""},
      {"1234.567", ""},
      {"5.000e0", ""},
      {"1.000e3", ""},
      {"01.000", ""},
      {"1.000.0000", notNumber},
      {"1.000.5", notNumber},
      {"12.500", thousands},
      {"999.999", thousands},
      {"+1.000", thousands},
      {"-1.000,5", thousands},
      {"1.000.000,50", thousands},
      {"1.000,", thousands},
      {"1e-400", notNumber},
      {"1e-310", notNumber},
      {"1e400", notNumber},
      {"abc", notNumber},
      {"12 €", notNumber},
      {" 1", notNumber},
      {"1.2.3", notNumber},
  };
  for (const auto& c : cases) {
    auto err = core::numberReadingError("Honorar (€)", c.text);
    EXPECT_EQ(err ? err->message() : "", c.want) << '"' << c.text << '"';
  }
}

// Sets TZ for one test and restores it afterwards.
class TimeZone {
 public:
  // Saves the current TZ, if one is set, so the destructor can restore it. tzset makes mktime and
  // localtime use the new zone at once.
  explicit TimeZone(const char* tz) {
    // The comma expression stores the old value and records that it existed in a single statement.
    if (const char* old = std::getenv("TZ")) saved_ = old, hadTZ_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  // Restores exactly the earlier state: the saved value, or no TZ at all when none was set.
  ~TimeZone() {
    if (hadTZ_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool hadTZ_ = false;
};

// A moment given in local wall-clock time of the current TZ.
core::Clock::time_point localTime(int y, int mon, int d, int h, int min) {
  // tm_year counts from 1900 and tm_mon from 0. tm_isdst -1 lets mktime decide whether daylight
  // saving applies at that wall-clock time in the current TZ.
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = min;
  tm.tm_isdst = -1;
  return core::Clock::from_time_t(std::mktime(&tm));
}

const char* const kFuture = "Das Datum darf höchstens 48 Stunden in der Zukunft liegen.";
const char* const kPast = "Das Datum darf höchstens 6 Monate in der Vergangenheit liegen.";

// One case: a zone, the present as local wall-clock time there, a date to check and the message
// expected.
struct WindowCase {
  const char* tz;
  int y, mon, d, h, min;  // the present moment, local time
  const char* date;       // DD.MM.YYYY
  const char* want;       // "" = accepted
};

// The expectations treat each date as midnight UTC of that day and compare it with the pinned
// present as an absolute moment. The allowed span is six months back to 48 hours ahead. At 01:00
// in Pacific/Kiritimati (UTC+14) it is 11:00 UTC on the previous day. The next local day therefore
// lies 37 hours ahead and passes, while the day after lies 61 hours ahead and is refused.
TEST(AccountingDateRange, WindowAndTimeZones) {
  const WindowCase cases[] = {
      // UTC, mid-morning
      {"UTC", 2026, 3, 5, 10, 0, "05.03.2026", ""},
      {"UTC", 2026, 3, 5, 10, 0, "07.03.2026", ""},
      {"UTC", 2026, 3, 5, 10, 0, "08.03.2026", kFuture},
      {"UTC", 2026, 3, 5, 10, 0, "05.09.2025", kPast},
      {"UTC", 2026, 3, 5, 10, 0, "06.09.2025", ""},
      // exactly 48 hours ahead is still allowed
      {"UTC", 2026, 3, 5, 0, 0, "07.03.2026", ""},
      // ahead of UTC, shortly after local midnight
      {"Pacific/Kiritimati", 2026, 3, 5, 1, 0, "06.03.2026", ""},
      {"Pacific/Kiritimati", 2026, 3, 5, 1, 0, "07.03.2026", kFuture},
      {"Pacific/Kiritimati", 2026, 3, 5, 1, 0, "05.09.2025", ""},
      {"Pacific/Kiritimati", 2026, 3, 5, 1, 0, "04.09.2025", kPast},
      // same zone later in the day behaves like UTC
      {"Pacific/Kiritimati", 2026, 3, 5, 20, 0, "07.03.2026", ""},
      {"Pacific/Kiritimati", 2026, 3, 5, 20, 0, "05.09.2025", kPast},
      // behind UTC
      {"America/New_York", 2026, 3, 5, 22, 0, "08.03.2026", ""},
      {"America/New_York", 2026, 3, 5, 22, 0, "09.03.2026", kFuture},
      // a day the target month lacks rolls over: 31 August back to 3 March (2 March in a leap year)
      {"UTC", 2026, 8, 31, 12, 0, "03.03.2026", kPast},
      {"UTC", 2026, 8, 31, 12, 0, "04.03.2026", ""},
      {"UTC", 2028, 8, 31, 12, 0, "02.03.2028", kPast},
      {"UTC", 2028, 8, 31, 12, 0, "03.03.2028", ""},
      // across the turn of the year
      {"Europe/Berlin", 2026, 1, 15, 12, 0, "15.07.2025", kPast},
      {"Europe/Berlin", 2026, 1, 15, 12, 0, "16.07.2025", ""},
  };
  for (const auto& c : cases) {
    // The guard must exist before localTime runs, so that mktime reads this case's zone. It ends
    // with the iteration.
    TimeZone tz(c.tz);
    // From here until the end of the iteration, this moment is the present that
    // accountingDateRangeError compares against.
    core::PinnedClock now(localTime(c.y, c.mon, c.d, c.h, c.min));
    auto date = core::parseGermanDate(c.date);
    ASSERT_TRUE(date.has_value()) << c.date;
    auto err = core::accountingDateRangeError(*date);
    EXPECT_EQ(err ? err->message() : "", c.want)
        << c.tz << " now " << c.d << "." << c.mon << "." << c.y << " " << c.h << ":00, date " << c.date;
  }
}

// The window compares to the present time of day, to the nanosecond.
TEST(AccountingDateRange, FractionOfASecondCounts) {
  using namespace std::chrono;
  TimeZone tz("UTC");
  // sys_days gives midnight UTC, which is also local midnight because TZ is UTC.
  const auto midnight = core::Clock::time_point(sys_days(2026y / 3 / 5));
  auto err = [](const char* date) {
    // value() throws when the date does not parse, which fails the test instead of checking an
    // empty optional.
    auto e = core::accountingDateRangeError(core::parseGermanDate(date).value());
    return e ? e->message() : std::string();
  };
  {
    // Six months back from midnight is midnight of 5 September: that day itself is still in.
    core::PinnedClock now(midnight);
    EXPECT_EQ(err("05.09.2025"), "");
    EXPECT_EQ(err("04.09.2025"), kPast);
    EXPECT_EQ(err("07.03.2026"), "");
    EXPECT_EQ(err("08.03.2026"), kFuture);
  }
  {
    // One nanosecond past midnight, the six-month bound moves past the earliest day's midnight, so
    // that day falls out of the window.
    core::PinnedClock now(midnight + 1ns);
    EXPECT_EQ(err("05.09.2025"), kPast);
    EXPECT_EQ(err("06.09.2025"), "");
  }
  {
    // One nanosecond before midnight, the day two ahead lies 48 hours and 1 ns away and is
    // refused, while the next day still passes.
    core::PinnedClock now(midnight - 1ns);
    EXPECT_EQ(err("06.03.2026"), "");
    EXPECT_EQ(err("07.03.2026"), kFuture);
  }
}

// Dates far from today lie outside the window, however far; none may wrap around into it.
TEST(AccountingDateRange, FarYearsAreOutsideTheWindow) {
  // The list includes dates on and beyond the span a signed 64-bit nanosecond count from 1970 can
  // hold, about 1677 to 2262. A conversion that overflowed there could wrap to a moment inside the
  // window.
  TimeZone tz("Europe/Berlin");
  const struct {
    const char* date;
    const char* want;
  } cases[] = {
      {"01.01.0001", kPast},   {"16.05.1442", kPast},   {"31.12.1677", kPast},   {"01.01.1678", kPast},
      {"21.09.1677", kPast},   {"01.01.1815", kPast},   {"31.12.2261", kFuture}, {"01.01.2262", kFuture},
      {"12.04.2262", kFuture}, {"01.01.2600", kFuture}, {"07.01.2611", kFuture}, {"31.12.9999", kFuture},
  };
  // Three present moments, so that no far date can be taken for a day of the window by chance.
  for (auto now : {localTime(2026, 3, 5, 12, 0), localTime(2026, 7, 1, 9, 30), localTime(2031, 12, 24, 18, 0)}) {
    // Each present moment is pinned for one pass over all cases.
    core::PinnedClock pin(now);
    for (const auto& c : cases) {
      auto date = core::parseGermanDate(c.date);
      ASSERT_TRUE(date.has_value()) << c.date;
      auto err = core::accountingDateRangeError(*date);
      EXPECT_EQ(err ? err->message() : "", c.want) << c.date;
    }
  }
}

// The result converts to year_month_day and compares with sys_days, so it holds whole days. Years
// outside the nanosecond span therefore still read as themselves.
TEST(ParseGermanDate, EveryYearReadsAsItself) {
  using namespace std::chrono;
  const struct {
    const char* text;
    year_month_day want;
  } cases[] = {
      {"01.01.0001", 1y / 1 / 1},         {"31.12.1677", 1677y / 12 / 31}, {"01.01.1678", 1678y / 1 / 1},
      {"01.01.1175", 1175y / 1 / 1},      {"31.12.2261", 2261y / 12 / 31}, {"01.01.2262", 2262y / 1 / 1},
      {"01.01.2600", 2600y / 1 / 1},      {"29.02.2400", 2400y / 2 / 29},  {"31.12.9999", 9999y / 12 / 31},
      {"01.01.1970", 1970y / 1 / 1},
  };
  for (const auto& c : cases) {
    auto d = core::parseGermanDate(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(year_month_day(*d), c.want) << c.text;
  }
  // 2100 is divisible by 100 but not by 400, so it has no 29 February; 2400 does have one.
  EXPECT_FALSE(core::parseGermanDate("29.02.2100").has_value());
}

TEST(ParseGermanDate, StrictForm) {
  using namespace std::chrono;
  // Only two-digit day and month, a four-digit year, points as separators, no blanks and a real
  // calendar day are accepted.
  EXPECT_EQ(core::parseGermanDate("01.02.1980").value(), sys_days(1980y / 2 / 1));
  EXPECT_TRUE(core::parseGermanDate("29.02.2024").has_value());
  for (const char* bad : {"1.2.1980", "31.02.1980", " 01.02.1980", "01.02.1980 ", "29.02.2023", "00.01.2020",
                          "01.13.2020", "01-02-1980", "", "01.02.80", "aa.bb.cccc"})
    EXPECT_FALSE(core::parseGermanDate(bad).has_value()) << '"' << bad << '"';
}

TEST(AddressText, NormalizingAndJoining) {
  // normalizedInput turns each run of blanks, tabs, newlines and U+00A0 into one blank and trims
  // both ends. hasMinNormalizedLength counts the bytes of that result: "  ab   c " becomes "ab c",
  // which is 4 bytes.
  EXPECT_EQ(core::normalizedInput("  Am \t Markt\n 3  "), "Am Markt 3");
  EXPECT_EQ(core::normalizedInput("\u00a0Straße\u00a0\u00a01 "), "Straße 1");
  EXPECT_EQ(core::normalizedInput("   "), "");
  EXPECT_TRUE(core::hasMinNormalizedLength("  ab   c ", 4));
  EXPECT_FALSE(core::hasMinNormalizedLength("  ab    ", 3));
  EXPECT_TRUE(core::hasMinNormalizedLength("ä", 2));  // bytes, not characters
  // routeDestination normalizes each part, drops the empty ones and joins the rest with ", "; no
  // parts at all give an empty text.
  EXPECT_EQ(core::routeDestination({"  Goethe-Schule  ", "", "12345   Musterstadt"}),
            "Goethe-Schule, 12345 Musterstadt");
  EXPECT_EQ(core::routeDestination({" ", ""}), "");
  EXPECT_EQ(core::routeDestination({}), "");
}

TEST(RemarkLines, SplitsTrimmedText) {
  using V = std::vector<std::string>;
  // The whole text is trimmed before it is split on newlines. Only the first line's leading blanks
  // and the last line's trailing ones go, inner empty lines stay, and a final newline adds no
  // empty line.
  EXPECT_EQ(core::remarkLines("   \n  "), V{});
  EXPECT_EQ(core::remarkLines("a\n\nb\n"), (V{"a", "", "b"}));
  EXPECT_EQ(core::remarkLines("  erste \n  zweite  "), (V{"erste ", "  zweite"}));
  EXPECT_EQ(core::remarkLines("eins"), V{"eins"});
}

TEST(TextHelpers, UnicodeCaseAndTrim) {
  // Case mapping covers Latin-1 and Latin Extended-A, including ÿ to Ÿ, which lies in another
  // block. ß stays ß in upper case instead of growing to two letters.
  EXPECT_EQ(core::ToUpperUTF8("äöü straße éñ ÿ"), "ÄÖÜ STRAßE ÉÑ Ÿ");
  EXPECT_EQ(core::ToLowerUTF8("ÄÖÜ ÉÑ Ÿ QSE"), "äöü éñ ÿ qse");
  EXPECT_EQ(core::ToUpperUTF8("łódź čř ő"), "ŁÓDŹ ČŘ Ő");
  EXPECT_EQ(core::ToLowerUTF8("ŁÓDŹ ČŘ Ő"), "łódź čř ő");
  EXPECT_EQ(core::ToUpperUTF8("a\xff" "b"), "A\xff" "B");  // invalid bytes pass through
  // TrimSpace removes U+00A0, CR and LF as well as blanks and tabs.
  EXPECT_EQ(core::TrimSpace(" \t\u00a0Wert\r\n "), "Wert");
  EXPECT_EQ(core::TrimSpace("  "), "");
  EXPECT_EQ(core::TrimSpace("a b"), "a b");
}

}  // namespace
