#pragma once
// The route planner: one-way driving distance and time between two addresses.
#include <QMainWindow>

#include "core/userdata.h"

namespace screens {

// Builds the planner into the window (start prefilled from the profile's home address) and
// returns at once. The window keeps nothing beyond its widgets.
//
// Object names: "routesTitle", "routesStart", "routesDestination", "routesCalculate"; while a
// lookup runs the dialog "routesProgressDialog" (bar "routesProgressBar"); afterwards
// "routesResultDialog" or "routesErrorDialog".
void ShowRoutesScreen(QMainWindow* window, core::UserData user);

}  // namespace screens
