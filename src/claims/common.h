#pragma once
// Rules that every claim type shares: the fixed rates, money in whole cents, the car refund with
// its cap, VAT, the largest numbers a claim takes, hand-entered kilometres, claim dates and the
// file names the save dialogs propose.
#include <initializer_list>
#include <string>
#include <type_traits>

#include "core/clock.h"
#include "core/money.h"
#include "core/numeric.h"

namespace claims {

inline constexpr double kCarRate = 0.20;       // € per km
inline constexpr double kCarRefundCap = 130;   // € per claim, per ride for further training
inline constexpr double kVATRate = 0.19;
inline constexpr int kVATPercent = 19;

// Every amount a claim prints or sends is a whole number of cents: its Value is cents / 100, and
// +infinity for an amount too large for any document (the record checks refuse those first).
core::Numeric Euro(double value);  // rounded to the cent half away from zero
core::Numeric EuroOfCents(core::Cents cents);
core::Cents CentsOf(const core::Numeric& euros);
core::Numeric Kilometres(double value);
core::Numeric Minutes(double value);
core::Numeric Hours(double value);

// rate € × quantity, rounded to the cent half away from zero on the decimal figures.
core::Numeric EuroTimes(double quantity, double rate);
// min(0.20 × km, 130): the product first, then the cap.
core::Numeric CarRefund(double km);
// 19 % of the net sum when the claimant is liable to VAT, else 0; rounded to the cent like every
// line, so that net + VAT is the total the e-invoice states.
core::Numeric VATOf(const core::Numeric& sum, bool liable);
core::Numeric Plus(const core::Numeric& a, const core::Numeric& b);
core::Numeric Plus(std::initializer_list<core::Numeric> parts);

// The largest number any one field of a claim takes: 1.000.000 €, km or minutes. Every line, sum
// and tax then stays a whole number of cents that the documents print exactly and the e-invoice
// carries.
inline constexpr double kMaxFieldValue = 1'000'000;
struct LimitedField {
  const core::Numeric& number;
  const char* subject;  // with its verb: "Das Honorar darf"
};
// "" when every number is within kMaxFieldValue, else for the first one above it
// "<subject> höchstens 1.000.000,00 € betragen." (or "1.000.000 km", "1.000.000 Minuten" by its unit).
std::string limitError(std::initializer_list<LimitedField> fields);
// "0,20"
std::string KmRateLabel();
// "*" for kilometres entered by hand, else "".
std::string kmMarker(bool manual);

// An invoice or order number counts as given only when it holds something besides white space and
// invisible characters: a number of only a zero-width space would give the e-invoice an invisible ID.
bool Given(const std::string& text);

// Remembers which kilometre value the last automatic lookup wrote, so that a value the user
// typed over it counts as entered by hand.
struct kmAutofillTracker {
  double autoKm = 0;
  bool autoSet = false;

  // When a form opens on a stored value: automatic unless it was marked manual.
  void seed(double km, bool manual);
  // After a lookup wrote the km text: the value read back from that text.
  void recordAutofill(double kmFromField);
  bool isManual(double km) const;
};

// Claim dates: midnight UTC of the day; the zero time point means "not set".
using Date = std::remove_cvref_t<decltype(*core::parseGermanDate(std::string()))>;
bool IsZero(Date d);
// DD.MM.YYYY
std::string DateFormat(Date d);
// YYYY-MM-DD
std::string DateISO(Date d);
// The claim date window in the record checks' own words ("Das Veranstaltungsdatum darf …"), or "".
std::string eventDateError(Date d);
// The form's date text, untrimmed; 01.01.2000 when it does not read.
Date DateFromText(const std::string& text);
// DD.MM.YYYY for a set date, empty for the zero time point.
std::string DateText(Date d);

// The XML beside a PDF: a final ".pdf" (exactly, case-sensitive) replaced by ".xml", else
// ".xml" appended.
std::string XMLPathBeside(const std::string& pdfPath);
// "<stem>-YYYY-MM-DD.<ext>" with today's local date.
std::string DefaultFileName(const std::string& stem, const std::string& extension);

// One receipt the claimant must enclose.
struct Attachment {
  std::string Description;
};

}  // namespace claims
