#pragma once
// The form for one ride of a further-training claim: date, venue, how the user travelled (with
// the distance looked up from school and from home at once), and meal costs.
#include <QMainWindow>

#include "claims/further_training.h"
#include "screens/widgets/observable.h"

namespace screens {

// The ride's fields as observable texts, in form order.
struct furtherTrainingRideBinding {
  BoundText Date, Place, DistanceWithCar, PublicTransit, FoodExpenses;

  // Numbers without unit at their own decimals (a new ride shows "0").
  static furtherTrainingRideBinding binding(const claims::FurtherTrainingRide& ride);
  // A date text that does not read leaves the date at zero; Number, From and DistanceManual stay
  // empty.
  claims::FurtherTrainingRide data() const;
};

// Opens the form for ride index of a copy of the claim. An index outside the rides only shows
// "Kein Eintrag ins Fahrtenbuch ausgewählt.".
// Object names: "ridePlace", "travelSection", "rideKm", "wandButton", "mealBox", "mealNotice",
// "saveRideButton", "cancelRideButton", "formHint"; the date entry is "entry:Datum".
void showFurtherTrainingRideScreen(QMainWindow* window, int index, claims::FurtherTrainingAccounting claim);

}  // namespace screens
