/*
 * Computes the coach's fee invoice for one school assignment and turns it into every output form.
 * CoachingService holds the entered assignment and derives the billed quarter hours, the fee and
 * the travel refund. CoachingAccounting adds the user's data, builds the net sum, VAT and total
 * from those, and then derives the e-invoice line items, the QR payload, the PDF cost rows, the
 * template record and the save description. Every amount passes through the shared cent helpers,
 * so each printed figure is a whole number of cents.
 */
#include "claims/coaching.h"

#include <chrono>
#include <cmath>

#include "claims/speaker.h"  // AppendSumRows
#include "mailer/texts.h"

namespace claims {

core::Numeric CoachingService::QuarterlyDuration() const {
  // Any started quarter hour counts in full: 50 minutes gives ceil(3.33) = 4 quarters, 1,00 Std.;
  // 61 minutes gives 5 quarters, 1,25 Std. A duration of 0 bills nothing.
  return Hours(std::ceil(Duration.Value / 15) * 0.25);
}

// The fee uses the rounded hours, not the raw minutes: 61 minutes bill 1,25 Std. × 80 € = 100,00
// €.
core::Numeric CoachingService::ServiceFee() const { return EuroTimes(QuarterlyDuration().Value, kCoachingHourlyRate); }

// The two parts are added in cents after the car cap: 700 km gives 140,00 €, capped to 130,00 €,
// and 12,50 € transit on top makes 142,50 €.
core::Numeric CoachingService::TravelRefund() const { return Plus(CarRefund(DistanceWithCar.Value), PublicTransit); }

std::string CoachingService::DateFormat() const { return claims::DateFormat(Date); }

std::string CoachingService::validationError() const {
  // The checks run in this order and the first failing one wins, so a date message shows before
  // any missing school or selection.
  if (std::string err = eventDateError(Date); !err.empty()) return err;
  if (SchoolName.empty()) return "Bitte geben Sie den Namen der Schule an.";
  if (SchoolZip.empty()) return "Bitte geben Sie die PLZ der Schule an.";
  if (SchoolCity.empty()) return "Bitte geben Sie den Ort der Schule an.";
  if (!Given(Number)) return "Bitte geben Sie die Auftragsnummer an.";
  if (Type.empty()) return "Bitte wählen Sie die Art der Veranstaltung.";
  if (Setting.empty()) return "Bitte wählen Sie das Format der Veranstaltung.";
  if (Client.empty()) return "Bitte wählen Sie die Zielgruppe der Veranstaltung.";
  if (Duration.Value < 0) return "Die Dauer des Einsatzes darf nicht negativ sein.";
  if (DistanceWithCar.Value < 0) return "Die Fahrtstrecke darf nicht negativ sein.";
  if (PublicTransit.Value < 0) return "Die ÖPNV-Kosten dürfen nicht negativ sein.";
  // Negative values are refused above, so this only catches values over the shared field limit, in
  // the order listed.
  return limitError({{Duration, "Die Dauer des Einsatzes darf"},
                     {DistanceWithCar, "Die Fahrtstrecke darf"},
                     {PublicTransit, "Die ÖPNV-Kosten dürfen"}});
}

// The net sum is fee plus travel, and both are already whole cents.
core::Numeric CoachingAccounting::Sum() const { return Plus(Service.ServiceFee(), Service.TravelRefund()); }

// With User.VAT set, a 100,00 € sum gives 19,00 € VAT and a 119,00 € total; otherwise VAT is 0,00
// €.
core::Numeric CoachingAccounting::VAT() const { return VATOf(Sum(), User.VAT); }

core::Numeric CoachingAccounting::Total() const { return Plus(Sum(), VAT()); }

std::string CoachingAccounting::ServiceRateLabel() const { return core::germanRate(kCoachingHourlyRate); }

std::vector<std::string> CoachingAccounting::RemarksLines() const { return core::remarkLines(Service.Remarks); }

// A manual flag on a distance of 0 marks nothing, so no asterisk appears without kilometres.
bool CoachingAccounting::ManualKm() const { return Service.DistanceManual && Service.DistanceWithCar.Value > 0; }

core::Contact CoachingAccounting::HonorarContact() const { return core::namedContact("coaching"); }

std::string CoachingAccounting::getInvoiceNumber() const {
  if (Given(Service.InvoiceNumber)) return Service.InvoiceNumber;
  if (Given(Service.Number)) return Service.Number;
  return DateISO(Service.Date);
}

std::string CoachingAccounting::Route() const {
  // Home, school, home: the route matches DistanceWithCar, which holds the round trip.
  return User.HomeCity + " - " + Service.SchoolCity + " - " + User.HomeCity;
}

std::vector<invoice::LineItem> CoachingAccounting::Positions() const {
  std::vector<invoice::LineItem> items;
  // Each item is added only for a positive amount, and the fee item carries no kilometres.
  if (double fee = Service.ServiceFee().Value; fee > 0) items.push_back({"ho", fee, 0, false});
  // Public transport rides in the travel item: a coaching claim has no "oe".
  if (double travel = Service.TravelRefund().Value; travel > 0)
    items.push_back({"fk", travel, Service.DistanceWithCar.Value, Service.DistanceManual});
  return items;
}

invoice::CoachingQRCode CoachingAccounting::Payload() const {
  invoice::CoachingQRCode r;
  invoice::fillPayloadSeller(r, User);
  // Number and InvoiceNumber both follow the invoice-number fallback chain, while the payment
  // reference is always the order number.
  r.Number = getInvoiceNumber();
  r.Sum = Sum().String();
  r.InvoiceNumber = r.Number;
  r.ItemName = "Honorar fuer " + Service.Type + " (" + Service.Setting + ", " + Service.Client + ") Auftrag " +
               Service.Number;
  r.PaymentReference = Service.Number;
  r.Items = invoice::toItemsString(Positions());
  r.ManualKm = ManualKm();
  return r;
}

core::Result<std::string> CoachingAccounting::QRCodeText() const { return invoice::PayloadQRText(Payload()); }

core::Result<std::string> CoachingAccounting::fullJSON() const { return invoice::PayloadFullJSON(Payload()); }

std::vector<pdf::CostRow> CoachingAccounting::CostRows() const {
  // The fee row is listed even at 0,00 €. The travel row appears only for a positive refund, and
  // its amount includes the transit cost although its text names only the kilometres.
  std::vector<pdf::CostRow> rows{
      {"Honorar\n" + Service.QuarterlyDuration().String() + " je " + ServiceRateLabel() + " €",
       Service.ServiceFee().String(), false},
  };
  if (Service.TravelRefund().Value > 0)
    rows.push_back({KmMarker() + "Fahrtkosten " + Route() + "\n" + Service.DistanceWithCar.String() + " je " +
                        KmRateLabel() + " €/km",
                    Service.TravelRefund().String(), false});
  // The net sum, VAT and total come from the same methods the QR payload uses.
  AppendSumRows(rows, User.VAT, Sum(), VAT(), Total());
  return rows;
}

pdf::CoachingPDFData CoachingAccounting::PDFData() const {
  pdf::CoachingPDFData d;
  FillSchoolInvoicePDF(d, *this);
  // This is set after the shared filling, so the purpose is the order number whatever that filling
  // wrote.
  d.Purpose = Service.Number;
  return d;
}

odt::Record TemplateRecord(const CoachingAccounting& c) {
  // The record starts from the shared fee-claim fields and adds the coaching ones.
  odt::Record r = FeeClaimRecord(c);
  r.Set("HonorarContact.Name", c.HonorarContact().Name);
  // As the PDF and the QR code carry it: never an invoice without a number.
  r.Set("Service.InvoiceNumber", c.getInvoiceNumber());
  r.Set("Service.Number", c.Service.Number);
  r.Set("Service.SchoolName", c.Service.SchoolName);
  r.Set("Service.DateFormat", c.Service.DateFormat());
  r.Set("Service.QuarterlyDuration", c.Service.QuarterlyDuration());
  r.Set("Service.ServiceFee", c.Service.ServiceFee());
  r.Set("Service.TravelRefund", c.Service.TravelRefund());
  r.Set("Service.DistanceWithCar", c.Service.DistanceWithCar);
  r.Set("ServiceRateLabel", c.ServiceRateLabel());
  r.Set("KmMarker", c.KmMarker());
  r.Set("Route", c.Route());
  r.Set("KmRateLabel", c.KmRateLabel());
  return r;
}

ClaimDocument CoachingAccounting::SaveDocument() const {
  // The documents are described from SharedCopy of this accounting rather than from this object.
  ClaimDocument d = DescribeDocuments(SharedCopy(*this), &pdf::RenderCoachingPDF);
  d.PanelTitle = "Honorarabrechnung speichern";
  // The kind as chosen: "Supervisionabrechnung-2026-03-10.pdf".
  d.FileStem = Service.Type + "abrechnung";
  d.TemplateKind = "coaching";
  d.DocumentName = "Honorarabrechnung";
  // The mail names the coaching contact and uses the same invoice number as the PDF and the QR
  // code.
  SetMail(d, HonorarContact().Name, "Honorarabrechnung", getInvoiceNumber(), User.FullName(), Service.Remarks);
  return d;
}

}  // namespace claims
