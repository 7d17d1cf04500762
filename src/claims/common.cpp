/*
 * Holds the arithmetic and formatting that all claims share. Each amount is converted to cents
 * once, combined in cents and turned back into a two-decimal € Numeric, so sums, caps and VAT
 * never carry sub-cent remainders. Alongside this sit the field-limit message, the tracking of
 * autofilled kilometres, date formatting and checking on the UTC calendar day, and the file names
 * the save dialogs propose.
 */
#include "claims/common.h"

#include <algorithm>
#include <chrono>

#include "core/utf8.h"

namespace claims {

core::Numeric Euro(double value) { return EuroOfCents(core::EuroCents(value)); }
core::Numeric EuroOfCents(core::Cents cents) { return {core::EuroValue(cents), 2, "€"}; }
core::Cents CentsOf(const core::Numeric& euros) { return core::EuroCents(euros.Value); }
core::Numeric Kilometres(double value) { return {value, 0, "km"}; }
core::Numeric Minutes(double value) { return {value, 0, "min."}; }
core::Numeric Hours(double value) { return {value, 2, "Std."}; }

core::Numeric EuroTimes(double quantity, double rate) {
  core::Cents perUnit = core::EuroCents(rate);
  // The rate becomes whole cents first and then multiplies the quantity: 123 km × 20 cents = 2460
  // cents, which is 24,60 €. A rate that does not convert passes on an empty Cents.
  return EuroOfCents(perUnit ? core::CentsTimes(quantity, *perUnit) : std::nullopt);
}

core::Numeric CarRefund(double km) {
  core::Numeric product = EuroTimes(km, kCarRate);
  // A product too large for cents lies above the cap anyway.
  if (km > 0 && product.Value > kCarRefundCap) return Euro(kCarRefundCap);
  return product;
}

core::Numeric VATOf(const core::Numeric& sum, bool liable) {
  return liable ? EuroOfCents(core::PercentOf(CentsOf(sum), kVATPercent)) : Euro(0);
}

core::Numeric Plus(const core::Numeric& a, const core::Numeric& b) { return Plus({a, b}); }

core::Numeric Plus(std::initializer_list<core::Numeric> parts) {
  core::Cents total = 0;
  // Each part is converted to cents before adding, so 0,10 € + 0,20 € is exactly 30 cents; an
  // empty list gives 0,00 €.
  for (const auto& p : parts) total = core::AddCents(total, CentsOf(p));
  return EuroOfCents(total);
}

std::string limitError(std::initializer_list<LimitedField> fields) {
  for (const auto& f : fields) {
    if (f.number.Value <= kMaxFieldValue) continue;  // NaN fails this too
    const std::string& unit = f.number.Unit;
    // The unit picks the wording: a distance of 2.000.000 km gives "Die Fahrtstrecke darf
    // höchstens 1.000.000 km betragen."
    const std::string limit = unit == "€"      ? "1.000.000,00 €"
                              : unit == "min." ? "1.000.000 Minuten"
                                               : "1.000.000 " + unit;
    return std::string(f.subject) + " höchstens " + limit + " betragen.";
  }
  return {};
}

bool Given(const std::string& text) { return !core::IsBlank(text); }

std::string KmRateLabel() { return core::germanRate(kCarRate); }

std::string kmMarker(bool manual) { return manual ? "*" : ""; }

void kmAutofillTracker::seed(double km, bool manual) {
  // A stored value that is manual or 0 leaves the tracker unset, so any positive value afterwards
  // counts as manual.
  if (km > 0 && !manual) {
    autoKm = km;
    autoSet = true;
  }
}

void kmAutofillTracker::recordAutofill(double kmFromField) {
  autoKm = kmFromField;
  autoSet = true;
}

// After an autofill of 42 km, a value of 42 stays automatic and 45 counts as manual; 0 never
// counts as manual.
bool kmAutofillTracker::isManual(double km) const { return km > 0 && (!autoSet || km != autoKm); }

bool IsZero(Date d) { return d == Date{}; }

namespace {
// Flooring to whole days makes a date read as the calendar day of its UTC midnight.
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
  // Only a lowercase ending is replaced: "a.PDF" gives "a.PDF.xml".
  if (pdfPath.size() >= ext.size() && pdfPath.compare(pdfPath.size() - ext.size(), ext.size(), ext) == 0)
    return pdfPath.substr(0, pdfPath.size() - ext.size()) + ".xml";
  return pdfPath + ".xml";
}

std::string DefaultFileName(const std::string& stem, const std::string& extension) {
  return stem + "-" + core::TodayISO() + "." + extension;
}

}  // namespace claims
