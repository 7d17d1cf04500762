/*
 * Builds the speaker claim's form for its single event and the dialog that saves that claim.
 * eventBinding turns the event into observable texts and back. SpeakerForm, parented to the page
 * root, keeps the claim, those texts, the distance tracker, and the net, total and hint texts of
 * the bottom bar. The invoice section opens once name, date, place and number pass. The create
 * button follows liveCheck, and its click runs engagementFlow through runCreateFlow.
 */
#include "screens/claims/speaker_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "kurvato/kurvato.h"
#include "screens/claims/claim_form.h"
#include "screens/claims/travel.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {

// The brace list must follow the struct's field order. Dates go through DateText here and
// DateFromText in data, unlike the ride form's DateFormat and parseGermanDate.
eventBinding eventBinding::binding(const claims::Event& e) {
  auto text = [](std::string s) { return ObservableText::Make(std::move(s)); };
  return {text(e.Name),          text(e.Number),          text(claims::DateText(e.Date)),
          text(e.Place),         text(e.Fee.Format()),    text(e.DistanceWithCar.Format()),
          text(e.PublicTransit.Format()), text(e.OtherExpenses.Format()), text(e.Remarks)};
}

// DistanceManual is not set here; the create flow gets it through the tracker lambda.
claims::Event eventBinding::data() const {
  claims::Event e;
  e.Name = Name->Get();
  e.Number = Number->Get();
  e.Date = claims::DateFromText(Date->Get());
  e.Place = Place->Get();
  e.Fee = getNumericFromBinding(Fee, 2, "€");
  e.DistanceWithCar = getNumericFromBinding(DistanceWithCar, 0, "km");
  e.PublicTransit = getNumericFromBinding(PublicTransit, 2, "€");
  e.OtherExpenses = getNumericFromBinding(OtherExpenses, 2, "€");
  e.Remarks = Remarks->Get();
  return e;
}

namespace {

struct SpeakerForm : QObject {
  claims::SpeakerAccounting claim;
  eventBinding b;
  std::shared_ptr<claims::kmAutofillTracker> tracker = std::make_shared<claims::kmAutofillTracker>();
  BoundText net = ObservableText::Make(), total = ObservableText::Make(), hint = ObservableText::Make();
};

// An empty number is accepted; anything else must pass ValidKurvatoNumber.
bool kurvatoNumberOK(const std::string& number) { return number.empty() || kurvato::ValidKurvatoNumber(number); }

// The first failing message of the form, or "".
std::string liveCheck(const SpeakerForm& f) {
  const eventBinding& b = f.b;
  if (core::TrimSpace(b.Name->Get()).empty()) return "Bitte geben Sie den Namen der Veranstaltung an.";
  if (core::TrimSpace(b.Date->Get()).empty()) return "Bitte geben Sie das Veranstaltungsdatum an.";
  auto date = core::parseGermanDate(b.Date->Get());
  if (!date) return "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).";
  if (auto err = core::accountingDateRangeError(*date)) return err->message();
  if (!kurvatoNumberOK(b.Number->Get())) return "Die Kurvato-Nummer ist ungültig (z. B. ABC1 oder ABC1234).";
  if (core::TrimSpace(b.Place->Get()).empty()) return "Bitte geben Sie den Veranstaltungsort an.";
  // After the field checks comes the event's own validation, then the user's speaker data, so a
  // complete form can still be blocked by missing profile data.
  if (std::string m = b.data().validationError(); !m.empty()) return m;
  return f.claim.User.speakerValidationError();
}

// Covers the same first checks as liveCheck, without the event validation and the user data, so
// the invoice section can open before fees are entered.
bool invoiceSectionReady(const eventBinding& b) {
  if (core::TrimSpace(b.Name->Get()).empty() || core::TrimSpace(b.Place->Get()).empty()) return false;
  auto date = core::parseGermanDate(b.Date->Get());
  return date && !core::accountingDateRangeError(*date) && kurvatoNumberOK(b.Number->Get());
}

}  // namespace

