/*
 * Renders each of the four claim documents from a shared sample record and a QR image, then checks
 * the resulting PDF by extracting its text and decoding its QR code. Each DocumentCase bundles a
 * render call with three lists of expected text and a count of number labels, and one
 * parameterised test runs every case. Ordered needles are matched against the layout extraction.
 * Presence, absence and the label count use the plain extraction. The written file must also have
 * exactly one page and hold a QR code that decodes to the payload that was drawn.
 */
#include <gtest/gtest.h>

#include <functional>

#include "pdf/documents.h"
#include "pdf_samples.h"
#include "support/pdf_tools.h"
#include "support/qr_png.h"

namespace {

using pdftest::Count;

// Positions of the needles in the text, each searched after the previous one.
::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& needles) {
  // Each search starts just past the previous match, so a needle listed twice must occur twice.
  // The speaker case lists the speaker's name once in the data block and again at the signature.
  std::size_t pos = 0;
  for (const auto& n : needles) {
    auto at = text.find(n, pos);
    if (at == std::string::npos)
      return ::testing::AssertionFailure() << "\"" << n << "\" not found (in order) in:\n" << text;
    pos = at + n.size();
  }
  return ::testing::AssertionSuccess();
}

struct DocumentCase {
  std::string name;
  // Takes the PNG bytes of the QR image and returns either the PDF bytes or an error.
  std::function<core::Result<std::string>(const std::string& qr)> render;
  std::vector<std::string> inOrder;  // row by row, left to right (pdftotext -layout)
  // Needles that must appear somewhere in the plain text, in any order and any position.
  std::vector<std::string> present;
  // Needles that must not occur anywhere in the plain text.
  std::vector<std::string> absent;
  int numberLabels;  // "Veranstaltungsnummer:" in the title block and beside the QR code
};

// gtest finds PrintTo by argument lookup and uses it to name the parameter in failure output;
// without it a failing case would be printed as raw bytes.
void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

class ClaimDocuments : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(ClaimDocuments, TextsInOrderAndReadableQRCode) {
  const auto& c = GetParam();
  const std::string qrText = pdftest::SamplePayload();
  auto pdf = c.render(testutil::QRPNG(qrText));
  ASSERT_TRUE(pdf.has_value()) << pdf.error().message();
  // Every PDF starts with the "%PDF-" header. Checking it before writing the file catches a
  // renderer that reported success but returned something else.
  ASSERT_EQ(pdf->substr(0, 5), "%PDF-");
  pdftest::SaveForInspection(*pdf, c.name);

