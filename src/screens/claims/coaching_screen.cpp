/*
 * Builds the coaching claim form from the shared claim-form parts. coachingServiceBinding turns
 * the service record into one observable text per field and back again, so the widgets edit only
 * texts and each recomputation reads a fresh record through data(). showCoachingScreen creates a
 * CoachingForm, parented to the page root, which holds the working claim, its bindings, the
 * kilometre autofill tracker and the summary and hint texts. The summary, the gating and the
 * invoice section step all recompute from the bindings, and the create button hands the form to
 * runCreateFlow through engagementFlow.
 */
#include "screens/claims/coaching_screen.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <memory>

#include "addons/school_entry.h"
#include "screens/claims/claim_form.h"
#include "screens/claims/travel.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {

// Dates go in through DateText and numbers through Format, so data() reads back the form that
// binding wrote.
coachingServiceBinding coachingServiceBinding::binding(const claims::CoachingService& s) {
  auto text = [](std::string v) { return ObservableText::Make(std::move(v)); };
  return {text(s.InvoiceNumber),
          text(s.Number),
          text(s.Type),
          text(s.Setting),
          text(s.Client),
          text(claims::DateText(s.Date)),
          text(s.SchoolName),
          text(s.SchoolCity),
          text(s.SchoolZip),
          text(s.Duration.Format()),
          text(s.DistanceWithCar.Format()),
          text(s.PublicTransit.Format()),
          text(s.Remarks)};
}

// Each number is parsed to the decimals the claim reads: minutes and kilometres whole, public
// transit to the cent, matching the decimals the summary uses.
claims::CoachingService coachingServiceBinding::data() const {
  claims::CoachingService s;
  s.InvoiceNumber = InvoiceNumber->Get();
  s.Number = Number->Get();
  s.Type = Type->Get();
  s.Setting = Setting->Get();
  s.Client = Client->Get();
  s.Date = claims::DateFromText(Date->Get());
  s.SchoolName = SchoolName->Get();
  s.SchoolCity = SchoolCity->Get();
  s.SchoolZip = SchoolZip->Get();
  s.Duration = getNumericFromBinding(Duration, 0, "min.");
  s.DistanceWithCar = getNumericFromBinding(DistanceWithCar, 0, "km");
  s.PublicTransit = getNumericFromBinding(PublicTransit, 2, "€");
  s.Remarks = Remarks->Get();
  return s;
}

namespace {

// A QObject, so it can own the connections and be deleted with the page. claim.Service changes
// only in the create step; until then the texts in b are the live state.
struct CoachingForm : QObject {
  claims::CoachingAccounting claim;
  coachingServiceBinding b;
  // Shared, because the distance lookup and the store step both use it.
  std::shared_ptr<claims::kmAutofillTracker> tracker = std::make_shared<claims::kmAutofillTracker>();
  BoundText net = ObservableText::Make(), total = ObservableText::Make(), hint = ObservableText::Make();
};

// Text made only of whitespace counts as blank.
bool blank(const BoundText& t) { return core::TrimSpace(t->Get()).empty(); }

// The first failing message of the form, or "".
std::string liveCheck(const CoachingForm& f) {
  const coachingServiceBinding& b = f.b;
  if (blank(b.Date)) return "Bitte geben Sie das Veranstaltungsdatum an.";
  auto date = core::parseGermanDate(b.Date->Get());
  if (!date) return "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).";
  if (auto err = core::accountingDateRangeError(*date)) return err->message();
  if (std::string m = b.data().validationError(); !m.empty()) return m;
  return f.claim.User.coachingValidationError();
}

// The assignment is described well enough to bill it.
bool invoiceSectionReady(const coachingServiceBinding& b) {
  // The seven descriptive fields must be filled and the date must parse and lie in range; duration
  // and travel belong to the section this opens, so they are not required here.
  for (const BoundText& t : {b.Number, b.Type, b.Setting, b.Client, b.SchoolName, b.SchoolZip, b.SchoolCity})
    if (blank(t)) return false;
  auto date = core::parseGermanDate(b.Date->Get());
  return date && !core::accountingDateRangeError(*date);
}

// A select with a placeholder; choosing writes the option into value. The stored text picks
// the option it names, else none.
QComboBox* select(const char* name, const std::vector<std::string>& options, const std::string& placeholder,
                  BoundText value) {
  auto* box = named(new QComboBox, name);
  // The placeholder shows while no option is chosen (index -1).
  box->setPlaceholderText(qs(placeholder));
  // As tall as the entries around it, so the rows of the section line up.
  QLineEdit probe;
  box->setMinimumHeight(probe.sizeHint().height());
  // Stays -1 when the stored text names no option, for example an empty text, so the placeholder
  // shows; with duplicate options the last match wins.
  int current = -1;
  for (std::size_t i = 0; i < options.size(); ++i) {
    box->addItem(qs(options[i]));
    if (options[i] == value->Get()) current = int(i);
  }
  box->setCurrentIndex(current);
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [box, value](int i) {
    // A cleared selection (index -1) writes nothing, so the value keeps its text.
    if (i >= 0) value->Set(ss(box->itemText(i)));
  });
  return box;
}

