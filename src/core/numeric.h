#pragma once
// Reading numbers the user types, printing them the German way, the claim date window,
// field messages, address text and remarks.
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/error.h"
#include "core/utf8.h"  // TrimSpace and the case mapping, used with these helpers

namespace core {

struct Numeric {
  double Value = 0;
  int Prec = 0;
  std::string Unit;

  std::string Format() const;  // commaSeperatedNumber(Prec, Value)
  std::string String() const;  // "%s %s" of Format() and Unit
};

// Reads "12,5" or "12.5" and cuts (towards minus infinity, decimal-exact) to prec decimals.
Result<double> parseNumericString(const std::string& text, int prec);
// Value of the text as parseNumericString with prec, 0 when unreadable.
Numeric numericFromText(const std::string& text, int prec, const std::string& unit);

std::string commaSeperatedNumber(int prec, double x);
std::string germanRate(double x);

std::string validationFieldLabel(const std::string& label);
Error requiredFieldError(const std::string& label);
Error dateFieldError(const std::string& label);
Error numericFieldError(const std::string& label);
Error nonNegativeFieldError(const std::string& label);
Error implausibleFieldError(const std::string& label);
Error thousandsPointFieldError(const std::string& label);

// Why a typed number does not read as exactly one number, or none: unreadable, or written with
// German thousands points ("1.000", "1.000,50": a thousand, or one?). The empty text reads as 0.
Status numberReadingError(const std::string& label, const std::string& text);

// A field validator: the field's text to an error or none.
using Validator = std::function<Status(const std::string&)>;
Validator numericFieldValidator(const std::string& label, bool required);
std::pair<bool, double> plausibleNumericLimit(const std::string& label);

// The claim date window around Now(), for a date read by parseGermanDate.
Status accountingDateRangeError(std::chrono::sys_days date);
// Reads exactly DD.MM.YYYY (a real calendar date, years 0001 to 9999) as midnight UTC of that
// day. Whole days: the clock's nanosecond time points cannot hold years before 1678 or after 2261.
Result<std::chrono::sys_days> parseGermanDate(const std::string& text);

std::string normalizedInput(const std::string& text);
bool hasMinNormalizedLength(const std::string& text, std::size_t n);
std::string routeDestination(const std::vector<std::string>& parts);
std::vector<std::string> remarkLines(const std::string& text);

}  // namespace core
