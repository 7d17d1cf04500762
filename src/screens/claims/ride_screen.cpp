/*
 * Builds the edit form for one ride of a further-training claim and writes the edited ride back
 * into a copy of that claim. furtherTrainingRideBinding turns a ride into observable texts and
 * back. RideForm, parented to the page root, holds the claim copy, the ride index, those texts, a
 * distance tracker and the latest route choice. A lookup asks for routes from the school and from
 * the home address to the venue and keeps the shorter one. Saving or cancelling rebuilds the claim
 * overview from the copy, which replaces this page.
 */
#include "screens/claims/ride_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/clock.h"
#include "core/registries.h"
#include "screens/claims/claim_form.h"
#include "screens/claims/further_training_screen.h"
#include "screens/claims/travel.h"
#include "screens/delivery/delivery.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {

// The brace list must follow the struct's field order: Date, Place, DistanceWithCar,
// PublicTransit, FoodExpenses.
furtherTrainingRideBinding furtherTrainingRideBinding::binding(const claims::FurtherTrainingRide& ride) {
  auto text = [](std::string s) { return ObservableText::Make(std::move(s)); };
  return {text(claims::DateFormat(ride.Date)), text(ride.To), text(ride.DistanceWithCar.Format()),
          text(ride.PublicTransit.Format()), text(ride.FoodExpenses.Format())};
}

claims::FurtherTrainingRide furtherTrainingRideBinding::data() const {
  claims::FurtherTrainingRide ride;
  // A date that does not parse leaves ride.Date at its default; formCheck reports such a date, and
  // the save button follows that check.
  if (auto date = core::parseGermanDate(Date->Get())) ride.Date = *date;
  ride.To = Place->Get();
  // The distance reads with 0 decimals in km and the money fields with 2 decimals in €, the same
  // precision the form uses everywhere else.
  ride.DistanceWithCar = getNumericFromBinding(DistanceWithCar, 0, "km");
  ride.PublicTransit = getNumericFromBinding(PublicTransit, 2, "€");
  ride.FoodExpenses = getNumericFromBinding(FoodExpenses, 2, "€");
  return ride;
}

namespace {

// Counted in bytes of the trimmed venue, so a letter such as ö counts twice: "Köln" (5 bytes) is
// enough for a lookup, "Ulm" (3 bytes) is not.
constexpr std::size_t kMinVenueBytes = 4;

// What the latest successful lookup of this form chose.
struct RouteChoice {
  // Stays false until a lookup succeeds in this visit; save then falls back to the stored start or
  // the home town.
  bool found = false;
  routes::Route route;
  std::string start;  // the town alone
};

// Lives as a child of the page root and dies with it. Button lambdas capture the raw pointer,
// while the asynchronous route callback holds a QPointer.
struct RideForm : QObject {
  QMainWindow* window = nullptr;
  int index = 0;
  claims::FurtherTrainingAccounting claim;
  furtherTrainingRideBinding b;
  // Records which distance came from a lookup, so save can tell whether the current km value was
  // typed by hand.
  std::shared_ptr<claims::kmAutofillTracker> tracker = std::make_shared<claims::kmAutofillTracker>();
  RouteChoice routeChoice;
  BoundText rideSum = ObservableText::Make(), hint = ObservableText::Make();

  // Reads the ride as stored in the claim copy, not the edited texts;
  // showFurtherTrainingRideScreen has already checked the index.
  const claims::FurtherTrainingRide& stored() const { return claim.Rides[std::size_t(index)]; }
  std::string venue() const { return core::TrimSpace(b.Place->Get()); }
  bool venueReady() const { return venue().size() >= kMinVenueBytes; }