  auto file = pdftest::WritePDF(*pdf, c.name);
  EXPECT_EQ(pdftest::PDFPages(file), 1);
  // Layout mode keeps the page's rows, which the inOrder lists follow. The plain extraction below
  // serves the checks that do not depend on position.
  std::string layout = pdftest::PDFText(file, 0, true);
  std::string text = pdftest::PDFText(file);
  EXPECT_TRUE(InOrder(layout, c.inOrder));
  for (const auto& p : c.present) EXPECT_NE(text.find(p), std::string::npos) << p << " in:\n" << text;
  for (const auto& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << a;
  // An exact count fails both when a label is missing and when it is printed more often than the
  // case expects.
  EXPECT_EQ(Count(text, "Veranstaltungsnummer:"), c.numberLabels) << text;
  // The QR code sits at its fixed place and gives back the payload byte for byte.
  EXPECT_EQ(pdftest::DecodeQR(file, 1, true), qrText);
}

// Shared by all four cases: every document must carry these two lines, the assurance before the
// signature and the validity note after it.
const std::vector<std::string> kFooter = {"Ich versichere pflichtgemäß die Richtigkeit aller Angaben.",
                                          "Diese Rechnung ist auch ohne Unterschrift gültig."};
const std::string kInstitute = "Orbek-Institut für Schulqualität";
// Expected only in the translator case, whose sample has the school's confirmation as its
// attachment; the speaker case lists the word as absent.
const std::string kConfirmationNote =
    "Hinweis: Das Bestätigungsschreiben der Schule liegt bei. Der Rechnungsbetrag ist sofort fällig.";

// The speaker sample's parking row is not among the needles, but its amount is part of the 415,30
// sum. The translator and coaching cases expect no number label at all. The further-training case
// expects a single one, and its absent needle rules out that label standing directly before the
// number in the plain text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ClaimDocuments,
    ::testing::Values(
        DocumentCase{"speaker",
                     [](const std::string& qr) { return pdf::RenderSpeakerPDF(qr, pdftest::SpeakerSample()); },
                     {"Kostenzusammenstellung", "für Referentinnen oder Referenten im Auftrag des ORBEK",
                      "Veranstaltungsnummer: DEU24-118", kInstitute, "z. H. Petra Beispiel",
                      "Referent/Referentin", "Steuer-ID:", "Jürgen Größe", "12345678901", "Wohnort:",
                      "Geburtsdatum:", "Lindenstraße 7, 54321 Beispielstadt", "03.07.1975", "Kontoverbindung:",
                      "DE89 3704 0044 0532 0130 00",
                      "Digitale Medien im Deutschunterricht der Sekundarstufe I, am 12.03.2026", "Honorar",
                      "350,00 €", "Fahrtkosten PKW: 257 km* à 0,20 €", "51,40 €", "Summe", "415,30 €",
                      "zzgl. 19 % Umsatzsteuer", "78,91 €", "Gesamtbetrag", "494,21 €",
                      "* Kilometerangabe manuell erfasst",
                      "Hinweis zu Anhängen: Bitte legen Sie der Abrechnung folgende Originalbelege bei:",
                      "• Parkquittung", "• Programm der Veranstaltung",
                      "Bemerkung: Anreise am Vorabend wegen Bahnstreik.",
                      "Hinweis: Der Rechnungsbetrag ist sofort fällig.", kFooter[0], "Beispielstadt, den 14.03.2026",
                      "Jürgen Größe", kFooter[1], "Veranstaltungsnummer:", "DEU24-118"},
                     {},
                     {"Bestätigungsschreiben"},
                     2},
        DocumentCase{"translator",
                     [](const std::string& qr) { return pdf::RenderTranslatorPDF(qr, pdftest::TranslatorSample()); },
                     {"Honorarkostenabrechnung", "für den Einsatz als Dolmetscher", kInstitute,
                      "z. H. Daniel Dolmetsch", "Dolmetscher/Dolmetscherin", "Steuer-Nummer:", "Ayla Öztürk",
                      "21/815/08150", "Wohnort:", "Rechnungsnummer:", "Am Markt 3, 54321 Beispielstadt", "2026-007",
                      "Kontoverbindung:", "DE89 3704 0044 0532 0130 00",
                      "Gesamtschule am Stadtpark, Beispielstadt, am 09.03.2026", "Einsatzzeit: 1,75 Std. à 55,- €",
                      "96,25 €", "Fahrtzeit: 0,50 Std. à 30,- €", "15,00 €", "Gesamtbetrag", "116,05 €",
                      "• Bestätigungsschreiben der Schule", kConfirmationNote, kFooter[0], "Ayla Öztürk",
                      kFooter[1]},
                     {},
                     {"Verwendungszweck:", "Kilometerangabe manuell", "Bemerkung:", "Geburtsdatum:", "Steuer-ID:"},
                     0},
        DocumentCase{"coaching",
                     [](const std::string& qr) { return pdf::RenderCoachingPDF(qr, pdftest::CoachingSample()); },
                     {"Honorarkostenabrechnung", "Coaching/Mediation/Supervision", kInstitute, "z. H. Clara Coach",
                      "Auftragnehmer/Auftragnehmerin", "Steuer-Nummer:", "Maria Muster", "DE123456789", "Wohnort:",
                      "Rechnungsnummer:", "Birkenweg 12, 12345 Musterdorf", "C-14", "Kontoverbindung:",
                      "Verwendungszweck:", "DE02 1203 0000 0000 2020 51", "CO-2026-0042",
                      "Grundschule Sonnenhügel, Musterdorf, am 02.03.2026", "Coaching: 3,00 Std. à 60,- €",
                      "180,00 €", "Gesamtbetrag", "234,19 €", "* Kilometerangabe manuell erfasst",
                      "Bemerkung: Zweiter Termin der Prozessbegleitung.", "Dritter Termin folgt im April.",
                      "Hinweis: Der Rechnungsbetrag ist sofort fällig.", kFooter[0], "Musterdorf, den 04.03.2026",
                      "Maria Muster", kFooter[1]},
                     {},
                     {"Hinweis zu Anhängen", "Steuer-ID:", "Dolmetscher", "Bestätigungsschreiben"},
                     0},
        DocumentCase{"further-training",
                     [](const std::string& qr) {
                       // The per-ride detail lines and ride amounts only need to be present, since
                       // their position is not checked. The totals tie together as 24,00 + 39,20 =
                       // 63,20, with 49,20 for the car and 14,00 for food.
                       return pdf::RenderFurtherTrainingPDF(qr, pdftest::FurtherTrainingSample());
                     },
                     {"Fahrtkostenabrechnung", "Weiterbildungsmaßnahme WB WB-2026-031", kInstitute,
                      "z. H. Tobias Tagung", "Veranstaltung:", "Wohnort:", "Klassenführung in heterogenen Lerngruppen",
                      "Lindenstraße 7, 54321 Beispielstadt", "Lehrkraft:", "Jürgen Größe", "Dienststelle:",
                      "Gymnasium am Wall, 54321 Beispielstadt", "Kontoverbindung:", "DE89 3704 0044 0532 0130 00",
                      "Fahrt 1 am 05.03.2026 nach Musterstadt", "Fahrt 2 am 12.03.2026 nach Musterstadt",
                      "Verpflegung: 14,00 €", "Zu erstattender Betrag:", "63,20 €", "davon Fahrtkosten PKW:",
                      "49,20 €", "davon Öffentl. Verkehrsmittel:", "0,00 €", "davon Verpflegung:", "14,00 €",
                      "* Kilometerangabe manuell erfasst",
                      "Fahrkosten werden nach den zurzeit gültigen Bestimmungen mit 0,20 € pro km erstattet.",
                      "Ausschlussfrist von 6 Monaten.", "• Teilnahmebestätigung",
                      "Hinweis: Der Rechnungsbetrag ist sofort fällig.", kFooter[0], "Beispielstadt, den 20.03.2026",
                      "Jürgen Größe", kFooter[1], "Veranstaltungsnummer:", "WB-2026-031"},
                     {"PKW: 120 km à 0,20 € (max. 130,00 €)", "PKW: 126 km* à 0,20 € (max. 130,00 €)", "24,00 €",
                      "39,20 €"},
                     {"Veranstaltungsnummer: WB"},
                     1}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in parameter names, so
      // "further-training" becomes "further_training".
      std::string n = info.param.name;
      for (auto& ch : n)
        if (ch == '-') ch = '_';
      return n;
    });

}  // namespace
