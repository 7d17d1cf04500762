/*
 * Builds one filled render record for each of the four claim documents, plus a QR payload, for the
 * document tests. The amounts in each record agree with its rate lines, so the rendered totals can
 * be checked exactly as written. Each record is returned by value, so every test gets its own
 * copy.
 */
#include "pdf_samples.h"

namespace pdftest {

std::string SamplePayload() {
  // The QR test compares the decoded text with this string byte for byte, so its multibyte
  // characters must survive encoding and decoding.
  return "#[\"ty\":\"re\",\"na\":\"Jürgen Größe\",\"su\":\"415,30 €\",\"li\":\"ho:350.00,fk:51.40\"]#";
}

pdf::SpeakerPDFData SpeakerSample() {
  pdf::SpeakerPDFData d;
  d.EventName = "Digitale Medien im Deutschunterricht der Sekundarstufe I";
  d.EventNumber = "DEU24-118";
  d.EventDate = "12.03.2026";
  d.Contact = "Petra Beispiel";
  d.Name = "Jürgen Größe";
  d.Address = "Lindenstraße 7, 54321 Beispielstadt";
  // The expected texts omit the trailing space, so their substring checks match whether or not the
  // renderer drops it.
  d.IBAN = "DE89 3704 0044 0532 0130 00 ";
  d.TaxNumber = "12345678901";
  d.BirthDate = "03.07.1975";
  d.DateAndPlace = "Beispielstadt, den 14.03.2026";
  // 257 km at 0,20 gives 51,40. The sum is 350,00 + 51,40 + 13,90 = 415,30, and 19 % of that is
  // 78,907, shown as 78,91, for a total of 494,21. The third field is set only on the Summe and
  // Gesamtbetrag rows.
  d.Rows = {
      {"Honorar", "350,00 €", false},
      {"Fahrtkosten PKW: 257 km* à 0,20 €", "51,40 €", false},
      {"Sonstige Auslagen (Parkgebühren)", "13,90 €", false},
      {"Summe", "415,30 €", true},
      {"zzgl. 19 % Umsatzsteuer", "78,91 €", false},
      {"Gesamtbetrag", "494,21 €", true},
  };
  // Goes with the asterisk in "257 km*"; the test expects the footnote "* Kilometerangabe manuell
  // erfasst".
  d.ManualKm = true;
  d.Attachments = {{"Parkquittung"}, {"Programm der Veranstaltung"}};
  d.Remarks = "Anreise am Vorabend wegen Bahnstreik.";
  return d;
}

pdf::TranslatorPDFData TranslatorSample() {
  pdf::TranslatorPDFData d;
  d.Contact = "Daniel Dolmetsch";
  d.SchoolName = "Gesamtschule am Stadtpark, Beispielstadt";
  d.Date = "09.03.2026";
  d.InvoiceNumber = "2026-007";
  d.Name = "Ayla Öztürk";
  d.Address = "Am Markt 3, 54321 Beispielstadt";
  d.IBAN = "DE89 3704 0044 0532 0130 00 ";
  d.TaxNumber = "21/815/08150";
  d.DateAndPlace = "Beispielstadt, den 10.03.2026";
  // 1,75 × 55 = 96,25, 0,50 × 30 = 15,00 and 24 × 0,20 = 4,80, for a total of 116,05. ManualKm is
  // not set here, and the test expects no km footnote for this document.
  d.Rows = {
      {"Einsatzzeit: 1,75 Std. à 55,- €", "96,25 €", false},
      {"Fahrtzeit: 0,50 Std. à 30,- €", "15,00 €", false},
      {"Fahrtkosten PKW: 24 km à 0,20 €", "4,80 €", false},
      {"Gesamtbetrag", "116,05 €", true},
  };
  d.Attachments = {{"Bestätigungsschreiben der Schule"}};
  return d;
}

pdf::CoachingPDFData CoachingSample() {
  pdf::CoachingPDFData d;
  d.Contact = "Clara Coach";
  d.SchoolName = "Grundschule Sonnenhügel, Musterdorf";
  d.Date = "02.03.2026";
  d.InvoiceNumber = "C-14";
  d.Purpose = "CO-2026-0042";
  d.Name = "Maria Muster";
  d.Address = "Birkenweg 12, 12345 Musterdorf";
  d.IBAN = "DE02 1203 0000 0000 2020 51 ";
  d.TaxNumber = "DE123456789";
  d.DateAndPlace = "Musterdorf, den 04.03.2026";
  // 3 × 60 = 180,00 and 84 × 0,20 = 16,80, so the sum is 196,80. 19 % of that is 37,392, shown as
  // 37,39, for a total of 234,19.
  d.Rows = {
      {"Coaching: 3,00 Std. à 60,- €", "180,00 €", false},
      {"Fahrtkosten PKW: 84 km* à 0,20 €", "16,80 €", false},
      {"Summe", "196,80 €", true},
      {"zzgl. 19 % Umsatzsteuer", "37,39 €", false},
      {"Gesamtbetrag", "234,19 €", true},
  };
  d.ManualKm = true;
  // The newline splits the remark, and the test expects both parts in order.
  d.Remarks = "Zweiter Termin der Prozessbegleitung.\nDritter Termin folgt im April.";
  return d;
}

pdf::FurtherTrainingPDFData FurtherTrainingSample() {
  pdf::FurtherTrainingPDFData d;
  d.EventName = "Klassenführung in heterogenen Lerngruppen";
  d.EventNumber = "WB-2026-031";
  d.Contact = "Tobias Tagung";
  d.Name = "Jürgen Größe";
  d.Address = "Lindenstraße 7, 54321 Beispielstadt";
  d.IBAN = "DE89 3704 0044 0532 0130 00 ";
  d.School = "Gymnasium am Wall, 54321 Beispielstadt";
  d.DateAndPlace = "Beispielstadt, den 20.03.2026";
  // Each ride has a heading, detail lines and an amount. 120 × 0,20 = 24,00, while 126 × 0,20 =
  // 25,20 plus 14,00 for food gives 39,20.
  d.Rides = {
      {"Fahrt 1 am 05.03.2026 nach Musterstadt", {"PKW: 120 km à 0,20 € (max. 130,00 €)"}, "24,00 €"},
      {"Fahrt 2 am 12.03.2026 nach Musterstadt",
       {"PKW: 126 km* à 0,20 € (max. 130,00 €)", "Verpflegung: 14,00 €"},
       "39,20 €"},
  };
  // 24,00 + 39,20 = 63,20, of which 24,00 + 25,20 = 49,20 is for the car and 14,00 for food.
  d.Sum = "63,20 €";
  d.SumCarTravel = "49,20 €";
  d.SumPublicTransit = "0,00 €";
  d.SumFood = "14,00 €";
  d.ManualKm = true;
  d.Attachments = {{"Teilnahmebestätigung"}};
  return d;
}

}  // namespace pdftest
