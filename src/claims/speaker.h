#pragma once
// The speaker's cost statement ("Kostenzusammenstellung"): fee, travel and other expenses of
// one event of the institute.
#include <string>
#include <vector>

#include "claims/common.h"
#include "claims/save.h"
#include "core/error.h"
#include "core/userdata.h"
#include "invoice/payload.h"
#include "odt/record.h"
#include "pdf/documents.h"

namespace claims {

struct Event {
  std::string Name;
  std::string Number;  // Kurvato number, optional
  claims::Date Date{};
  std::string Place;
  std::string Contact;  // set only on the save dialog's copy
  core::Numeric Fee;
  core::Numeric DistanceWithCar;
  bool DistanceManual = false;
  core::Numeric PublicTransit;
  core::Numeric OtherExpenses;
  std::string Remarks;

  core::Numeric TravelRefund() const;
  std::string DateFormat() const;
  std::string validationError() const;
};

struct SpeakerAccounting {
  core::UserData User;
  claims::Event Event;
  std::vector<Attachment> Attachments;

  core::Numeric Sum() const;
  core::Numeric VAT() const;
  core::Numeric Total() const;
  int VATPercent() const { return kVATPercent; }
  std::string KmRateLabel() const { return claims::KmRateLabel(); }
  bool ManualKm() const;
  std::string KmMarker() const { return kmMarker(ManualKm()); }
  std::string Route() const;
  std::vector<std::string> RemarksLines() const;
  std::vector<invoice::LineItem> Positions() const;
  invoice::SpeakerQRCode Payload() const;
  core::Result<std::string> QRCodeText() const;
  core::Result<std::string> fullJSON() const;
  void CreateAttachments();

  // What the save dialog prints and sends.
  std::vector<pdf::CostRow> CostRows() const;
  pdf::SpeakerPDFData PDFData() const;
  // The save dialog's description; sets the copy's contact from the event number.
  ClaimDocument SaveDocument() const;
};

// The values the content template "honorar" reads.
odt::Record TemplateRecord(const SpeakerAccounting& claim);

}  // namespace claims
