#pragma once
// The travel-cost claim of a further-training course ("Fahrtkostenabrechnung"): one course and
// the rides to its days. No fee and no VAT; the car refund is capped per ride, and the ride line
// says so.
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

// The meal costs a ride may claim.
inline constexpr double kFoodExpensesLimit = 14;

// One ride ("Termin") of the log book ("Fahrtenbuch").
struct FurtherTrainingRide {
  std::string Number;  // position in the list, set only when the claim is saved
  claims::Date Date{};  // zero: no valid date was entered
  std::string From;     // start town
  std::string To;       // venue as typed
  core::Numeric DistanceWithCar;  // there and back
  bool DistanceManual = false;
  core::Numeric PublicTransit;
  core::Numeric FoodExpenses;

  // "<From> - <To>"
  std::string Route() const;
  // The date as DD.MM.YYYY.
  std::string String() const;
  // min(0.20 × km, 130), for this ride alone.
  core::Numeric TravelRefund() const;
  core::Numeric Sum() const;
  // "<Number>.  <Route>, am <date>" (two blanks after the point).
  std::string Label() const;
  // "60 km je 0,20 €/km = 12,00 €", or "…, gedeckelt auf 130,00 €" above the cap; "*" first when
  // the kilometres were typed by hand.
  std::string carTravelLine() const;
  std::vector<std::string> DetailLines() const;
  // The receipts this ride needs.
  std::vector<claims::Attachment> Attachments() const;
  // Older than the six months the claim window allows.
  bool late() const;
  // The first failing check, or "".
  std::string validationError() const;
  bool valid() const { return validationError().empty(); }
};

using FurtherTrainingRides = std::vector<FurtherTrainingRide>;

struct FurtherTrainingAccounting {
  core::UserData User;
  core::FurtherTraining Event;  // the chosen course; empty until one is chosen
  FurtherTrainingRides Rides;
  std::vector<claims::Attachment> Attachments;  // filled by CreateAttachments
  std::string Remarks;

  // "" when every ride passes; else the first failing ride as "Termin <n>: <message>". The
  // course is checked by the overview.
  std::string validationError() const;
  core::Numeric Sum() const;
  core::Numeric SumCarTravel() const;
  core::Numeric SumPublicTransit() const;
  core::Numeric SumFood() const;
  std::string KmRateLabel() const { return claims::KmRateLabel(); }
  std::vector<std::string> RemarksLines() const;
  bool ManualKm() const;
  std::vector<invoice::LineItem> Positions() const;
  std::string getTaxID() const;
  invoice::FurtherTrainingQRCode Payload() const;
  core::Result<std::string> QRCodeText() const;
  core::Result<std::string> fullJSON() const;

  // Every ride's receipts, rides in list order.
  void CreateAttachments();
  // Numbers the rides 1, 2, … in list order.
  void NumberRides();

  pdf::FurtherTrainingPDFData PDFData() const;
  // The save dialog's description: checks the claim again before the panel, then receipts and
  // ride numbers on its own copy.
  ClaimDocument SaveDocument() const;
};

// The values the content template "rka-wb" reads.
odt::Record TemplateRecord(const FurtherTrainingAccounting& claim);

}  // namespace claims
