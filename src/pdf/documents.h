#pragma once
// The four claim documents. The save dialogs fill the records with finished texts; the
// renderer prints them as they are and writes nothing to disk.
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "pdf/layout.h"

namespace pdf {

struct SpeakerPDFData {
  std::string EventName;
  std::string EventNumber;  // may be empty: no number line, no label beside the QR code
  std::string EventDate;
  std::string Contact;      // may be empty: no "z. H." line
  std::string Name;
  std::string Address;
  std::string IBAN;
  std::string TaxNumber;
  std::string BirthDate;
  std::string DateAndPlace;
  std::vector<CostRow> Rows;
  bool ManualKm = false;
  std::vector<AttachmentItem> Attachments;
  std::string Remarks;
};

struct TranslatorPDFData {
  std::string Contact;
  std::string SchoolName;
  std::string Date;
  std::string InvoiceNumber;
  std::string Purpose;  // printed by the coaching document only
  std::string Name;
  std::string Address;
  std::string IBAN;
  std::string TaxNumber;
  std::string DateAndPlace;
  std::vector<CostRow> Rows;
  bool ManualKm = false;
  std::vector<AttachmentItem> Attachments;
  std::string Remarks;
};

struct CoachingPDFData {
  std::string Contact;
  std::string SchoolName;
  std::string Date;
  std::string InvoiceNumber;
  std::string Purpose;  // the coaching order number
  std::string Name;
  std::string Address;
  std::string IBAN;
  std::string TaxNumber;
  std::string DateAndPlace;
  std::vector<CostRow> Rows;
  bool ManualKm = false;
  std::vector<AttachmentItem> Attachments;
  std::string Remarks;
};

struct FurtherTrainingRideRow {
  std::string Label;                 // the ride's heading line
  std::vector<std::string> Details;  // further lines under it
  std::string Sum;
};

struct FurtherTrainingPDFData {
  std::string EventName;    // course title
  std::string EventNumber;  // course code
  std::string Contact;
  std::string Name;
  std::string Address;
  std::string IBAN;
  std::string School;
  std::string DateAndPlace;
  std::vector<FurtherTrainingRideRow> Rides;
  std::string Sum;
  std::string SumCarTravel;      // empty: row left out
  std::string SumPublicTransit;  // empty: row left out
  std::string SumFood;           // empty: row left out
  bool ManualKm = false;
  std::vector<AttachmentItem> Attachments;
  std::string Remarks;
};

// Each returns the PDF bytes or the error the document collected (a failed logo, an
// unreadable QR image, a writer failure). An empty QR image leaves out the QR block.
core::Result<std::string> RenderSpeakerPDF(std::string_view qrPNG, SpeakerPDFData data);
core::Result<std::string> RenderTranslatorPDF(std::string_view qrPNG, TranslatorPDFData data);
core::Result<std::string> RenderCoachingPDF(std::string_view qrPNG, CoachingPDFData data);
core::Result<std::string> RenderFurtherTrainingPDF(std::string_view qrPNG, FurtherTrainingPDFData data);

}  // namespace pdf