// A field with its unit on the right.
QWidget* withUnit(QWidget* field, const char* unit, QWidget* extra = nullptr) {
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(themeSize("padding"));
  // The field takes the free width; the unit and the extra widget keep their natural width.
  h->addWidget(field, 1);
  auto* u = named(new QLabel(QString::fromUtf8(unit)), "unit");
  h->addWidget(u);
  if (extra) h->addWidget(extra);
  return w;
}

// One label and field pair in a padded two-column form.
QWidget* paddedPair(const char* name, const std::string& label, QWidget* field) {
  auto* w = named(new QWidget, name);
  auto* form = new QFormLayout(w);
  // Horizontal padding on both sides, none above or below.
  form->setContentsMargins(themeSize("padding"), 0, themeSize("padding"), 0);
  form->setHorizontalSpacing(themeSize("innerPadding"));
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  form->addRow(newFormLabel(label), field);
  return w;
}

}  // namespace

void showCoachingScreen(QMainWindow* window, claims::CoachingAccounting claim) {
  ClaimPage page = newClaimPage("Honorarabrechnung");
  // Parented to the page root, so the form and its connections go when the page is deleted.
  auto* f = new CoachingForm;
  f->setParent(page.root);
  f->claim = std::move(claim);
  // Bound after the move, from the claim the form now owns.
  f->b = coachingServiceBinding::binding(f->claim.Service);
  // Seeded with the stored distance and its manual flag, so a value from an earlier session is
  // judged as it was then.
  f->tracker->seed(f->claim.Service.DistanceWithCar.Value, f->claim.Service.DistanceManual);
  const coachingServiceBinding& b = f->b;

  // Duration and kilometres are read whole, and public transit to the cent by default. Each run
  // builds a fresh claim from the profile and the current texts, so the summary never reads a
  // stale claim.Service.
  attachSummary(f, {{b.Duration, 0}, {b.DistanceWithCar, 0}, b.PublicTransit}, [f] {
    claims::CoachingAccounting c{f->claim.User, f->b.data()};
    return std::pair{c.Sum(), c.Total()};
  }, f->net, f->total);

  // School, postcode and town: typed or completed from the school database.
  QLineEdit* school = schoolEntry(b.SchoolName, b.SchoolZip, b.SchoolCity);
  QLineEdit* zip = bindedEntryWithPlaceholder("PLZ", b.SchoolZip, false);
  QLineEdit* city = bindedEntryWithPlaceholder("Ort", b.SchoolCity, false);
  QPushButton* wand = wandButton();
  // The route runs from the user's full address to the school as typed; the distance binding and
  // the tracker are handed to lookupDistance.
  auto lookup = [window, f] {
    lookupDistance(window, f->claim.User.FullAddress(),
                   core::routeDestination({f->b.SchoolName->Get(), f->b.SchoolZip->Get(), f->b.SchoolCity->Get()}),
                   f->b.DistanceWithCar, f->tracker);
  };
  // The town needs at least 4 and the postcode at least 5 by hasMinNormalizedLength's measure.
  auto destinationReady = [f] {
    return core::hasMinNormalizedLength(f->b.SchoolCity->Get(), 4) &&
           core::hasMinNormalizedLength(f->b.SchoolZip->Get(), 5);
  };
  QObject::connect(wand, &QPushButton::clicked, f, lookup);
  // Only the postcode and the town re-evaluate the wand's rule; the school name does not.
  attachWandRule(f, wand, {b.SchoolZip, b.SchoolCity}, destinationReady);

  page.card->addWidget(formSection(
      "Veranstaltungsdaten",
      {newFormLabel("Auftragsnummer"), bindedEntryWithPlaceholder("Auftragsnummer", b.Number, true),
       newFormLabel("Art"), select("coachingType", claims::kCoachingTypes, "Art der Veranstaltung", b.Type),
       newFormLabel("Format"), select("coachingSetting", claims::kCoachingSettings, "Format der Veranstaltung", b.Setting),
       newFormLabel("Zielgruppe"),
       select("coachingClient", claims::kCoachingClients, "Zielgruppe der Veranstaltung", b.Client),
       newFormLabel("Datum"), dateEntryWithHint(window, b.Date), newFormLabel("Schule"), school, newFormLabel("PLZ"),
       zip, newFormLabel("Ort"), city}));

  // The invoice section: invoice number, duration, travel, remarks.
  auto* section = named(new QWidget, "invoiceSection");
  auto* s = new QVBoxLayout(section);
  s->setContentsMargins(0, 0, 0, 0);
  s->setSpacing(themeSize("padding"));
  s->addWidget(claimSeparator());
  s->addWidget(formSection(
      "Rechnungsdaten",
      {newFormLabel("Rechnungs-Nummer"), named(bindedEntryWithPlaceholder("optional", b.InvoiceNumber, false), "invoiceNumber"),
       newFormLabel("Dauer des Einsatzes"),
       withUnit(numericBindedEntryWithPlaceholder("Dauer", b.Duration, true), "min.")}));
  s->addWidget(vSpacer(8));
  s->addWidget(subtitleLabel("Anreise"));
  QWidget* carRow = paddedPair(
      "carRow", "Fahrtstrecke", withUnit(numericBindedEntryWithPlaceholder("Entfernung", b.DistanceWithCar, false), "km", wand));
  QWidget* transitRow = paddedPair("transitRow", "Auslagen", euroField("Kosten ÖPNV", b.PublicTransit));
  // The travel choice gets both rows and the same readiness test and lookup as the wand.
  s->addWidget(travelRadio(b.DistanceWithCar, b.PublicTransit, carRow, transitRow, destinationReady, lookup));
  s->addWidget(carRow);
  s->addWidget(transitRow);
  s->addWidget(vSpacer(12));
  s->addWidget(remarksField(b.Remarks));
  s->addWidget(vSpacer(12));
  page.card->addWidget(section);

  // Bottom bar.
  QPushButton* create = addClaimBottomBar(page, window, f->claim.User, f->net, f->total, f->hint, "Honorarabrechnung erstellen");

  // The invoice number and the remarks are not triggers, so typing in them does not rerun the
  // check or the section step.
  attachGating(f,
               {b.Number, b.Type, b.Setting, b.Client, b.Date, b.SchoolName, b.SchoolZip, b.SchoolCity, b.Duration,
                b.DistanceWithCar, b.PublicTransit},
               [f] { return liveCheck(*f); }, create, f->hint,
               invoiceSectionStep(section, [f] { return invoiceSectionReady(f->b); }));

  QObject::connect(create, &QPushButton::clicked, f, [window, f] {
    // The flow is built anew on each click, so its record is a snapshot of b.data() taken at that
    // moment.
    runCreateFlow(window, engagementFlow(window, f, &claims::CoachingAccounting::Service,
                                         &core::UserData::coachingValidationError,
                                         [f](double km) { return f->tracker->isManual(km); }));
  });

  // Runs last, so the labels of both sections are aligned and the focus lands in the first entry.
  showClaimPage(window, page);
}

void saveDialog(QMainWindow* window, bool pdfAndXML, const claims::CoachingAccounting& claim) {
  // SaveDocument is built from the claim handed in, and the document goes to runSaveDialog by
  // value.
  runSaveDialog(window, pdfAndXML, claim.SaveDocument());
}

}  // namespace screens