  void lookup();
  void takeRoutes(const std::vector<RouteOutcome>& outcomes);
  void save();
  void cancel();
};

// "Speichern" follows this check, after the number entries that do not read as a number.
std::string formCheck(const RideForm& f) {
  // Checks run in order and the first failure is the message shown: date present, date parses,
  // date in range, venue, food limit.
  const std::string text = f.b.Date->Get();
  if (core::TrimSpace(text).empty()) return "Bitte geben Sie das Datum der Fahrt an.";
  auto date = core::parseGermanDate(text);
  if (!date) return "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).";
  if (auto err = core::accountingDateRangeError(*date)) return err->message();
  if (f.venue().empty()) return "Bitte geben Sie den Veranstaltungsort an.";
  if (getNumericFromBinding(f.b.FoodExpenses, 2, "€").Value > claims::kFoodExpensesLimit)
    return core::registries().foodExpensesLimitMessage;
  return {};
}

// Uses the same date and venue tests as formCheck but leaves out the food limit, so the travel
// section opens before the form is complete.
bool travelSectionReady(const RideForm& f) {
  auto date = core::parseGermanDate(f.b.Date->Get());
  return date && !core::accountingDateRangeError(*date) && !f.venue().empty();
}

void RideForm::lookup() {
  const std::string destination = venue();
  if (destination.empty()) return claimError(window, "Route konnte nicht ermittelt werden.");
  const core::UserData& u = claim.User;
  // School leg first, then home; takeRoutes relies on this order. Trimming drops the joining space
  // when a part is empty, e.g. an empty zip leaves just the city.
  std::vector<RouteLeg> legs{{core::TrimSpace(u.SchoolZip + " " + u.SchoolCity), destination},
                             {core::TrimSpace(u.HomeAddress + ", " + u.HomeZip + " " + u.HomeCity), destination}};
  // If the page is gone before the answer arrives, the QPointer is null and the outcomes are
  // dropped.
  lookupRoutes(window, std::move(legs), [form = QPointer<RideForm>(this)](std::vector<RouteOutcome> outcomes) {
    if (form) form->takeRoutes(outcomes);
  });
}

// The shorter of the two routes wins; on equal distances the school stays.
void RideForm::takeRoutes(const std::vector<RouteOutcome>& outcomes) {
  // Indexes follow the leg order built in lookup.
  const RouteOutcome& school = outcomes[0];
  const RouteOutcome& home = outcomes[1];
  // When both lookups fail, the earlier choice and the km entry stay as they were.
  if (!school && !home) return lookupFailedDialog(window);
  RouteChoice choice;
  if (school) choice = {true, *school, claim.User.SchoolCity};
  // Example: school 42 km, home 37 km, so home wins and the start becomes HomeCity. With 40 km
  // each, the strict "<" keeps the school.
  if (home && (!school || home->Distance < choice.route.Distance)) choice = {true, *home, claim.User.HomeCity};
  routeChoice = choice;
  applyRoundTrip(choice.route, b.DistanceWithCar, *tracker);
}

void RideForm::save() {
  claims::FurtherTrainingRide ride = b.data();
  // Compared against the tracker, so a km value edited after a lookup is saved as manual.
  ride.DistanceManual = tracker->isManual(ride.DistanceWithCar.Value);
  // Without a lookup in this visit the ride keeps the start it was saved with; a new ride
  // starts at home.
  if (routeChoice.found) {
    ride.From = routeChoice.start;
  } else if (!stored().From.empty()) {
    ride.From = stored().From;
  } else {
    ride.From = claim.User.HomeCity;
  }
  // Checked after From is set, so the check sees the complete ride.
  if (ride.late())
    return claimError(window,
                      "Fahrtkostenabrechnungen können nur für Fahrten bis zu 6 Monate in der Vergangenheit erstellt "
                      "werden.");
  if (std::string m = ride.validationError(); !m.empty())
    return claimError(window, "Ungültiger Eintrag ins Fahrtenbuch.\n" + m);
  // Only the copy changes. Rebuilding the overview from it replaces this page and its form object.
  claim.Rides[std::size_t(index)] = ride;
  showFurtherTrainingScreen(window, claim);
}

void RideForm::cancel() {
  // A ride that never passed its check (a blank new one) goes again.
  if (!stored().valid()) claim.Rides.erase(claim.Rides.begin() + index);
  // The overview is rebuilt either way; edits made since the form opened are discarded.
  showFurtherTrainingScreen(window, claim);
}

}  // namespace

