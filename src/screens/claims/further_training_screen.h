#pragma once
// The further-training claim's overview: the course, the log book of rides, remarks, the total
// and the create button.
#include <QComboBox>
#include <QMainWindow>

#include "claims/further_training.h"

namespace screens {

// The course select ("courseSelect"): every course of the course table as "Title (CODE)", in
// table order, with the placeholder "Weiterbildungsmaßnahme auswählen"; nothing chosen.
QComboBox* furtherTrainingSelection();

// Builds the overview for the claim (rides sorted by date) and makes it the window's content.
// Object names: ride list "rideList", one row "ride:<n>" per ride (its texts in the properties
// "rideDate", "rideRoute", "rideSum"; buttons "editRide", "deleteRide"), "addRideButton", and the
// claim page's "createButton", "backButton", "formHint".
void showFurtherTrainingScreen(QMainWindow* window, claims::FurtherTrainingAccounting claim);

// The save dialog on a copy of the claim: the claim is checked again before the panel opens.
void saveDialog(QMainWindow* window, bool pdfAndXML, const claims::FurtherTrainingAccounting& claim);

}  // namespace screens
