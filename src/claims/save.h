#pragma once
// What a claim's save dialog needs, written once for every claim type: each type describes
// itself in a ClaimDocument (made from the dialog's own copy of the claim), and WriteDocuments
// runs the steps from the QR code to the files on disk with the error text of each step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/userdata.h"
#include "claims/common.h"
#include "odt/record.h"
#include "pdf/documents.h"

namespace claims {

struct ClaimDocument {
  // Save panel: title and "<FileStem>-YYYY-MM-DD.pdf|odt".
  std::string PanelTitle;
  std::string FileStem;
  // "templates/<TemplateKind>-vorlage.xml|odt"
  std::string TemplateKind;
  // The document's name in the ODT messages: "Die <DocumentName> konnte nicht erstellt werden."
  std::string DocumentName;

  // Checked again before the panel opens (only where a claim can go stale): the heading and the
  // message, or an empty message.
  std::string CheckHeading;
  std::function<std::string()> Check;
  // Fills what the copy gets after the panel (receipts, ride numbers).
  std::function<void()> Prepare;

  std::function<core::Result<std::string>()> QRCodeText;
  std::function<core::Result<std::string>(std::string_view qrPNG)> RenderPDF;
  std::function<core::Result<std::string>()> FullJSON;
  std::function<odt::Record()> TemplateRecord;

  // The e-mail offer: contact name, subject, letter and the files beyond the documents.
  std::string ContactName;
  std::string MailSubject;
  std::string MailBody;
  std::vector<std::string> ExtraFiles;  // attached after the documents
  core::UserData User;
};

// Runs every step after the panel for the chosen path: Prepare, QR text and image, then PDF +
// XML beside it, or the ODT. Returns the written files (the extra files appended) or the German
// text of the first failing step ("PDF konnte nicht gespeichert werden.\n<cause>").
core::Result<std::vector<std::string>> WriteDocuments(const ClaimDocument& doc, const std::string& path,
                                                       bool pdfAndXML);

// Shares one copy of a claim between the description's functions.
template <class Claim>
std::shared_ptr<Claim> SharedCopy(Claim claim) {
  return std::make_shared<Claim>(std::move(claim));
}

// A description whose document steps work on the shared copy: its QR text, its PDF record given to
// render, its payload and the record its content template reads (TemplateRecord of the claim).
template <class Claim, class PDFData>
ClaimDocument DescribeDocuments(std::shared_ptr<Claim> copy,
                                core::Result<std::string> (*render)(std::string_view, PDFData)) {
  ClaimDocument d;
  d.QRCodeText = [copy] { return copy->QRCodeText(); };
  d.RenderPDF = [copy, render](std::string_view png) { return render(png, copy->PDFData()); };
  d.FullJSON = [copy] { return copy->fullJSON(); };
  d.TemplateRecord = [copy] { return TemplateRecord(*copy); };
  d.User = copy->User;
  return d;
}

// The e-mail offer of a claim: "<kind> <reference>" as subject, the letter sending "meine <kind>".
void SetMail(ClaimDocument& d, const std::string& contactName, const std::string& kind,
             const std::string& reference, const std::string& senderName, const std::string& remarks);

// The cost rows every fee claim ends with: "Summe (netto):", VAT and "Summe (brutto):" when the
// claimant is liable to VAT, else "Summe:".
void AppendSumRows(std::vector<pdf::CostRow>& rows, bool vat, const core::Numeric& sum, const core::Numeric& tax,
                   const core::Numeric& total);
std::vector<pdf::AttachmentItem> AttachmentItems(const std::vector<Attachment>& attachments);
std::vector<odt::Record> AttachmentRecords(const std::vector<Attachment>& attachments);

// What every fee claim's content template reads besides its own values: the profile, the sums
// with VAT, the hand-entered-kilometre note and the remarks.
template <class Claim>
odt::Record FeeClaimRecord(const Claim& c) {
  odt::Record r;
  odt::SetUser(r, c.User);
  r.Set("Sum", c.Sum());
  r.Set("VATPercent", c.VATPercent());
  r.Set("VAT", c.VAT());
  r.Set("Total", c.Total());
  r.Set("ManualKm", c.ManualKm());
  r.Set("RemarksLines", c.RemarksLines());
  return r;
}

// What every fee claim's PDF prints besides its own values: the claimant with bank and tax
// number, place and date, the cost rows, the hand-entered-kilometre note and the remarks (trimmed,
// so that remarks of only blanks and line breaks print no box).
template <class Claim, class PDFData>
void FillFeeClaimPDF(PDFData& d, const Claim& c, const std::string& remarks) {
  d.Name = c.User.AccountHolderName();
  d.Address = c.User.FullAddress();
  d.IBAN = c.User.IBAN.String();
  d.TaxNumber = c.User.TaxNumber;
  d.DateAndPlace = c.User.DateAndPlace();
  d.Rows = c.CostRows();
  d.ManualKm = c.ManualKm();
  d.Remarks = core::TrimSpace(remarks);
}

// The fee claims for a school (interpreter, coaching) also name the invoice desk, the school,
// the day and the invoice number.
template <class Claim, class PDFData>
void FillSchoolInvoicePDF(PDFData& d, const Claim& c) {
  d.Contact = c.HonorarContact().Name;
  d.SchoolName = c.Service.SchoolName;
  d.Date = c.Service.DateFormat();
  d.InvoiceNumber = c.getInvoiceNumber();
  FillFeeClaimPDF(d, c, c.Service.Remarks);
}

}  // namespace claims