void showFurtherTrainingRideScreen(QMainWindow* window, int index, claims::FurtherTrainingAccounting claim) {
  // Done before any widget is built, so every later stored() call stays within range.
  if (index < 0 || index >= int(claim.Rides.size()))
    return claimError(window, "Kein Eintrag ins Fahrtenbuch ausgewählt.");

  ClaimPage page = newClaimPage("Termin hinzufügen");
  auto* f = new RideForm;
  f->setParent(page.root);
  f->window = window;
  f->index = index;
  f->claim = std::move(claim);
  // The texts come from the stored ride, and the tracker is seeded with its distance and manual
  // flag, so a distance entered earlier by hand stays manual.
  f->b = furtherTrainingRideBinding::binding(f->stored());
  f->tracker->seed(f->stored().DistanceWithCar.Value, f->stored().DistanceManual);
  const furtherTrainingRideBinding& b = f->b;
  // Decides whether the meal box opens checked: only when an amount above zero is already stored.
  const bool mealsAtStart = getNumericFromBinding(b.FoodExpenses, 2, "€").Value > 0;

  page.card->addWidget(formSection(
      "Allgemeine Daten", {newFormLabel("Datum"), dateEntryWithHint(window, b.Date), newFormLabel("Veranstaltungsort"),
                           named(bindedEntryWithPlaceholder("Veranstaltungsort", b.Place, true), "ridePlace")}));

  // The travel section opens once a valid date and a venue are there.
  auto* section = named(new QWidget, "travelSection");
  auto* s = new QVBoxLayout(section);
  s->setContentsMargins(0, 0, 0, 0);
  s->setSpacing(themeSize("padding"));
  s->addWidget(claimSeparator());
  s->addWidget(subtitleLabel("Anreise"));
  QPushButton* wand = wandButton();
  wand->setToolTip(QStringLiteral("Entfernung automatisch ermitteln"));
  QLineEdit* km = named(numericBindedEntryWithPlaceholder("Entfernung", b.DistanceWithCar, false), "rideKm");
  QWidget* carRow = named(formRow({newFormLabel("Fahrtstrecke"), km, new QLabel(QStringLiteral("km")), wand}), "carRow");
  QWidget* transitRow = named(formRow({newFormLabel("Auslagen"), euroField("Kosten ÖPNV", b.PublicTransit)}), "transitRow");
  QObject::connect(wand, &QPushButton::clicked, f, [f] { f->lookup(); });
  // The radio gets the same readiness test and lookup as the wand button, so switching to car
  // travel can start a lookup once the venue is long enough.
  s->addWidget(travelRadio(b.DistanceWithCar, b.PublicTransit, carRow, transitRow, [f] { return f->venueReady(); },
                           [f] { f->lookup(); }));
  s->addWidget(carRow);
  s->addWidget(transitRow);
  s->addWidget(vSpacer(8));
  auto* meals = new QWidget;
  auto* m = new QVBoxLayout(meals);
  m->setContentsMargins(0, 0, 0, 0);
  m->addWidget(formRow({newFormLabel("Betrag"), euroField("Kosten Verpflegung", b.FoodExpenses)}));
  QWidget* notice = named(
      deliveryInfoNotice(
          QStringLiteral("Wichtig: Die Belege über die Verpflegungskosten müssen der E-Mail als Anhang beigefügt werden.")),
      "mealNotice");
  // Starts hidden; recomputeBinder shows it whenever the food amount is above zero.
  notice->setVisible(false);
  m->addWidget(notice);
  s->addWidget(named(optionalEntry("Verpflegungskosten selbst getragen", meals, mealsAtStart,
                                   [f](bool on) {
                                     // Unchecking resets the amount to zero at two decimals, so a
                                     // hidden value counts neither in the sum nor against the food
                                     // limit.
                                     if (!on) f->b.FoodExpenses->Set(core::commaSeperatedNumber(2, 0));
                                   }),
                     "mealBox"));
  page.card->addWidget(section);

  page.bottom->addWidget(summaryPanel(false, ObservableText::Make(), f->rideSum));
  page.bottom->addWidget(named(missingHintLabel(f->hint), "formHint"));
  QPushButton* save = named(highImportanceButton("Speichern"), "saveRideButton");
  page.bottom->addWidget(save);
  QPushButton* cancel = named(new QPushButton(QStringLiteral("Abbrechen")), "cancelRideButton");
  page.bottom->addWidget(cancel);

  // The distance is read with 0 decimals. The ride's Sum fills both slots of the pair, and only
  // rideSum is passed on to the panel.
  attachSummary(f, {{b.DistanceWithCar, 0}, b.PublicTransit, b.FoodExpenses}, [f] {
    core::Numeric sum = f->b.data().Sum();
    return std::pair{sum, sum};
  }, ObservableText::Make(), f->rideSum);
  attachWandRule(f, wand, {b.Place}, [f] { return f->venueReady(); });
  // Guards the callback in case the notice is destroyed before the binder fires.
  QPointer<QWidget> noticeRef(notice);
  recomputeBinder(f, [f, noticeRef] {
    if (noticeRef) noticeRef->setVisible(getNumericFromBinding(f->b.FoodExpenses, 2, "€").Value > 0);
  }, std::vector<BoundText>{b.FoodExpenses});
  // Reruns formCheck on each change of the five texts and shows its message in the hint. The step
  // opens the travel section once travelSectionReady holds.
  attachGating(f, {b.Date, b.Place, b.DistanceWithCar, b.PublicTransit, b.FoodExpenses}, [f] { return formCheck(*f); },
               save, f->hint, invoiceSectionStep(section, [f] { return travelSectionReady(*f); }));

  QObject::connect(save, &QPushButton::clicked, f, [f] { f->save(); });
  QObject::connect(cancel, &QPushButton::clicked, f, [f] { f->cancel(); });

  showClaimPage(window, page);
}

}  // namespace screens
