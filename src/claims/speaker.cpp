/*
 * Computes and describes the speaker's cost statement. Event holds the typed values and checks
 * them; SpeakerAccounting adds the car refund, fee, transit and other expenses, puts VAT on top
 * through VATOf with the user's VAT flag, and turns the same amounts into invoice items for the QR
 * payload and JSON, cost rows for the PDF and a record for the ODT template. SaveDocument works on
 * a shared copy: it sets the copy's contact from the Kurvato number, and the copy's receipts are
 * built only in Prepare, after the save panel.
 */
#include "claims/speaker.h"

#include "core/registries.h"
#include "kurvato/kurvato.h"
#include "mailer/texts.h"

namespace claims {

core::Numeric Event::TravelRefund() const { return CarRefund(DistanceWithCar.Value); }

std::string Event::DateFormat() const { return claims::DateFormat(Date); }

// Checks run in a fixed order and the first failure wins: date, name, the Kurvato number only when
// one was typed, place, then the signs, and only then the upper limits, so a negative amount gets
// the sign message rather than a limit message.
std::string Event::validationError() const {
  if (std::string err = eventDateError(Date); !err.empty()) return err;
  if (Name.empty()) return "Bitte geben Sie den Namen der Veranstaltung an.";
  if (!Number.empty() && !kurvato::ValidKurvatoNumber(Number))
    return "Die Kurvato-Nummer ist ungültig (erwartet 3 Buchstaben und 1 bis 4 Ziffern, z. B. ABC1 oder ABC1234).";
  if (Place.empty()) return "Bitte geben Sie den Veranstaltungsort an.";
  if (Fee.Value < 0) return "Das Honorar darf nicht negativ sein.";
  if (DistanceWithCar.Value < 0) return "Die Fahrtstrecke darf nicht negativ sein.";
  if (PublicTransit.Value < 0) return "Die ÖPNV-Kosten dürfen nicht negativ sein.";
  if (OtherExpenses.Value < 0) return "Sonstige Auslagen dürfen nicht negativ sein.";
  return limitError({{Fee, "Das Honorar darf"},
                     {DistanceWithCar, "Die Fahrtstrecke darf"},
                     {PublicTransit, "Die ÖPNV-Kosten dürfen"},
                     {OtherExpenses, "Sonstige Auslagen dürfen"}});
}

core::Numeric SpeakerAccounting::Sum() const {
  // The car part enters as its refund, not as kilometres, and VAT and Total are both derived from
  // this sum.
  return Plus({Event.TravelRefund(), Event.Fee, Event.PublicTransit, Event.OtherExpenses});
}

core::Numeric SpeakerAccounting::VAT() const { return VATOf(Sum(), User.VAT); }

core::Numeric SpeakerAccounting::Total() const { return Plus(Sum(), VAT()); }

// A hand-entered flag with 0 km yields no marker.
bool SpeakerAccounting::ManualKm() const { return Event.DistanceManual && Event.DistanceWithCar.Value > 0; }

std::string SpeakerAccounting::Route() const {
  // A round trip: home Bonn and place Köln give "Bonn - Köln - Bonn".
  return User.HomeCity + " - " + Event.Place + " - " + User.HomeCity;
}

std::vector<std::string> SpeakerAccounting::RemarksLines() const { return core::remarkLines(Event.Remarks); }

// Amounts of zero or less are left out, so a fee of 200 with no travel or expenses yields the
// single item "ho"; only the "fk" item carries the kilometres and the manual flag.
std::vector<invoice::LineItem> SpeakerAccounting::Positions() const {
  std::vector<invoice::LineItem> items;
  auto add = [&](const char* code, double amount, double km = 0, bool manual = false) {
    if (amount > 0) items.push_back({code, amount, km, manual});
  };
  add("ho", Event.Fee.Value);
  add("fk", Event.TravelRefund().Value, Event.DistanceWithCar.Value, Event.DistanceManual);
  add("oe", Event.PublicTransit.Value);
  add("sa", Event.OtherExpenses.Value);
  return items;
}

invoice::SpeakerQRCode SpeakerAccounting::Payload() const {
  invoice::SpeakerQRCode r;
  invoice::fillPayloadSeller(r, User);
  // The optional event number serves as both number and invoice number, so both are empty when
  // none was typed.
  r.Number = Event.Number;
  r.Sum = Sum().String();
  r.InvoiceNumber = Event.Number;
  r.ItemName = "Honorar für Referententätigkeit '" + Event.Name + "' zur VA " + Event.Number;
  r.Items = invoice::toItemsString(Positions());
  r.ManualKm = ManualKm();
  return r;
}

core::Result<std::string> SpeakerAccounting::QRCodeText() const { return invoice::PayloadQRText(Payload()); }

core::Result<std::string> SpeakerAccounting::fullJSON() const { return invoice::PayloadFullJSON(Payload()); }

void SpeakerAccounting::CreateAttachments() {
  // Cleared first so that calling it again does not add the receipts twice.
  Attachments.clear();
  if (Event.PublicTransit.Value > 0) Attachments.push_back({"Nachweis über die Kosten des ÖPNV"});
  if (Event.OtherExpenses.Value > 0)
    Attachments.push_back({"Belege über die sonstigen Auslagen in Höhe von " + Event.OtherExpenses.String()});
}

// Unlike Positions, all four rows are printed even when an amount is zero; the travel row has the
// marker and route on its first line and the kilometres and rate on its second.
std::vector<pdf::CostRow> SpeakerAccounting::CostRows() const {
  std::vector<pdf::CostRow> rows{
      {"Honorar", Event.Fee.String(), false},
      {KmMarker() + "Fahrtkosten " + Route() + "\n" + Event.DistanceWithCar.String() + " je " + KmRateLabel() + " €/km",
       Event.TravelRefund().String(), false},
      {"Öffentliche Verkehrsmittel", Event.PublicTransit.String(), false},
      {"Sonstige Auslagen", Event.OtherExpenses.String(), false},
  };
  AppendSumRows(rows, User.VAT, Sum(), VAT(), Total());
  return rows;
}

pdf::SpeakerPDFData SpeakerAccounting::PDFData() const {
  pdf::SpeakerPDFData d;
  d.EventName = Event.Name;
  d.EventNumber = Event.Number;
  d.EventDate = Event.DateFormat();
  d.Contact = Event.Contact;
  FillFeeClaimPDF(d, *this, Event.Remarks);
  d.BirthDate = User.BirthDate.String();
  // Attachments is filled only by CreateAttachments, which WriteDocuments runs through Prepare
  // before it renders the PDF.
  d.Attachments = AttachmentItems(Attachments);
  return d;
}

odt::Record TemplateRecord(const SpeakerAccounting& c) {
  odt::Record r = FeeClaimRecord(c);
  r.Set("Event.Name", c.Event.Name);
  r.Set("Event.Number", c.Event.Number);
  r.Set("Event.Contact", c.Event.Contact);
  r.Set("Event.DateFormat", c.Event.DateFormat());
  r.Set("Event.Fee", c.Event.Fee);
  r.Set("Event.DistanceWithCar", c.Event.DistanceWithCar);
  r.Set("Event.TravelRefund", c.Event.TravelRefund());
  r.Set("Event.PublicTransit", c.Event.PublicTransit);
  r.Set("Event.OtherExpenses", c.Event.OtherExpenses);
  r.Set("KmMarker", c.KmMarker());
  r.Set("Route", c.Route());
  r.Set("KmRateLabel", c.KmRateLabel());
  r.Set("Attachments", AttachmentRecords(c.Attachments));
  return r;
}

ClaimDocument SpeakerAccounting::SaveDocument() const {
  auto copy = SharedCopy(*this);
  auto contact = core::kurvatoContact(copy->Event.Number);
  // Without a registry match the contact stays empty, and SetMail passes that empty name on.
  copy->Event.Contact = contact.Found ? contact.Name : std::string();

  ClaimDocument d = DescribeDocuments(copy, &pdf::RenderSpeakerPDF);
  d.PanelTitle = "Kostenzusammenstellung speichern";
  d.FileStem = "Kostenzusammenstellung";
  d.TemplateKind = "honorar";
  d.DocumentName = "Kostenzusammenstellung";
  d.Prepare = [copy] { copy->CreateAttachments(); };
  SetMail(d, copy->Event.Contact, "Kostenzusammenstellung", mailer::eventReference(Event.Number, Event.Name),
          User.FullName(), Event.Remarks);
  return d;
}

}  // namespace claims
