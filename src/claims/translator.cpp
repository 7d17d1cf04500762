/*
 * Computes and describes the interpreter's fee claim to a school. TranslatorService holds one
 * assignment: its service and travel minutes are rounded up to quarter hours, capped together with
 * the service time served first, and billed at two hourly rates, while the travel cost is either
 * the transit amount or the car refund, chosen by the travel mode. TranslatorAccounting sums
 * these, adds VAT through VATOf with the user's flag, and renders the same amounts as invoice
 * items, QR payload, PDF rows and template record. Without an accepted invoice number the service
 * date stands in, and the school's confirmation letter goes along as an extra file.
 */
#include "claims/translator.h"

#include <algorithm>
#include <cmath>

#include "claims/speaker.h"  // AppendSumRows
#include "mailer/texts.h"

namespace claims {

namespace {
// Reads the value as minutes and rounds up to the next quarter hour: 50 minutes give ceil(3.33) =
// 4 quarters, i.e. 1.0 h, while 45 minutes stay at 0.75 h.
core::Numeric quarterHours(const core::Numeric& minutes) {
  // + 0.0 turns the -0 that ceil gives for a few negative minutes into 0.
  return Hours(0.25 * std::ceil(minutes.Value / 15) + 0.0);
}
}  // namespace

core::Numeric TranslatorService::QuarterlyDuration() const { return quarterHours(Duration); }

core::Numeric TranslatorService::QuarterlyTransitDuration() const { return quarterHours(TransitDuration); }

// The service time takes the cap first and the transit time only what is left; were the cap 8 h,
// 7.5 h service and 1.0 h transit bill 7.5 h and 0.5 h, and the third value is true because
// something was cut. The max keeps transit at zero when the rounded transit time is negative.
BilledHours TranslatorService::BilledDurations() const {
  double s = QuarterlyDuration().Value;
  double t = QuarterlyTransitDuration().Value;
  double service = std::min(s, kBilledHoursCap);
  double transit = std::max(0.0, std::min(t, kBilledHoursCap - service));
  return {Hours(service), Hours(transit), s > service || t > transit};
}

core::Numeric TranslatorService::ServiceFee() const {
  return EuroTimes(BilledServiceDuration().Value, kServiceHourRate);
}

core::Numeric TranslatorService::TravelFee() const { return EuroTimes(BilledTransitDuration().Value, kTravelHourRate); }

core::Numeric TranslatorService::TravelRefund() const { return CarRefund(DistanceWithCar.Value); }

// Only one travel cost counts: the typed transit amount when travelling by transit, else the car
// refund, so the other value never reaches the sum.
core::Numeric TranslatorService::TravelCostAmount() const { return ByTransit() ? PublicTransit : TravelRefund(); }

std::string TranslatorService::DateFormat() const { return claims::DateFormat(Date); }

std::string TranslatorService::validationError() const {
  // Trimmed, so a path of only blanks counts as missing; this check comes before all others.
  if (core::TrimSpace(ConfirmationLetterPath).empty())
    return "Bitte wählen Sie das Bestätigungsschreiben der Schule als Datei aus.";
  if (std::string err = eventDateError(Date); !err.empty()) return err;
  if (SchoolName.empty()) return "Bitte geben Sie den Namen der Schule an.";
  if (SchoolZip.empty()) return "Bitte geben Sie die PLZ der Schule an.";
  if (SchoolCity.empty()) return "Bitte geben Sie den Ort der Schule an.";
  if (Duration.Value < 0) return "Die Dauer des Einsatzes darf nicht negativ sein.";
  if (TransitDuration.Value < 0) return "Die Dauer von An- und Abreise darf nicht negativ sein.";
  if (DistanceWithCar.Value < 0) return "Die Fahrtstrecke darf nicht negativ sein.";
  if (PublicTransit.Value < 0) return "Die Kosten für öffentliche Verkehrsmittel dürfen nicht negativ sein.";
  return limitError({{Duration, "Die Dauer des Einsatzes darf"},
                     {TransitDuration, "Die Dauer von An- und Abreise darf"},
                     {DistanceWithCar, "Die Fahrtstrecke darf"},
                     {PublicTransit, "Die Kosten für öffentliche Verkehrsmittel dürfen"}});
}

core::Numeric TranslatorAccounting::Sum() const {
  return Plus({Service.ServiceFee(), Service.TravelCostAmount(), Service.TravelFee()});
}

core::Numeric TranslatorAccounting::VAT() const { return VATOf(Sum(), User.VAT); }

core::Numeric TranslatorAccounting::Total() const { return Plus(Sum(), VAT()); }

std::string TranslatorAccounting::ServiceRateLabel() const { return core::germanRate(kServiceHourRate); }

std::string TranslatorAccounting::TravelRateLabel() const { return core::germanRate(kTravelHourRate); }

std::string TranslatorAccounting::Route() const {
  return User.HomeCity + " - " + Service.SchoolCity + " - " + User.HomeCity;
}

bool TranslatorAccounting::ManualKm() const {
  // False when travelling by transit, whatever the manual flag says, and false at 0 km.
  return !Service.ByTransit() && Service.DistanceManual && Service.DistanceWithCar.Value > 0;
}

std::string TranslatorAccounting::TravelCostTitle() const {
  if (Service.ByTransit()) return "Öffentliche Verkehrsmittel";
  return kmMarker(ManualKm()) + "Fahrtkosten " + Route();
}

// Empty for transit, which CostRows takes as no second line in the travel row.
std::string TranslatorAccounting::TravelCostDetail() const {
  if (Service.ByTransit()) return {};
  return Service.DistanceWithCar.String() + " je " + claims::KmRateLabel() + " €/km";
}

core::Contact TranslatorAccounting::HonorarContact() const { return core::namedContact("dolmetscher"); }

std::vector<std::string> TranslatorAccounting::RemarksLines() const { return core::remarkLines(Service.Remarks); }

std::string TranslatorAccounting::getInvoiceNumber() const {
  // The typed number when Given accepts it, else the service date in ISO form; the payload, the
  // PDF, the template and the mail subject all read it from here.
  return Given(Service.InvoiceNumber) ? Service.InvoiceNumber : DateISO(Service.Date);
}

std::string TranslatorAccounting::getTaxID() const {
  // An empty tax number is replaced by invoice::kFallbackTaxID here only; the PDF prints
  // User.TaxNumber itself.
  return User.TaxNumber.empty() ? std::string(invoice::kFallbackTaxID) : User.TaxNumber;
}

// Zero amounts are skipped; "rz" is the travel-time fee, and the travel cost appears as at most
// one of "oe" or "fk", never both.
std::vector<invoice::LineItem> TranslatorAccounting::Positions() const {
  std::vector<invoice::LineItem> items;
  auto add = [&](const char* code, double amount, double km = 0, bool manual = false) {
    if (amount > 0) items.push_back({code, amount, km, manual});
  };
  add("ho", Service.ServiceFee().Value);
  add("rz", Service.TravelFee().Value);
  if (Service.ByTransit())
    add("oe", Service.PublicTransit.Value);
  else
    add("fk", Service.TravelRefund().Value, Service.DistanceWithCar.Value, Service.DistanceManual);
  return items;
}

invoice::TranslatorQRCode TranslatorAccounting::Payload() const {
  invoice::TranslatorQRCode r;
  invoice::fillPayloadSeller(r, User);
  r.Number = getInvoiceNumber();
  r.Sum = Sum().String();
  // Unlike the speaker payload, this one carries a tax ID, and number and invoice number both come
  // from getInvoiceNumber.
  r.TaxID = getTaxID();
  r.InvoiceNumber = getInvoiceNumber();
  r.ItemName = "Honorar für Dolmetsch-Einsatz an " + Service.SchoolName;
  r.Items = invoice::toItemsString(Positions());
  r.ManualKm = ManualKm();
  return r;
}

core::Result<std::string> TranslatorAccounting::QRCodeText() const { return invoice::PayloadQRText(Payload()); }

core::Result<std::string> TranslatorAccounting::fullJSON() const { return invoice::PayloadFullJSON(Payload()); }

std::vector<pdf::CostRow> TranslatorAccounting::CostRows() const {
  std::string travelCost = TravelCostTitle();
  if (std::string detail = TravelCostDetail(); !detail.empty()) travelCost += "\n" + detail;
  // All three rows print even at zero; the first two show billed hours with their hourly rate, and
  // the third uses the mode's title plus, for the car, its kilometre line.
  std::vector<pdf::CostRow> rows{
      {"Honorar\n" + Service.BilledServiceDuration().String() + " je " + ServiceRateLabel() + " €",
       Service.ServiceFee().String(), false},
      {"Anfahrt\n" + Service.BilledTransitDuration().String() + " je " + TravelRateLabel() + " €",
       Service.TravelFee().String(), false},
      {travelCost, Service.TravelCostAmount().String(), false},
  };
  AppendSumRows(rows, User.VAT, Sum(), VAT(), Total());
  return rows;
}

pdf::TranslatorPDFData TranslatorAccounting::PDFData() const {
  pdf::TranslatorPDFData d;
  FillSchoolInvoicePDF(d, *this);
  // The PDF lists only the confirmation letter as attachment, whatever receipts the claim holds.
  d.Attachments = {{"Bestätigungsschreiben der Schule"}};
  return d;
}

odt::Record TemplateRecord(const TranslatorAccounting& c) {
  const TranslatorService& s = c.Service;
  odt::Record r = FeeClaimRecord(c);
  core::Contact contact = c.HonorarContact();
  r.Set("HonorarContact.Name", contact.Name);
  r.Set("HonorarContact.Email", contact.Email);
  // The number the PDF and the QR code carry: without a typed one the date stands in, so the
  // document never goes out without an invoice number.
  r.Set("Service.InvoiceNumber", c.getInvoiceNumber());
  r.Set("Service.DateFormat", s.DateFormat());
  r.Set("Service.SchoolName", s.SchoolName);
  r.Set("Service.SchoolCity", s.SchoolCity);
  r.Set("Service.SchoolZip", s.SchoolZip);
  r.Set("Service.Duration", s.Duration);
  r.Set("Service.TransitDuration", s.TransitDuration);
  r.Set("Service.DistanceWithCar", s.DistanceWithCar);
  r.Set("Service.PublicTransit", s.PublicTransit);
  r.Set("Service.TravelMode", s.TravelMode);
  r.Set("Service.QuarterlyDuration", s.QuarterlyDuration());
  r.Set("Service.QuarterlyTransitDuration", s.QuarterlyTransitDuration());
  r.Set("Service.BilledServiceDuration", s.BilledServiceDuration());
  r.Set("Service.BilledTransitDuration", s.BilledTransitDuration());
  r.Set("Service.ServiceFee", s.ServiceFee());
  r.Set("Service.TravelFee", s.TravelFee());
  r.Set("Service.TravelRefund", s.TravelRefund());
  r.Set("Service.TravelCostAmount", s.TravelCostAmount());
  r.Set("ServiceRateLabel", c.ServiceRateLabel());
  r.Set("TravelRateLabel", c.TravelRateLabel());
  r.Set("Route", c.Route());
  r.Set("TravelCostTitle", c.TravelCostTitle());
  r.Set("TravelCostDetail", c.TravelCostDetail());
  return r;
}

ClaimDocument TranslatorAccounting::SaveDocument() const {
  // No Check and no Prepare are set, so WriteDocuments goes straight to the QR text; the mail
  // reference is the invoice number, with the date standing in.
  ClaimDocument d = DescribeDocuments(SharedCopy(*this), &pdf::RenderTranslatorPDF);
  d.PanelTitle = "Honorarabrechnung speichern";
  d.FileStem = "Honorarabrechnung";
  d.TemplateKind = "dolmetscher";
  d.DocumentName = "Honorarabrechnung";
  SetMail(d, HonorarContact().Name, "Honorarabrechnung", getInvoiceNumber(), User.FullName(), Service.Remarks);
  // Attached from where the user chose it, after the documents.
  d.ExtraFiles = {Service.ConfirmationLetterPath};
  return d;
}

std::string travelModeFromLabel(const std::string& label) {
  // Linear search of the registry's labels; a label found nowhere falls back to "car", and of keys
  // sharing a label the first in iteration order wins.
  for (const auto& [key, text] : core::registries().travelModeLabels)
    if (text == label) return key;
  return "car";
}

}  // namespace claims
