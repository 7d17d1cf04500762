#pragma once
// The automatic distance lookup's progress dialog and background tasks, shared by the route
// planner and the claim forms.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "routes/routes.h"

namespace screens {

// The modal dialog "Automatische Ermittlung der Fahrtstrecke" with an endless bar and no
// buttons; the user cannot close it.
QDialog* newRouteProgressDialog(QWidget* parent, const QString& objectName = QStringLiteral("routeProgressDialog"),
                                const QString& barName = QStringLiteral("routeProgressBar"));

struct RouteLeg {
  std::string origin;
  std::string destination;
};
using RouteOutcome = core::Result<routes::Route>;
// Shows the progress dialog and looks every leg up on its own background task, side by side.
// When all have answered, the dialog goes and done gets the outcomes in leg order on the UI
// thread; done is not called when window is gone by then.
void lookupRoutes(QWidget* window, std::vector<RouteLeg> legs, std::function<void(std::vector<RouteOutcome>)> done,
                  const QString& dialogName = QStringLiteral("routeProgressDialog"),
                  const QString& barName = QStringLiteral("routeProgressBar"));

}  // namespace screens
