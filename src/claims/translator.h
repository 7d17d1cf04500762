#pragma once
// The interpreter's fee invoice ("Honorarabrechnung"): the assignment at a school and the journey
// there, both billed in quarter hours and capped together at three hours, plus the travel costs.
// The school's confirmation letter goes with every claim.
#include <string>
#include <vector>

#include "claims/common.h"
#include "claims/save.h"
#include "core/error.h"
#include "core/registries.h"
#include "core/userdata.h"
#include "invoice/payload.h"
#include "odt/record.h"
#include "pdf/documents.h"

namespace claims {

inline constexpr double kServiceHourRate = 93;
inline constexpr double kTravelHourRate = 46.5;
inline constexpr double kBilledHoursCap = 3;

// What the three-hour cap leaves of the two durations.
struct BilledHours {
  core::Numeric Service;  // Std.
  core::Numeric Transit;  // Std.
  bool Capped = false;    // the cap cut one of them
};

struct TranslatorService {
  std::string InvoiceNumber;  // optional, as typed
  claims::Date Date{};
  std::string SchoolName;
  std::string SchoolCity;
  std::string SchoolZip;
  core::Numeric Duration;         // min. of the assignment
  core::Numeric TransitDuration;  // min. there and back
  core::Numeric DistanceWithCar;  // km of the round trip, car or bicycle
  bool DistanceManual = false;
  core::Numeric PublicTransit;  // € fare of the round trip
  std::string TravelMode;       // "car", "transit", "bike"; anything but "transit" is car travel
  std::string Remarks;
  std::string ConfirmationLetterPath;

  bool ByTransit() const { return TravelMode == "transit"; }
  core::Numeric QuarterlyDuration() const;
  core::Numeric QuarterlyTransitDuration() const;
  // The assignment is billed first; the journey gets what is left of the three hours.
  BilledHours BilledDurations() const;
  core::Numeric BilledServiceDuration() const { return BilledDurations().Service; }
  core::Numeric BilledTransitDuration() const { return BilledDurations().Transit; }
  core::Numeric ServiceFee() const;
  core::Numeric TravelFee() const;
  core::Numeric TravelRefund() const;
  // The fare for public transport, else the kilometre refund.
  core::Numeric TravelCostAmount() const;
  std::string DateFormat() const;
  std::string validationError() const;
};

struct TranslatorAccounting {
  core::UserData User;
  TranslatorService Service;

  core::Numeric Sum() const;
  core::Numeric VAT() const;
  core::Numeric Total() const;
  int VATPercent() const { return kVATPercent; }
  std::string ServiceRateLabel() const;
  std::string TravelRateLabel() const;
  std::string Route() const;
  bool ManualKm() const;
  std::string TravelCostTitle() const;
  std::string TravelCostDetail() const;
  core::Contact HonorarContact() const;
  std::vector<std::string> RemarksLines() const;
  // The typed invoice number, else (also for one of only blanks) the assignment date as YYYY-MM-DD.
  std::string getInvoiceNumber() const;
  std::string getTaxID() const;
  std::vector<invoice::LineItem> Positions() const;
  invoice::TranslatorQRCode Payload() const;
  core::Result<std::string> QRCodeText() const;
  core::Result<std::string> fullJSON() const;

  // What the save dialog prints and sends.
  std::vector<pdf::CostRow> CostRows() const;
  pdf::TranslatorPDFData PDFData() const;
  ClaimDocument SaveDocument() const;
};

// The values the content template "dolmetscher" reads.
odt::Record TemplateRecord(const TranslatorAccounting& claim);

// The key of a travel-mode label of the form; "car" for any other text, the empty one included.
std::string travelModeFromLabel(const std::string& label);

}  // namespace claims
