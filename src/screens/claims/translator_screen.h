#pragma once
// The interpreter's claim form "Honorarabrechnung": confirmation letter, assignment and school,
// then either the looked-up journey or a consultation without travel, the running totals with
// the three-hour cap hint, and the create flow.
//
// Object names: letter row "letterRow" with "letterFileName", "letterChangeButton",
// "letterRemoveButton" and "letterSelectButton"; "entry:Datum", "schoolEntry", "entry:PLZ",
// "entry:Ort"; "travelHint", "noTravelButton", "wandButton"; "detailsBlock" with "invoiceNumber",
// "duration" and the "travelBlock" ("travelModeRadio" with options "travelMode:<key>",
// "transitDuration", "kmRow" with "entry:Entfernung", "fareRow" with "entry:Kosten ÖPNV",
// "unlockButton"); bottom block "summaryBlock" with "capHint", then "formHint", "createButton",
// "backButton".
#include <QMainWindow>
#include <QWidget>

#include "claims/translator.h"
#include "screens/widgets/observable.h"

namespace screens {

// The assignment's fields as observable texts, in form order.
struct translatorServiceBinding {
  BoundText InvoiceNumber, Date, SchoolName, SchoolCity, SchoolZip, Duration, TransitDuration, DistanceWithCar,
      PublicTransit, TravelMode, Remarks, ConfirmationLetterPath;

  static translatorServiceBinding binding(const claims::TranslatorService& service);
  claims::TranslatorService data() const;
};

// The picker of the school's confirmation letter over the path text: the file name (or
// "Keine Datei ausgewählt" in italics) with "Ändern" and "Entfernen", or the select button.
QWidget* confirmationLetterRow(BoundText path);

// Builds the form for the claim and makes it the window's content.
void showTranslatorScreen(QMainWindow* window, claims::TranslatorAccounting claim);
// The save dialog on a copy of the claim: PDF + XML when pdfAndXML, else ODT; the letter goes
// with the e-mail in both cases.
void saveDialog(QMainWindow* window, bool pdfAndXML, const claims::TranslatorAccounting& claim);

}  // namespace screens
