/*
 * Builds the four claim PDFs by calling the layout blocks in a fixed top-to-bottom order: logo,
 * title, recipient, two-column info table, heading, cost table, notes, attachments, remarks,
 * footer, QR code, then export. Each render function starts a fresh document with newPDF, and
 * every block draws at the document's current cursor, so the order of the calls is the order on
 * the page. The document keeps the first error any step records, and exportBytes returns that
 * error instead of bytes. The translator and coaching invoices share renderFeeInvoice; the speaker
 * and further-training claims set out their own info tables.
 */
#include "pdf/documents.h"

namespace pdf {

namespace {

// Passed to footerBlock, which prints it in a shaded, framed box after the prefix "Hinweis: ".
constexpr const char* kDueNote = "Der Rechnungsbetrag ist sofort fällig.";
constexpr const char* kConfirmationDueNote =
    "Das Bestätigungsschreiben der Schule liegt bei. Der Rechnungsbetrag ist sofort fällig.";

// A leading "*" tells infoTable2 to print the entry bold and drop the marker, so value("Köln")
// yields "*Köln", which is printed as a bold "Köln".
std::string value(const std::string& s) { return "*" + s; }

// The heading line above the cost table: what and when.
void headingLine(Document& doc, const Translator& tr, const std::string& what, const std::string& date) {
  doc.Ln(4);
  doc.SetFont("B", 11);
  doc.SetX(20);
  // The text is joined before translation, so the date goes through the code-page conversion too.
  // The "B" border draws a rule under the last wrapped line only.
  doc.MultiCell(170, 6, tr(what + ", am " + date), "B");
}

// The fee invoices share everything but their subtitle, the claimant's label, the right-hand
// entries and the footer note.
template <class Data>
core::Result<std::string> renderFeeInvoice(std::string_view qrPNG, const Data& d, const std::string& subtitle,
                                           const std::string& claimant, std::vector<std::string> right,
                                           const char* dueNote) {
  // newPDF has already added the first page, so the blocks below can draw at once. doc is an
  // owning pointer, and tr converts UTF-8 into the writer's code page.
  auto [doc, tr] = newPDF();
  addLogo(*doc);
  titleBlock(*doc, tr, "Honorarkostenabrechnung", subtitle, "");
  recipientBlock(*doc, tr, d.Contact);
  // The left column holds three label/value pairs, and only its first label differs between
  // invoices. The caller's right entries fill the column beside it.
  infoTable2(*doc, tr,
             {claimant, value(d.Name), "Wohnort:", value(d.Address), "Kontoverbindung:", value(d.IBAN)}, right);
  headingLine(*doc, tr, d.SchoolName, d.Date);
  costTable(*doc, tr, d.Rows);
  manualKmNote(*doc, tr, d.ManualKm);
  attachmentList(*doc, tr, d.Attachments);
  remarksBlock(*doc, tr, d.Remarks);
  footerBlock(*doc, tr, dueNote, d.DateAndPlace, d.Name);
  // An empty label leaves the QR code without a number beside it, and an empty qrPNG leaves out
  // the QR block altogether.
  addQR(*doc, tr, "", qrPNG);
  return exportBytes(*doc);
}

}  // namespace

core::Result<std::string> RenderSpeakerPDF(std::string_view qrPNG, SpeakerPDFData d) {
  auto [doc, tr] = newPDF();
  addLogo(*doc);
  titleBlock(*doc, tr, "Kostenzusammenstellung", "für Referentinnen oder Referenten im Auftrag des ORBEK",
             d.EventNumber);
  recipientBlock(*doc, tr, d.Contact);
  infoTable2(*doc, tr,
             {"Referent/Referentin", value(d.Name), "Wohnort:", value(d.Address), "Kontoverbindung:",
              value(d.IBAN)},
             {"Steuer-ID:", value(d.TaxNumber), "Geburtsdatum:", value(d.BirthDate)});
  headingLine(*doc, tr, d.EventName, d.EventDate);
  costTable(*doc, tr, d.Rows);
  manualKmNote(*doc, tr, d.ManualKm);
  attachmentList(*doc, tr, d.Attachments);
  remarksBlock(*doc, tr, d.Remarks);
  footerBlock(*doc, tr, kDueNote, d.DateAndPlace, d.Name);
  addQR(*doc, tr, d.EventNumber, qrPNG);
  return exportBytes(*doc);
}

core::Result<std::string> RenderTranslatorPDF(std::string_view qrPNG, TranslatorPDFData d) {
  // Purpose is not passed on, so it is never printed on this invoice. The footer note mentions the
  // enclosed confirmation letter.
  return renderFeeInvoice(qrPNG, d, "für den Einsatz als Dolmetscher", "Dolmetscher/Dolmetscherin",
                          {"Steuer-Nummer:", value(d.TaxNumber), "Rechnungsnummer:", value(d.InvoiceNumber)},
                          kConfirmationDueNote);
}

core::Result<std::string> RenderCoachingPDF(std::string_view qrPNG, CoachingPDFData d) {
  // A coach is no interpreter, and a coaching claim encloses no confirmation letter.
  return renderFeeInvoice(qrPNG, d, "Coaching/Mediation/Supervision", "Auftragnehmer/Auftragnehmerin",
                          {"Steuer-Nummer:", value(d.TaxNumber), "Rechnungsnummer:", value(d.InvoiceNumber),
                           "Verwendungszweck:", value(d.Purpose)},
                          kDueNote);
}

core::Result<std::string> RenderFurtherTrainingPDF(std::string_view qrPNG, FurtherTrainingPDFData d) {
  auto [doc, tr] = newPDF();
  addLogo(*doc);
  // The course code is folded into the subtitle, so titleBlock gets an empty event number and
  // prints no separate number line.
  titleBlock(*doc, tr, "Fahrtkostenabrechnung", "Weiterbildungsmaßnahme WB " + d.EventNumber, "");
  recipientBlock(*doc, tr, d.Contact);
  infoTable2(*doc, tr,
             {"Veranstaltung:", value(d.EventName), "Lehrkraft:", value(d.Name), "Dienststelle:", value(d.School),
              "Kontoverbindung:", value(d.IBAN)},
             {"Wohnort:", value(d.Address)});

  std::vector<CostRow> rows;
  // One row per ride plus at most four more: the total and up to three partial sums.
  rows.reserve(d.Rides.size() + 4);
  for (const auto& ride : d.Rides) {
    std::string label = ride.Label;
    // Detail lines are joined with newlines, so costTable's MultiCell prints them under the
    // heading line within the same row, beside a single value.
    for (const auto& detail : ride.Details) label += "\n" + detail;
    rows.push_back({std::move(label), ride.Sum, false});
  }
  // A bold row gets a top rule across both columns in costTable, which sets the total apart from
  // the rides.
  rows.push_back({"Zu erstattender Betrag:", d.Sum, true});
  // Each partial sum is printed only when its text is non-empty; an empty string means the
  // category did not occur.
  if (!d.SumCarTravel.empty()) rows.push_back({"davon Fahrtkosten PKW:", d.SumCarTravel, false});
  if (!d.SumPublicTransit.empty()) rows.push_back({"davon Öffentl. Verkehrsmittel:", d.SumPublicTransit, false});
  if (!d.SumFood.empty()) rows.push_back({"davon Verpflegung:", d.SumFood, false});
  costTable(*doc, tr, rows);
  manualKmNote(*doc, tr, d.ManualKm);

  doc->Ln(3);
  // The legal note is set in small 8 pt type, with 4 mm lines, under the cost table.
  doc->SetFont("", 8);
  doc->SetX(20);
  doc->MultiCell(170, 4,
                 tr("Fahrkosten werden nach den zurzeit gültigen Bestimmungen mit 0,20 € pro km erstattet. "
                    "Für die Abrechnung besteht eine Ausschlussfrist von 6 Monaten."));

  attachmentList(*doc, tr, d.Attachments);
  remarksBlock(*doc, tr, d.Remarks);
  footerBlock(*doc, tr, kDueNote, d.DateAndPlace, d.Name);
  addQR(*doc, tr, d.EventNumber, qrPNG);
  return exportBytes(*doc);
}

}  // namespace pdf
