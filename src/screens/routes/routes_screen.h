#pragma once
// The route planner: one-way driving distance and time between two addresses.
#include <QMainWindow>

#include "core/userdata.h"
#include "routes/routes.h"

namespace screens {

// Builds the planner into the window (start prefilled from the profile's home address) and
// returns at once. The window keeps nothing beyond its widgets.
//
// Object names: "routesTitle", "routesStart", "routesDestination", "routesCalculate"; while a
// lookup runs the dialog "routesProgressDialog" (bar "routesProgressBar"); afterwards
// "routesResultDialog" or "routesErrorDialog".
void ShowRoutesScreen(QMainWindow* window, core::UserData user);

// The result dialog's text: one-way kilometres and minutes, two decimals, decimal point.
QString routesResultText(const routes::Route& route);

}  // namespace screens
