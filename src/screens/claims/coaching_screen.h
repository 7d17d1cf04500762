#pragma once
// The coaching, mediation and supervision claim form "Honorarabrechnung".
#include <QMainWindow>

#include "claims/coaching.h"
#include "screens/widgets/observable.h"

namespace screens {

// The assignment's fields as observable texts, in record order.
struct coachingServiceBinding {
  BoundText InvoiceNumber, Number, Type, Setting, Client, Date, SchoolName, SchoolCity, SchoolZip, Duration,
      DistanceWithCar, PublicTransit, Remarks;

  static coachingServiceBinding binding(const claims::CoachingService& service);
  // The texts as typed; an unreadable date becomes 01.01.2000, unreadable numbers 0.
  claims::CoachingService data() const;
};

// Builds the form for the claim and makes it the window's content. Object names: selects
// "coachingType", "coachingSetting", "coachingClient"; entries "entry:Auftragsnummer",
// "entry:Datum", "schoolEntry", "entry:PLZ", "entry:Ort", "invoiceNumber", "entry:Dauer",
// "entry:Entfernung", "entry:Kosten ÖPNV"; rows "carRow", "transitRow"; the rest as every claim form.
void showCoachingScreen(QMainWindow* window, claims::CoachingAccounting claim);
// The save dialog on a copy of the claim: PDF + XML when pdfAndXML, else ODT.
void saveDialog(QMainWindow* window, bool pdfAndXML, const claims::CoachingAccounting& claim);

}  // namespace screens
