#include "core/numeric.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace core {

namespace {

// The number syntax we accept: optional sign, digits with at most one decimal point (at least
// one digit), optional exponent. Rejects blanks, "inf", "nan" and hexadecimal forms that strtod
// would take.
bool plainNumberSyntax(const std::string& s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

// Largest number with at most prec decimals not greater than x, computed on x's shortest
// decimal representation so that 2.30 stays 2.30 (2.30 * 100 is 229.99999... in binary).
double floorToDecimals(double x, int prec) {
  if (x == 0) return 0.0;  // no negative zero ("-0" would print as -0,00)
  if (!std::isfinite(x)) return x;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  auto ePos = sci.find('e');
  int exp10 = std::atoi(sci.c_str() + ePos + 1);
  std::string digits;
  for (std::size_t i = 0; i < ePos; ++i)
    if (sci[i] != '.') digits += sci[i];
  // value = 0.<digits> * 10^(exp10 + 1); keep the digits up to the prec-th decimal.
  long long keep = static_cast<long long>(exp10) + 1 + prec;
  if (keep >= static_cast<long long>(digits.size())) return x;  // nothing to cut
  std::string kept = keep > 0 ? digits.substr(0, static_cast<std::size_t>(keep)) : std::string();
  bool droppedNonZero = false;
  for (std::size_t i = keep > 0 ? static_cast<std::size_t>(keep) : 0; i < digits.size(); ++i)
    if (digits[i] != '0') droppedNonZero = true;
  if (kept.empty()) kept = "0";
  if (negative && droppedNonZero) {
    // Towards minus infinity: the magnitude grows by one unit of the last kept decimal.
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i];
  }
  std::string text = (negative ? "-" : "") + kept + "e" + std::to_string(-prec);
  double out = std::strtod(text.c_str(), nullptr);
  return out == 0 ? 0.0 : out;  // no negative zero
}

}  // namespace

Result<double> parseNumericString(const std::string& text, int prec) {
  if (text.empty()) return 0.0;
  CNumericScope cNumbers;  // strtod would stop at the "." under a German locale
  std::string s = text;
  for (char& c : s)
    if (c == ',') c = '.';
  if (!plainNumberSyntax(s)) return Fail("invalid number: \"" + text + "\"");
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return Fail("invalid number: \"" + text + "\"");
  // ERANGE also marks an underflow, to zero or to a denormal: "1e-400" is no zero the user typed.
  // An exact zero ("0e-400") sets no ERANGE.
  if (!std::isfinite(v) || errno == ERANGE) return Fail("number out of range: \"" + text + "\"");
  return floorToDecimals(v, prec);
}

Numeric numericFromText(const std::string& text, int prec, const std::string& unit) {
  auto v = parseNumericString(text, prec);
  return Numeric{v ? *v : 0.0, prec, unit};
}

std::string commaSeperatedNumber(int prec, double x) {
  std::string s = Sprintf("%.*f", prec < 0 ? 0 : prec, x);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::string Numeric::Format() const { return commaSeperatedNumber(Prec, Value); }
std::string Numeric::String() const { return Format() + " " + Unit; }

std::string germanRate(double x) {
  if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 9.2e18)
    return Sprintf("%lld,-", static_cast<long long>(x));
  return commaSeperatedNumber(2, x);
}

std::string validationFieldLabel(const std::string& label) {
  std::string l = TrimSpace(label);
  if (auto pos = l.find(" ("); pos != std::string::npos) l.resize(pos);
  return l;
}

Error requiredFieldError(const std::string& label) {
  return Error("Bitte füllen Sie das Feld \"" + validationFieldLabel(label) + "\" aus.");
}
Error dateFieldError(const std::string& label) {
  return Error("Bitte geben Sie im Feld \"" + validationFieldLabel(label) + "\" ein Datum im Format TT.MM.JJJJ ein.");
}
Error numericFieldError(const std::string& label) {
  return Error("Bitte geben Sie im Feld \"" + validationFieldLabel(label) + "\" eine Zahl ein.");
}
Error nonNegativeFieldError(const std::string& label) {
  return Error("Der Wert im Feld \"" + validationFieldLabel(label) + "\" darf nicht negativ sein.");
}
Error implausibleFieldError(const std::string& label) {
  return Error("Der Wert im Feld \"" + validationFieldLabel(label) + "\" erscheint unplausibel hoch.");
}

Error thousandsPointFieldError(const std::string& label) {
  return Error("Bitte geben Sie im Feld \"" + validationFieldLabel(label) +
               "\" die Zahl ohne Tausenderpunkt ein, z. B. 1000 oder 12,5.");
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "1.000", "12.500", "1.000.000" or "1.000,50": one to three leading digits (not starting with 0),
// then groups of a point and exactly three digits, perhaps a decimal comma after them. The reader
// would take such a point for a decimal one. "0.500", "1000.000" or "5.000e0" group nothing and
// read as decimals.
bool thousandsGrouping(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t lead = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == lead || i - lead > 3 || text[lead] == '0') return false;
  std::size_t groups = 0;
  while (i < text.size() && text[i] == '.') {
    std::size_t digits = 0;
    while (i + 1 + digits < text.size() && isDigit(text[i + 1 + digits])) ++digits;
    if (digits != 3) return false;
    i += 1 + digits;
    ++groups;
  }
  if (groups == 0) return false;
  // "1.000," too: "5," reads as 5, so this is the same grouping.
  if (i < text.size() && text[i] == ',') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
  }
  return i == text.size();
}
}  // namespace