void showSpeakerScreen(QMainWindow* window, claims::SpeakerAccounting claim) {
  ClaimPage page = newClaimPage("Kostenzusammenstellung");
  auto* f = new SpeakerForm;
  f->setParent(page.root);
  f->claim = std::move(claim);
  f->b = eventBinding::binding(f->claim.Event);
  // Seeded from the stored event, so a distance typed by hand earlier stays marked manual.
  f->tracker->seed(f->claim.Event.DistanceWithCar.Value, f->claim.Event.DistanceManual);
  const eventBinding& b = f->b;

  QLineEdit* number = named(bindedEntryWithPlaceholder("Kurvato-Nummer", b.Number, false), "eventNumber");
  // Returning nullopt means no error. This gives per-entry feedback, separate from the hint that
  // liveCheck drives.
  setEntryValidator(number, [](const std::string& text) -> core::Status {
    if (kurvatoNumberOK(text)) return std::nullopt;
    return core::Error("Bitte geben Sie eine gültige Kurvato-Nummer ein, z. B. ABC1 oder ABC1234.");
  });
  QLineEdit* place = named(bindedEntryWithPlaceholder("Veranstaltungsort", b.Place, true), "eventPlace");
  page.card->addWidget(formSection(
      "Veranstaltungsdaten",
      {newFormLabel("Name"), named(bindedEntryWithPlaceholder("z. B. Titel der Veranstaltung", b.Name, true), "eventName"),
       newFormLabel("Kurvato-Nummer"), number, newFormLabel("Datum"), dateEntryWithHint(window, b.Date),
       newFormLabel("Veranstaltungsort"), place}));

  // The invoice section: fee, travel, other expenses, remarks.
  auto* section = new QWidget;
  section->setObjectName(QStringLiteral("invoiceSection"));
  auto* s = new QVBoxLayout(section);
  s->setContentsMargins(0, 0, 0, 0);
  s->setSpacing(themeSize("padding"));
  s->addWidget(claimSeparator());
  s->addWidget(formSection("Rechnungsdaten", {newFormLabel("Honorar"), euroField("Honorar", b.Fee)}));
  s->addWidget(vSpacer(8));
  s->addWidget(subtitleLabel("Anreise"));

  QPushButton* wand = wandButton();
  QLineEdit* km = numericBindedEntryWithPlaceholder("Entfernung", b.DistanceWithCar, false);
  QWidget* carRow = named(formRow({newFormLabel("Fahrtstrecke"), km, new QLabel(QStringLiteral("km")), wand}), "carRow");
  QWidget* transitRow = named(formRow({newFormLabel("Auslagen"), euroField("Kosten ÖPNV", b.PublicTransit)}), "transitRow");
  // A single leg from the user's full address to the normalized place, unlike the ride form's
  // school and home legs.
  auto lookup = [window, f] {
    lookupDistance(window, f->claim.User.FullAddress(), core::normalizedInput(f->b.Place->Get()), f->b.DistanceWithCar,
                   f->tracker);
  };
  // At least 4 characters after normalization before the wand or the radio may start a lookup.
  auto placeReady = [f] { return core::hasMinNormalizedLength(f->b.Place->Get(), 4); };
  QObject::connect(wand, &QPushButton::clicked, f, lookup);
  attachWandRule(f, wand, {b.Place}, placeReady);
  s->addWidget(travelRadio(b.DistanceWithCar, b.PublicTransit, carRow, transitRow, placeReady, lookup));
  s->addWidget(carRow);
  s->addWidget(transitRow);
  s->addWidget(vSpacer(8));
  QWidget* other = euroField("Betrag", b.OtherExpenses);
  QWidget* otherPair = formRow({newFormLabel("Betrag"), other});
  // The box opens checked only when an amount above zero is stored. Unchecking resets the amount
  // to zero so it no longer adds to the sum.
  s->addWidget(named(optionalEntry("Sonstige Auslagen", otherPair, getNumericFromBinding(b.OtherExpenses, 2, "€").Value > 0,
                                   [f](bool on) {
                                     if (!on) f->b.OtherExpenses->Set(core::commaSeperatedNumber(2, 0));
                                   }),
                     "otherExpenses"));
  s->addWidget(vSpacer(12));
  s->addWidget(remarksField(b.Remarks));
  s->addWidget(vSpacer(12));
  page.card->addWidget(section);

  // Bottom bar.
  QPushButton* create = addClaimBottomBar(page, window, f->claim.User, f->net, f->total, f->hint, "Kostenzusammenstellung erstellen");

  // The distance is read with 0 decimals. A temporary claim with an empty third member supplies
  // Sum as net and Total as total.
  attachSummary(f, {b.Fee, {b.DistanceWithCar, 0}, b.PublicTransit, b.OtherExpenses}, [f] {
    claims::SpeakerAccounting c{f->claim.User, f->b.data(), {}};
    return std::pair{c.Sum(), c.Total()};
  }, f->net, f->total);
  // Remarks are not among the watched texts, so editing them does not rerun the check.
  attachGating(f, {b.Name, b.Number, b.Date, b.Place, b.Fee, b.DistanceWithCar, b.PublicTransit, b.OtherExpenses},
               [f] { return liveCheck(*f); }, create, f->hint,
               invoiceSectionStep(section, [f] { return invoiceSectionReady(f->b); }));

  QObject::connect(create, &QPushButton::clicked, f, [window, f] {
    // The flow receives the claim's Event member, the user check and the tracker test, so a km
    // value changed after a lookup is reported as manual.
    runCreateFlow(window, engagementFlow(window, f, &claims::SpeakerAccounting::Event,
                                         &core::UserData::speakerValidationError,
                                         [f](double km) { return f->tracker->isManual(km); }));
  });

  showClaimPage(window, page);
}

// Builds the document from the given claim and hands it to the shared save dialog. pdfAndXML is
// passed on unchanged.
void saveDialog(QMainWindow* window, bool pdfAndXML, const claims::SpeakerAccounting& claim) {
  runSaveDialog(window, pdfAndXML, claim.SaveDocument());
}

}  // namespace screens
