#pragma once
// The fee invoice of a coach, supervisor or mediator for one assignment at a school: quarter
// hours at a fixed hourly rate, travel by car and public transport.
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

// € per hour, the same for every kind of assignment.
inline constexpr double kCoachingHourlyRate = 80;

// The kinds, formats and target groups the form offers.
inline const std::vector<std::string> kCoachingTypes = {"Coaching", "Supervision", "Mediation", "Dreieckscoaching"};
inline const std::vector<std::string> kCoachingSettings = {"Einzelsitzung", "Gruppensitzung"};
inline const std::vector<std::string> kCoachingClients = {"Lehrkraft", "Führungskraft"};

struct CoachingService {
  std::string InvoiceNumber;  // the user's own, optional
  std::string Number;         // order number given by the institute
  std::string Type;
  std::string Setting;
  std::string Client;
  claims::Date Date{};
  std::string SchoolName;
  std::string SchoolCity;
  std::string SchoolZip;
  core::Numeric Duration;         // minutes
  core::Numeric DistanceWithCar;  // round trip
  bool DistanceManual = false;
  core::Numeric PublicTransit;
  std::string Remarks;

  // The minutes rounded up to whole quarter hours, in hours.
  core::Numeric QuarterlyDuration() const;
  core::Numeric ServiceFee() const;
  // The capped car refund plus the public-transport cost (the cap binds the car part only).
  core::Numeric TravelRefund() const;
  std::string DateFormat() const;
  // The first failing message of the assignment check, "" when all pass. Texts are not trimmed,
  // except that an order number of only blanks counts as missing.
  std::string validationError() const;
};

struct CoachingAccounting {
  core::UserData User;
  CoachingService Service;

  core::Numeric Sum() const;
  core::Numeric VAT() const;
  core::Numeric Total() const;
  int VATPercent() const { return kVATPercent; }
  // "80,-"
  std::string ServiceRateLabel() const;
  std::string KmRateLabel() const { return claims::KmRateLabel(); }
  std::vector<std::string> RemarksLines() const;
  bool ManualKm() const;
  std::string KmMarker() const { return kmMarker(ManualKm()); }
  core::Contact HonorarContact() const;
  // The invoice number, else the order number, else the date as YYYY-MM-DD; a number of only
  // blanks counts as not given.
  std::string getInvoiceNumber() const;
  std::string Route() const;
  std::vector<invoice::LineItem> Positions() const;
  invoice::CoachingQRCode Payload() const;
  core::Result<std::string> QRCodeText() const;
  core::Result<std::string> fullJSON() const;

  // What the save dialog prints and sends.
  std::vector<pdf::CostRow> CostRows() const;
  pdf::CoachingPDFData PDFData() const;
  ClaimDocument SaveDocument() const;
};

// The values the content template "coaching" reads.
odt::Record TemplateRecord(const CoachingAccounting& claim);

}  // namespace claims
