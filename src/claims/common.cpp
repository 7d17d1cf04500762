#include "claims/common.h"

#include <algorithm>
#include <chrono>

namespace claims {

core::Numeric Euro(double value) { return {value, 2, "€"}; }
core::Numeric Kilometres(double value) { return {value, 0, "km"}; }
core::Numeric Minutes(double value) { return {value, 0, "min."}; }
core::Numeric Hours(double value) { return {value, 2, "Std."}; }

core::Numeric CarRefund(double km) { return Euro(std::min(kCarRate * km, kCarRefundCap)); }

core::Numeric VATOf(const core::Numeric& sum, bool liable) { return Euro(liable ? sum.Value * kVATRate : 0); }

core::Numeric Plus(const core::Numeric& a, const core::Numeric& b) { return Euro(a.Value + b.Value); }

std::string KmRateLabel() { return core::germanRate(kCarRate); }

std::string kmMarker(bool manual) { return manual ? "*" : ""; }

void kmAutofillTracker::seed(double km, bool manual) {
  if (km > 0 && !manual) {
    autoKm = km;
    autoSet = true;
  }
}

void kmAutofillTracker::recordAutofill(double kmFromField) {
  autoKm = kmFromField;
  autoSet = true;
}

bool kmAutofillTracker::isManual(double km) const { return km > 0 && (!autoSet || km != autoKm); }

bool IsZero(Date d) { return d == Date{}; }

namespace {
std::chrono::year_month_day civil(Date d) { return std::chrono::floor<std::chrono::days>(d); }
}  // namespace

std::string DateFormat(Date d) {
  auto ymd = civil(d);
  return core::Sprintf("%02u.%02u.%04d", unsigned(ymd.day()), unsigned(ymd.month()), int(ymd.year()));
}

std::string DateISO(Date d) {
  auto ymd = civil(d);
  return core::Sprintf("%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
}

std::string eventDateError(Date d) {
  if (!core::accountingDateRangeError(d)) return {};
  // A refused date lies either too far ahead or too far back.
  return std::chrono::sys_seconds(d) > std::chrono::floor<std::chrono::seconds>(core::Now())
             ? "Das Veranstaltungsdatum darf höchstens 48 Stunden in der Zukunft liegen."
             : "Das Veranstaltungsdatum darf höchstens 6 Monate in der Vergangenheit liegen.";
}

Date DateFromText(const std::string& text) {
  if (auto d = core::parseGermanDate(text)) return *d;
  return *core::parseGermanDate("01.01.2000");
}

std::string DateText(Date d) { return IsZero(d) ? std::string() : DateFormat(d); }

std::string XMLPathBeside(const std::string& pdfPath) {
  const std::string ext = ".pdf";
  if (pdfPath.size() >= ext.size() && pdfPath.compare(pdfPath.size() - ext.size(), ext.size(), ext) == 0)
    return pdfPath.substr(0, pdfPath.size() - ext.size()) + ".xml";
  return pdfPath + ".xml";
}

std::string DefaultFileName(const std::string& stem, const std::string& extension) {
  return stem + "-" + core::TodayISO() + "." + extension;
}

}  // namespace claims
