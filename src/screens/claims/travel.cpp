/*
 * Provides shared travel helpers for the claim forms: the wand button and its enable rule, the
 * lookup failure dialog, and the conversion of a looked-up route into round-trip kilometres and
 * minutes. It also holds the one-destination km lookup and the three-way travel radio.
 * applyRoundTrip is the common step after a successful lookup: it fills the km text and tells the
 * tracker that value was autofilled.
 */
#include "screens/claims/travel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "screens/claims/claim_form.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {

QPushButton* wandButton(const std::string& text, bool highImportance) {
  QPushButton* b = highImportance ? highImportanceButton(text) : new QPushButton(qs(text));
  b->setObjectName(QStringLiteral("wandButton"));
  // An icon-only button gets a description in place of its missing text.
  if (text.empty()) describeIconButton(b, "Entfernung automatisch ermitteln");
  auto setIcon = [b, highImportance] {
    // A primary-coloured button needs the icon in the on-primary colour to stay visible.
    b->setIcon(highImportance ? themeIconIn("autofill", "foregroundOnPrimary") : themeIconIn("autofill", "foreground"));
  };
  setIcon();
  b->setIconSize(QSize(24, 24));
  // Each button refreshes its own icon on a theme change; the connection ends with b.
  QObject::connect(themeNotifier(), &ThemeNotifier::themeChanged, b, setIcon);
  return b;
}

void attachWandRule(QObject* owner, QPushButton* wand, const std::vector<BoundText>& watched,
                    std::function<bool()> ready) {
  recomputeBinder(owner, [wand, ready = std::move(ready)] { wand->setEnabled(ready()); }, watched);
}

const char* const kLookupFailedText =
    "Die Fahrtstrecke konnte nicht automatisch ermittelt werden (z. B. keine Internetverbindung oder Dienst nicht "
    "erreichbar).\n\nBitte tragen Sie die Kilometer manuell ein. Manuell erfasste Kilometer werden auf der Rechnung "
    "mit \"*\" gekennzeichnet.";

void lookupFailedDialog(QWidget* window, const std::string& text) {
  InformationDialog(window, QStringLiteral("Automatische Ermittlung fehlgeschlagen"), qs(text),
                    QStringLiteral("lookupFailedDialog"));
}

std::string roundTripKmText(const routes::Route& route) {
  // The distance is doubled for the round trip, then divided by 1000. For example, 12340 becomes
  // 24680 and then 24.68, which is shown with no decimals.
  return core::commaSeperatedNumber(0, (route.Distance + route.Distance) / 1000);
}

std::string roundTripMinutesText(const routes::Route& route) {
  // The duration is doubled, then divided by 60. For example, 1500 becomes 3000 and then 50.
  return core::commaSeperatedNumber(0, route.Duration * 2 / 60);
}

void applyRoundTrip(const routes::Route& route, const BoundText& km, claims::kmAutofillTracker& tracker) {
  km->Set(roundTripKmText(route));
  // The tracker records the value parsed back from the text, so it matches the rounded number
  // shown, not the raw route.
  tracker.recordAutofill(getNumericFromBinding(km, 0, "km").Value);
}

void lookupDistance(QWidget* window, const std::string& origin, const std::string& destination, BoundText km,
                    std::shared_ptr<claims::kmAutofillTracker> tracker) {
  if (destination.empty()) return claimError(window, "Route konnte nicht ermittelt werden.");
  // km and tracker are captured by value, so the shared tracker stays alive until the callback has
  // run.
  lookupRoutes(window, {{origin, destination}}, [window, km, tracker](std::vector<RouteOutcome> outcomes) {
    if (!outcomes[0]) return lookupFailedDialog(window);
    applyRoundTrip(*outcomes[0], km, *tracker);
  });
}

QWidget* travelRadio(BoundText km, BoundText transit, QWidget* carRow, QWidget* transitRow,
                     std::function<bool()> autoLookupReady, std::function<void()> autoLookup) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("travelRadio"));
  auto* box = new QVBoxLayout(w);
  box->setContentsMargins(themeSize("padding"), 0, themeSize("padding"), 0);
  auto* group = new QButtonGroup(w);
  const char* labels[] = {"Keine", "Eigener PKW", "Öffentliche Verkehrsmittel"};
  // Button ids 0, 1 and 2 follow the labels none, car and transit; the group is exclusive.
  for (int i = 0; i < 3; ++i) {
    auto* option = new QRadioButton(qs(labels[i]), w);
    option->setObjectName(qs(std::string("travel:") + labels[i]));
    group->addButton(option, i);
    box->addWidget(option);
  }
  auto resetKm = [km] { km->Set(core::commaSeperatedNumber(0, 0)); };
  auto resetTransit = [transit] { transit->Set(core::commaSeperatedNumber(2, 0)); };
  // Choosing a mode zeroes the other mode's value: car zeroes the fare, transit the km, and none
  // both. Car with km 0 starts the automatic lookup only while autoLookupReady() holds.
  auto handler = [=](int id) {
    carRow->setVisible(id == 1);
    transitRow->setVisible(id == 2);
    if (id == 1) {
      resetTransit();
      if (getNumericFromBinding(km, 0, "km").Value == 0 && autoLookupReady()) autoLookup();
    } else if (id == 2) {
      resetKm();
    } else {
      resetKm();
      resetTransit();
    }
  };
  // Toggled, not clicked: choosing the chosen option again changes nothing.
  QObject::connect(group, &QButtonGroup::idToggled, w, [handler](int id, bool on) {
    if (on) handler(id);
  });
  // Checking the initial button after connecting runs the handler once, which sets the rows. For
  // example, km "0" with fare "4,50" picks transit, zeroes km and shows only the transit row.
  int initial = getNumericFromBinding(km, 0, "km").Value > 0 ? 1
                : getNumericFromBinding(transit, 2, "€").Value > 0 ? 2
                                                                    : 0;
  group->button(initial)->setChecked(true);
  return w;
}

}  // namespace screens
