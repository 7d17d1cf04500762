#pragma once
// The speaker's claim form "Kostenzusammenstellung".
#include <QMainWindow>

#include "claims/speaker.h"
#include "screens/widgets/observable.h"

namespace screens {

// The event's fields as observable texts, in form order.
struct eventBinding {
  BoundText Name, Number, Date, Place, Fee, DistanceWithCar, PublicTransit, OtherExpenses, Remarks;

  static eventBinding binding(const claims::Event& event);
  claims::Event data() const;
};

// Builds the form for the claim and makes it the window's content.
void showSpeakerScreen(QMainWindow* window, claims::SpeakerAccounting claim);
// The save dialog on a copy of the claim: PDF + XML when pdfAndXML, else ODT.
void saveDialog(QMainWindow* window, bool pdfAndXML, const claims::SpeakerAccounting& claim);

}  // namespace screens
