#pragma once
// Rules that every claim type shares: the fixed rates, the car refund with its cap, VAT,
// hand-entered kilometres, claim dates and the file names the save dialogs propose.
#include <string>
#include <type_traits>

#include "core/clock.h"
#include "core/numeric.h"

namespace claims {

inline constexpr double kCarRate = 0.20;       // € per km
inline constexpr double kCarRefundCap = 130;   // € per claim, per ride for further training
inline constexpr double kVATRate = 0.19;
inline constexpr int kVATPercent = 19;

core::Numeric Euro(double value);
core::Numeric Kilometres(double value);
core::Numeric Minutes(double value);
core::Numeric Hours(double value);

// min(0.20 × km, 130): the product first, then the cap.
core::Numeric CarRefund(double km);
// 19 % of the net sum when the claimant is liable to VAT, else 0; never rounded.
core::Numeric VATOf(const core::Numeric& sum, bool liable);
core::Numeric Plus(const core::Numeric& a, const core::Numeric& b);
// "0,20"
std::string KmRateLabel();
// "*" for kilometres entered by hand, else "".
std::string kmMarker(bool manual);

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