Status numberReadingError(const std::string& label, const std::string& text) {
  if (thousandsGrouping(text)) return thousandsPointFieldError(label);
  if (!parseNumericString(text, 4)) return numericFieldError(label);
  return std::nullopt;
}

std::pair<bool, double> plausibleNumericLimit(const std::string& label) {
  std::string l = ToLowerUTF8(TrimSpace(label));
  auto has = [&](const char* k) { return l.find(k) != std::string::npos; };
  if (has("entfernung") || has("fahrtstrecke")) return {true, 1000};
  if (has("dauer")) return {true, 4000};
  if (has("honorar") || has("betrag") || has("kosten") || has("auslagen")) return {true, 10000};
  return {false, 0};
}

Validator numericFieldValidator(const std::string& label, bool required) {
  auto [hasLimit, limit] = plausibleNumericLimit(label);
  return [label, required, hasLimit, limit](const std::string& text) -> Status {
    if (required && text.empty()) return requiredFieldError(label);
    if (auto err = numberReadingError(label, text)) return err;
    auto v = parseNumericString(text, 4);
    if (*v < 0) return nonNegativeFieldError(label);
    if (hasLimit && *v > limit) return implausibleFieldError(label);
    return std::nullopt;
  };
}

Status accountingDateRangeError(std::chrono::sys_days date) {
  using namespace std::chrono;
  // Compared in whole seconds: a date centuries away does not fit into the clock's nanoseconds.
  // The date is a whole second, so "after now + 48 h" and "after the whole second of now + 48 h"
  // agree; the fraction only matters for the lower bound.
  const Clock::time_point now = Now();
  const sys_seconds day = date;
  const sys_seconds nowSecs = floor<seconds>(now);
  const auto fraction = now - nowSecs;
  if (day > nowSecs + hours(48)) return Error("Das Datum darf höchstens 48 Stunden in der Zukunft liegen.");
  // Six calendar months back in local time, keeping the time of day; mktime rolls a day the
  // target month lacks into the following month.
  std::time_t t = Clock::to_time_t(nowSecs);
  std::tm tm{};
  localtime_r(&t, &tm);
  tm.tm_mon -= 6;
  tm.tm_isdst = -1;
  const sys_seconds back{seconds{std::mktime(&tm)}};
  // day < back + fraction
  const bool tooOld = fraction > Clock::duration::zero() ? day <= back : day < back;
  if (tooOld) return Error(Sprintf("Das Datum darf höchstens %d Monate in der Vergangenheit liegen.", 6));
  return std::nullopt;
}

namespace {
bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leapYear(y) ? 29 : days[m - 1];
}
}  // namespace

Result<std::chrono::sys_days> parseGermanDate(const std::string& text) {
  auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  if (text.size() != 10 || text[2] != '.' || text[5] != '.') return Fail("invalid date: \"" + text + "\"");
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!digit(i)) return Fail("invalid date: \"" + text + "\"");
  int d = std::atoi(text.substr(0, 2).c_str());
  int m = std::atoi(text.substr(3, 2).c_str());
  int y = std::atoi(text.substr(6, 4).c_str());
  if (m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return Fail("invalid date: \"" + text + "\"");
  std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                  std::chrono::day{static_cast<unsigned>(d)}};
  return std::chrono::sys_days(ymd);
}

// White space runs become one blank; leading and trailing white space goes.
std::string normalizedInput(const std::string& text) {
  std::string out;
  bool pendingBlank = false;
  for (std::size_t i = 0; i < text.size();) {
    Rune r = DecodeRune(text, i);
    if (r.valid && IsSpace(r.cp)) {
      pendingBlank = !out.empty();
    } else {
      if (pendingBlank) out += ' ';
      pendingBlank = false;
      out.append(text, i, r.len);
    }
    i += r.len;
  }
  return out;
}

bool hasMinNormalizedLength(const std::string& text, std::size_t n) { return normalizedInput(text).size() >= n; }

std::string routeDestination(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    std::string n = normalizedInput(p);
    if (n.empty()) continue;
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

std::vector<std::string> remarkLines(const std::string& text) {
  std::string t = TrimSpace(text);
  std::vector<std::string> lines;
  if (t.empty()) return lines;
  std::size_t start = 0;
  while (true) {
    auto pos = t.find('\n', start);
    if (pos == std::string::npos) {
      lines.push_back(t.substr(start));
      break;
    }
    lines.push_back(t.substr(start, pos - start));
    start = pos + 1;
  }
  return lines;
}

}  // namespace core
