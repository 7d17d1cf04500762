/*
 * Builds the route planner screen and reports one lookup per click. ShowRoutesScreen parents every
 * widget to one container that becomes the window's central widget. The button reads both line
 * edits at click time and passes them as a single start and destination pair to lookupRoutes,
 * whose callback opens either a result dialog, worded by routesResultText, or an error dialog.
 */
#include "screens/routes/routes_screen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "routes/routes.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/route_lookup.h"

namespace screens {

// printf's rounding (an exact tie such as 0.125 gives "0.12"; Qt's number printing would round
// it up) and a decimal point whatever the user's locale.
QString routesResultText(const routes::Route& route) {
  // Metres and seconds become kilometres and minutes: 12000 and 900 give "Entfernung: 12.00
  // km\nDauer: 15.00 min".
  return QString::fromStdString(
      core::Sprintf("Entfernung: %.2f km\nDauer: %.2f min", route.Distance / 1000, route.Duration / 60));
}

namespace {

void startLookup(QWidget* window, QLineEdit* start, QLineEdit* destination) {
  // One pair goes in, so outcomes[0] is this lookup's result.
  lookupRoutes(
      window, {{start->text().toStdString(), destination->text().toStdString()}},
      [window](std::vector<RouteOutcome> outcomes) {
        // Both dialogs give their button the same object name.
        const QString ok = QStringLiteral("routesOkButton");
        // An empty outcome means failure, and only a fixed message is shown without the cause.
        if (!outcomes[0])
          InformationDialog(window, QStringLiteral("Fehler"), QStringLiteral("Route konnte nicht ermittelt werden."),
                            QStringLiteral("routesErrorDialog"), {}, ok);
        else
          InformationDialog(window, QStringLiteral("Ergebnis"), routesResultText(*outcomes[0]),
                            QStringLiteral("routesResultDialog"), {}, ok);
      },
      QStringLiteral("routesProgressDialog"), QStringLiteral("routesProgressBar"));
}

}  // namespace

void ShowRoutesScreen(QMainWindow* window, core::UserData user) {
  auto* container = new QWidget(window);
  container->setObjectName(QStringLiteral("routesScreen"));
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(8);

  auto* title = new QLabel(QStringLiteral("Automatische Fahrtstreckenermittlung"), container);
  title->setObjectName(QStringLiteral("routesTitle"));
  title->setTextFormat(Qt::PlainText);
  title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);

  auto* start = new QLineEdit(container);
  start->setObjectName(QStringLiteral("routesStart"));
  start->setPlaceholderText(QStringLiteral("Startadresse"));
  // The cursor is moved to the start so a long prefilled address shows its beginning.
  start->setText(QString::fromStdString(user.FullAddress()));
  start->setCursorPosition(0);

  auto* destination = new QLineEdit(container);
  destination->setObjectName(QStringLiteral("routesDestination"));
  destination->setPlaceholderText(QStringLiteral("Zieladresse"));

  auto* calculate = new QPushButton(QStringLiteral("Route berechnen"), container);
  calculate->setObjectName(QStringLiteral("routesCalculate"));

  layout->addWidget(title);
  layout->addWidget(start);
  layout->addWidget(destination);
  layout->addWidget(calculate);
  // The stretch keeps the fields at the top when the window grows.
  layout->addStretch(1);

  // With the container as context, the connection ends when the container is destroyed, for
  // example when another screen replaces it.
  QObject::connect(calculate, &QPushButton::clicked, container,
                   [window, start, destination] { startLookup(window, start, destination); });
  // QMainWindow deletes the previous central widget here, so the screen before this one is gone
  // afterwards.
  window->setCentralWidget(container);
}

}  // namespace screens
