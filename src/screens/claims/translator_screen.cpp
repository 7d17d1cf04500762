/*
 * Builds and runs the interpreter's fee claim page. The service's fields live as observable texts
 * in translatorServiceBinding. A TranslatorForm parented to the page holds these texts together
 * with the claim, the kilometre tracker, the travel stage and the widgets whose visibility follows
 * that stage. The page starts undecided unless the stored claim already holds travel values: the
 * wand lookup or the no-travel button must set the stage, which reveals the details, the sums and
 * the create button. Recompute binders keep the sums, the cap hint and the liveCheck message
 * current. Create runs the shared create flow, with an extra check that the letter file still
 * exists.
 */
#include "screens/claims/translator_screen.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>
#include <system_error>

#include "addons/school_entry.h"
#include "core/registries.h"
#include "screens/claims/claim_form.h"
#include "screens/claims/travel.h"
#include "screens/delivery/delivery.h"
#include "screens/widgets/panels.h"
#include "screens/widgets/route_lookup.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {

// Turns each service value into its display text: numbers through their own Format(), the date
// through DateText. An empty travel mode is bound as "car".
translatorServiceBinding translatorServiceBinding::binding(const claims::TranslatorService& s) {
  auto text = [](std::string v) { return ObservableText::Make(std::move(v)); };
  return {text(s.InvoiceNumber),
          text(claims::DateText(s.Date)),
          text(s.SchoolName),
          text(s.SchoolCity),
          text(s.SchoolZip),
          text(s.Duration.Format()),
          text(s.TransitDuration.Format()),
          text(s.DistanceWithCar.Format()),
          text(s.PublicTransit.Format()),
          text(s.TravelMode.empty() ? "car" : s.TravelMode),
          text(s.Remarks),
          text(s.ConfirmationLetterPath)};
}

// Parses the texts back into a service, the reverse of binding. Each number is read with the
// decimals and unit its field shows: 0 for minutes and kilometres, 2 for the fare. s starts
// default-constructed, so DistanceManual and any other member not bound here keeps its default;
// the create flow gets the tracker's isManual instead.
claims::TranslatorService translatorServiceBinding::data() const {
  claims::TranslatorService s;
  s.InvoiceNumber = InvoiceNumber->Get();
  s.Date = claims::DateFromText(Date->Get());
  s.SchoolName = SchoolName->Get();
  s.SchoolCity = SchoolCity->Get();
  s.SchoolZip = SchoolZip->Get();
  s.Duration = getNumericFromBinding(Duration, 0, "min.");
  s.TransitDuration = getNumericFromBinding(TransitDuration, 0, "min.");
  s.DistanceWithCar = getNumericFromBinding(DistanceWithCar, 0, "km");
  s.PublicTransit = getNumericFromBinding(PublicTransit, 2, "€");
  // An empty mode becomes "car" here, as it does in binding, so both directions agree.
  s.TravelMode = TravelMode->Get().empty() ? "car" : TravelMode->Get();
  s.Remarks = Remarks->Get();
  s.ConfirmationLetterPath = ConfirmationLetterPath->Get();
  return s;
}

namespace {

const char* const kLetterNotice =
    "Wichtig: Das Bestätigungsschreiben der Schule muss der Abrechnung zwingend beigelegt werden. Bitte wählen Sie "
    "die Datei hier aus – sie wird der E-Mail als Anhang beigefügt.";
const char* const kTravelHint =
    "Bitte zuerst die Schule auswählen. Klicken Sie anschließend auf den Zauberstab, um Fahrtstrecke und Fahrzeit "
    "automatisch zu ermitteln, oder wählen Sie \"Beratung ohne Anreise (Telefon/Video)\" – danach erscheinen die "
    "übrigen Felder.";
const char* const kLookupFailed =
    "Die automatische Ermittlung ist fehlgeschlagen (z. B. keine Internetverbindung oder Dienst nicht erreichbar). "
    "Bitte tragen Sie Fahrtstrecke und Fahrzeit manuell ein. Manuell erfasste Kilometer werden auf der Rechnung mit "
    "\"*\" gekennzeichnet.";
// kCapHint sits under the live sums while the edited service is capped; kCapNotice is shown after
// creating when the stored service is capped.
const char* const kCapHint = "Hinweis: Dienstdauer und Fahrzeit werden zusammen auf 3 Std. gedeckelt.";
const char* const kCapNotice =
    "Die Dauer des Einsatzes und die Fahrzeit dürfen zusammen höchstens 3 Stunden betragen. Die Abrechnung wurde "
    "entsprechend gedeckelt.";
const char* const kLetterMissing =
    "Das ausgewählte Bestätigungsschreiben wurde nicht gefunden. Bitte wählen Sie die Datei erneut aus.";

// A file name that gives way with an ellipsis in its middle instead of widening the card, so its
// beginning and its extension stay readable.
class ElidingLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // The minimum width is only room for three ellipsis characters, so layouts may shrink the label
  // far below its text. The height stays QLabel's own.
  QSize minimumSizeHint() const override {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, QLabel::minimumSizeHint().height()};
  }

 protected:
  // Draws the text itself instead of using QLabel's painting. elidedText cuts the middle to the
  // current contents width, so a long name such as "Bestaetigung_der_Schule_Mai.pdf" keeps its
  // start and ".pdf".
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QRect r = contentsRect();
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width()));
  }
};

// The choice of the open panel goes into path; a cancel or a failing panel changes nothing.
void pickLetter(QWidget* from, const BoundText& path) {
  PanelRequest request;
  // The panel's parent is the top-level window of from, or none when from is null.
  request.parent = from ? from->window() : nullptr;
  request.title = "Bestätigungsschreiben auswählen";
  request.filterName = "Bilder und PDF";
  request.extensions = {"png", "jpg", "jpeg", "heic", "pdf"};
  auto chosen = askOpenPanel(request);
  // The result and the value inside it must both be present before the path is set. Setting it
  // notifies every observer of the path.
  if (chosen && *chosen) path->Set(**chosen);
}

// The state of one opened form; lives as long as its page.
struct TranslatorForm : QObject {
  // The claim as opened. current() combines claim.User with the edited texts in b, while
  // claim.Service keeps the opened values until the create flow stores the service.
  claims::TranslatorAccounting claim;
  translatorServiceBinding b;
  // Tells autofilled kilometres from typed ones; typed ones are marked "*" on the invoice. It is
  // seeded from the stored claim and updated by each successful lookup.
  claims::kmAutofillTracker tracker;
  // "" while travel is undecided, then "travel" or "none"; part of the live check.
  BoundText stage = ObservableText::Make();
  // net and total receive the summary's sums, capHint holds kCapHint or "", and hint receives
  // liveCheck's message.
  BoundText net = ObservableText::Make(), total = ObservableText::Make(), capHint = ObservableText::Make(),
            hint = ObservableText::Make();

  // These widgets are set once in showTranslatorScreen, before any method below can run; the
  // methods dereference them without checks.
  QPushButton* noTravel = nullptr;
  QWidget *travelHint = nullptr, *wand = nullptr, *details = nullptr, *travelBlock = nullptr,
          *summary = nullptr, *create = nullptr, *unlock = nullptr;
  // The two entries that a lookup fills and locks.
  lockableEntry *minutes = nullptr, *km = nullptr;

  // The unlock button shows only while the looked-up values are locked; its size policy keeps its
  // space when hidden.
  void setLocked(bool locked) {
    minutes->setLocked(locked);
    km->setLocked(locked);
    unlock->setVisible(locked);
  }
  // Used when travel is decided by a lookup or by stored values: the travel block opens and stage
  // becomes "travel". The wand stays visible, so the journey can be looked up again.
  void reveal() {
    travelHint->setVisible(false);
    noTravel->setVisible(false);
    travelBlock->setVisible(true);
    details->setVisible(true);
    summary->setVisible(true);
    create->setVisible(true);
    stage->Set("travel");
  }
  // For a consultation without travel: the three travel amounts become 0 in their display formats,
  // so the sums drop them. The wand and travel block are hidden, and stage "none" passes
  // liveCheck's travel step. TravelMode is left unchanged.
  void withoutTravel() {
    b.DistanceWithCar->Set(core::commaSeperatedNumber(0, 0));
    b.TransitDuration->Set(core::commaSeperatedNumber(0, 0));
    b.PublicTransit->Set(core::commaSeperatedNumber(2, 0));
    travelHint->setVisible(false);
    wand->setVisible(false);
    noTravel->setVisible(false);
    travelBlock->setVisible(false);
    details->setVisible(true);
    summary->setVisible(true);
    create->setVisible(true);
    stage->Set("none");
  }
  // The edited claim, with the service parsed from the current texts; the sums and the cap hint
  // are computed from it.
  claims::TranslatorAccounting current() const { return {claim.User, b.data()}; }
};

// The first failing message of the form, or "".
std::string liveCheck(const TranslatorForm& f) {
  const translatorServiceBinding& b = f.b;
  auto blank = [](const BoundText& t) { return core::TrimSpace(t->Get()).empty(); };
  if (blank(b.ConfirmationLetterPath)) return "Bitte wählen Sie das Bestätigungsschreiben der Schule als Datei aus.";
  if (blank(b.Date)) return "Bitte geben Sie das Datum des Einsatzes an.";
  auto date = core::parseGermanDate(b.Date->Get());
  if (!date) return "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).";
  // A date that parses can still lie outside the accepted accounting range; that error's own
  // message is shown.
  if (auto err = core::accountingDateRangeError(*date)) return err->message();
  if (blank(b.SchoolName)) return "Bitte geben Sie den Namen der Schule an.";
  if (blank(b.SchoolZip)) return "Bitte geben Sie die PLZ der Schule an.";
  if (blank(b.SchoolCity)) return "Bitte geben Sie den Ort der Schule an.";
  // An empty stage means neither the wand lookup nor the no-travel button has decided the journey
  // yet.
  if (f.stage->Get().empty())
    return "Bitte ermitteln Sie die Anreise über den Zauberstab oder wählen Sie \"Beratung ohne Anreise "
           "(Telefon/Video)\".";
  // Runs the parsed service's own rules, then the user's translator data check, whose result is
  // returned as it is.
  if (std::string m = b.data().validationError(); !m.empty()) return m;
  return f.claim.User.translatorValidationError();
}

// Looks the journey up: kilometres and travel minutes of the round trip, both locked afterwards.
// A failure unlocks them for typing.
void lookupJourney(QMainWindow* window, TranslatorForm* f) {
  // The destination is built from school name, ZIP and city; an empty result ends here without a
  // lookup.
  std::string destination =
      core::routeDestination({f->b.SchoolName->Get(), f->b.SchoolZip->Get(), f->b.SchoolCity->Get()});
  if (destination.empty()) return claimError(window, "Route konnte nicht ermittelt werden.");
  // The form can be destroyed with its page while the lookup runs. The QPointer is then null and
  // the callback returns without touching the form.
  QPointer<TranslatorForm> form(f);
  // One pair, from the user's full address to the school, so the outcome vector is read at index 0
  // only.
  lookupRoutes(window, {{f->claim.User.FullAddress(), destination}}, [window, form](std::vector<RouteOutcome> out) {
    if (!form) return;
    // On failure both fields are unlocked and the form is revealed anyway, so the interpreter can
    // type the values; stage still becomes "travel".
    if (!out[0]) {
      form->setLocked(false);
      form->reveal();
      return lookupFailedDialog(window, kLookupFailed);
    }
    // Both values are written before locking. The minutes are set as whole round-trip minutes, and
    // the kilometres go through applyRoundTrip, so the tracker records them as autofilled.
    form->b.TransitDuration->Set(roundTripMinutesText(*out[0]));
    applyRoundTrip(*out[0], form->b.DistanceWithCar, form->tracker);
    form->setLocked(true);
    form->reveal();
  });
}

// Widens the unit label inside a field to the widest unit, "min.".
void alignUnit(QWidget* field) {
  // Finds the child named "unit", so it serves both withUnit's rows and fields built elsewhere,
  // such as the fare row. Without such a child nothing changes. The extra 4 pixels give room
  // beside "min.".
  if (auto* u = field->findChild<QLabel*>(QStringLiteral("unit")))
    u->setMinimumWidth(QFontMetrics(u->font()).horizontalAdvance(QStringLiteral("min.")) + 4);
}

// A field with its unit on the right; every unit label as wide as the widest, so the entries end
// on one line.
QWidget* withUnit(QWidget* field, const char* unit) {
  // The field takes all spare width (stretch 1), while the unit label keeps at least the width of
  // "min.".
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(themeSize("padding"));
  row->addWidget(field, 1);
  auto* u = named(new QLabel(QString::fromUtf8(unit)), "unit");
  row->addWidget(u);
  alignUnit(w);
  return w;
}

// The travel-mode options in the order of the modes. No option is required: clicking the marked
// one again clears it, which counts as the car.
QWidget* travelModeRadio(TranslatorForm* f, QFormLayout* rows, QWidget* kmRow, QWidget* fareRow) {
  auto* w = named(new QWidget, "travelModeRadio");
  auto* box = new QVBoxLayout(w);
  box->setContentsMargins(themeSize("padding"), 0, themeSize("padding"), 0);
  // The group is non-exclusive and each button has auto-exclusivity off, so clicking the checked
  // option can uncheck it. Only one option stays checked because the click handler unchecks the
  // others.
  auto* group = new QButtonGroup(w);
  group->setExclusive(false);
  const auto& labels = core::registries().travelModeLabels;
  // One option per key of core::travelModes. The label comes from the registry, or is the key
  // itself when no label exists. The object name always uses the key.
  for (const std::string& key : core::travelModes) {
    auto it = labels.find(key);
    auto* option = new QRadioButton(qs(it == labels.end() ? key : it->second), w);
    option->setObjectName(qs("travelMode:" + key));
    option->setAutoExclusive(false);
    group->addButton(option);
    box->addWidget(option);
  }
  // Maps the clicked label back to its mode key and stores it. The km row shows for every mode
  // except "transit", and the fare row only for "transit".
  auto step = [f, rows, kmRow, fareRow](const std::string& label) {
    std::string key = claims::travelModeFromLabel(label);
    f->b.TravelMode->Set(key);
    rows->setRowVisible(kmRow, key != "transit");
    rows->setRowVisible(fareRow, key == "transit");
  };
  // buttonClicked arrives after the button's state has changed. An option that is now unchecked
  // was the marked one, so the mode is cleared. A newly checked option unchecks all others and
  // stores its mode.
  QObject::connect(group, &QButtonGroup::buttonClicked, w, [group, step](QAbstractButton* clicked) {
    if (!clicked->isChecked()) return step("");
    for (QAbstractButton* other : group->buttons())
      if (other != clicked) other->setChecked(false);
    step(ss(clicked->text()));
  });
  // The stored mode is marked at once, which sets the rows.
  std::string label;
  // When the stored mode has no registry label, label stays empty, no option is marked, and
  // step("") still sets the rows.
  if (auto it = core::registries().travelModeLabels.find(f->b.TravelMode->Get());
      it != core::registries().travelModeLabels.end())
    label = it->second;
  for (QAbstractButton* option : group->buttons())
    if (ss(option->text()) == label) option->setChecked(true);
  step(label);
  return w;
}

}  // namespace

// Shows one of two states of the path: the select button alone while the path is blank, or the
// file name with change and remove once a file is chosen. The buttons only write path; the binder
// redraws the row from it.
QWidget* confirmationLetterRow(BoundText path) {
  auto* w = named(new QWidget, "letterRow");
  auto* box = new QVBoxLayout(w);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(themeSize("padding"));

  auto* line = new QHBoxLayout;
  line->setSpacing(themeSize("padding"));
  line->addWidget(new QLabel(QStringLiteral("Bestätigungsschreiben")));
  auto* name = named(new ElidingLabel, "letterFileName");
  name->setTextFormat(Qt::PlainText);
  // The Ignored horizontal policy means the name's width never widens the row; the label takes the
  // space the layout gives it and elides.
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  line->addWidget(name, 1);
  auto* change = named(new QPushButton(themeIcon("folderOpen"), QStringLiteral("Ändern")), "letterChangeButton");
  auto* remove = named(new QPushButton(themeIcon("cancel"), QStringLiteral("Entfernen")), "letterRemoveButton");
  line->addWidget(change);
  line->addWidget(remove);
  box->addLayout(line);

  QPushButton* select = named(highImportanceButton("Bestätigungsschreiben auswählen …"), "letterSelectButton");
  select->setIcon(themeIconIn("folderOpen", "foregroundOnPrimary"));
  box->addWidget(select);

  // The icons come from the current theme, so they are fetched again on each theme change. The
  // connection ends when w is destroyed.
  QObject::connect(themeNotifier(), &ThemeNotifier::themeChanged, w, [select, change, remove] {
    select->setIcon(themeIconIn("folderOpen", "foregroundOnPrimary"));
    change->setIcon(themeIcon("folderOpen"));
    remove->setIcon(themeIcon("cancel"));
  });
  QObject::connect(select, &QPushButton::clicked, w, [w, path] { pickLetter(w, path); });
  QObject::connect(change, &QPushButton::clicked, w, [w, path] { pickLetter(w, path); });
  // Removing blanks the path; liveCheck then rejects the form, and the binder brings back the
  // select button.
  QObject::connect(remove, &QPushButton::clicked, w, [path] { path->Set(""); });

  // Runs now and whenever path changes. A path of only spaces counts as none, matching liveCheck's
  // trimmed test. Only the file name is shown; the full path goes into the tool tip.
  recomputeBinder(w, [path, name, select, change, remove] {
    std::string p = path->Get();
    bool chosen = !core::TrimSpace(p).empty();
    QFont font = name->font();
    font.setItalic(!chosen);
    name->setFont(font);
    name->setText(chosen ? qs(std::filesystem::path(p).filename().string()) : QStringLiteral("Keine Datei ausgewählt"));
    name->setToolTip(chosen ? qs(p) : QString());
    name->update();
    select->setHidden(chosen);
    change->setHidden(!chosen);
    remove->setHidden(!chosen);
  }, std::vector<BoundText>{path});
  return w;
}

void showTranslatorScreen(QMainWindow* window, claims::TranslatorAccounting claim) {
  // f is parented to page.root, so f, and every connection that uses it as context, ends with the
  // page.
  ClaimPage page = newClaimPage("Honorarabrechnung");
  auto* f = new TranslatorForm;
  f->setParent(page.root);
  f->claim = std::move(claim);
  f->b = translatorServiceBinding::binding(f->claim.Service);
  // The tracker starts from the stored distance and its manual flag, before any lookup records a
  // new value.
  f->tracker.seed(f->claim.Service.DistanceWithCar.Value, f->claim.Service.DistanceManual);
  const translatorServiceBinding& b = f->b;

  std::vector<QLabel*> formLabels;
  // Each form label is collected so all of them can be given one width further below.
  auto label = [&formLabels](const char* text) {
    QLabel* l = newFormLabel(text);
    formLabels.push_back(l);
    return l;
  };

  page.card->addWidget(deliveryInfoNotice(QString::fromUtf8(kLetterNotice)));
  page.card->addWidget(confirmationLetterRow(b.ConfirmationLetterPath));
  page.card->addWidget(formSection(
      "Einsatzdaten",
      {label("Datum"), dateEntryWithHint(window, b.Date), label("Schule"),
       schoolEntry(b.SchoolName, b.SchoolZip, b.SchoolCity), label("PLZ"),
       bindedEntryWithPlaceholder("PLZ", b.SchoolZip, false), label("Ort"),
       bindedEntryWithPlaceholder("Ort", b.SchoolCity, false)}));
  page.card->addWidget(vSpacer(8));
  // travelHint, noTravel and the wand belong to the undecided stage; the details stay hidden until
  // reveal or withoutTravel runs.
  f->travelHint = named(hintLabel(kTravelHint), "travelHint");
  page.card->addWidget(f->travelHint);
  f->noTravel = named(new QPushButton(QStringLiteral("Beratung ohne Anreise (Telefon/Video)")), "noTravelButton");
  page.card->addWidget(f->noTravel);
  // "&&": a single ampersand would mark a keyboard shortcut.
  QPushButton* wand = wandButton("Fahrtstrecke && Fahrzeit automatisch ermitteln", true);
  f->wand = wand;
  page.card->addWidget(wand);

  // The details: invoice data, the travel block, remarks.
  f->details = named(new QWidget, "detailsBlock");
  auto* d = new QVBoxLayout(f->details);
  d->setContentsMargins(0, 0, 0, 0);
  d->setSpacing(themeSize("padding"));
  d->addWidget(formSection(
      "Rechnungsdaten",
      {label("Rechnungs-Nummer"), named(bindedEntryWithPlaceholder("optional", b.InvoiceNumber, false), "invoiceNumber"),
       label("Dauer des Einsatzes"),
       withUnit(named(numericBindedEntryWithPlaceholder("Dauer", b.Duration, true), "duration"), "min.")}));
  d->addWidget(vSpacer(8));

  f->travelBlock = named(new QWidget, "travelBlock");
  auto* t = new QVBoxLayout(f->travelBlock);
  t->setContentsMargins(0, 0, 0, 0);
  t->setSpacing(themeSize("padding"));
  t->addWidget(subtitleLabel("Anreise"));
  auto* rowsWidget = new QWidget;
  auto* rows = formGrid(rowsWidget);
  // Minutes and km are lockable entries: after a successful lookup they stay read-only until
  // unlock is pressed.
  f->minutes = named(newLockableNumericEntry("Dauer", b.TransitDuration, true), "transitDuration");
  f->km = newLockableNumericEntry("Entfernung", b.DistanceWithCar, false);
  QWidget* kmRow = named(withUnit(f->km, "km"), "kmRow");
  // euroField brings its own unit label; alignUnit gives it the width of "min." so it lines up
  // with the rows above.
  QWidget* fareRow = named(euroField("Kosten ÖPNV", b.PublicTransit), "fareRow");
  alignUnit(fareRow);
  rows->addRow(label("Dauer An- und Abreise"), withUnit(f->minutes, "min."));
  rows->addRow(label("Fahrtstrecke"), kmRow);
  rows->addRow(label("Auslagen"), fareRow);
  auto* unlock = named(new QPushButton(themeIcon("documentCreate"), QStringLiteral("Ermittelte Werte manuell anpassen")),
                       "unlockButton");
  // Hidden once pressed; its place stays, so the form below does not jump under the pointer.
  QSizePolicy keepPlace = unlock->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  unlock->setSizePolicy(keepPlace);
  f->unlock = unlock;
  rows->addRow(unlock);
  // The radio sets the rows' visibility from the stored mode while it is built, so kmRow and
  // fareRow must already be in rows at this point.
  t->addWidget(travelModeRadio(f, rows, kmRow, fareRow));
  t->addWidget(rowsWidget);
  d->addWidget(f->travelBlock);
  d->addWidget(vSpacer(12));
  d->addWidget(remarksField(b.Remarks));
  page.card->addWidget(f->details);

  // Every form label as wide as the widest, so all entries start on one line.
  int labelWidth = 0;
  // Works in two passes: the first finds the widest size hint, the second makes it every label's
  // minimum. For example, widths 90, 140 and 110 all become 140.
  for (QLabel* l : formLabels) labelWidth = std::max(labelWidth, l->sizeHint().width());
  for (QLabel* l : formLabels) l->setMinimumWidth(labelWidth);

  // Bottom block: sums with the cap hint, the live check's message, create and back.
  f->summary = named(new QWidget, "summaryBlock");
  auto* s = new QVBoxLayout(f->summary);
  s->setContentsMargins(0, 0, 0, 0);
  s->setSpacing(themeSize("padding"));
  // The user's VAT setting goes to the panel; net and total are filled by attachSummary below.
  s->addWidget(summaryPanel(f->claim.User.VAT, f->net, f->total));
  auto* cap = named(new QLabel, "capHint");
  cap->setWordWrap(true);
  cap->setTextFormat(Qt::PlainText);
  s->addWidget(cap);
  page.bottom->addWidget(f->summary);
  page.bottom->addWidget(named(missingHintLabel(f->hint), "formHint"));
  QPushButton* create = named(highImportanceButton("Honorarabrechnung erstellen"), "createButton");
  f->create = create;
  page.bottom->addWidget(create);
  page.bottom->addWidget(backToMainButton(window, f->claim.User));

  // Wand, unlock, no travel.
  attachWandRule(f, wand, {b.SchoolCity, b.SchoolZip}, [f] {
    return core::hasMinNormalizedLength(f->b.SchoolCity->Get(), 4) &&
           core::hasMinNormalizedLength(f->b.SchoolZip->Get(), 5);
  });
  QObject::connect(wand, &QPushButton::clicked, f, [window, f] { lookupJourney(window, f); });
  // Each button hides itself: the keyboard focus goes on to the fields it opened, not wherever
  // the tab order leads.
  QObject::connect(unlock, &QPushButton::clicked, f, [f] {
    f->setLocked(false);
    f->minutes->setFocus(Qt::OtherFocusReason);
  });
  QObject::connect(f->noTravel, &QPushButton::clicked, f, [f] {
    f->withoutTravel();
    focusFirstEntry(f->details);
  });

  // Undecided until the journey is known; a claim that holds travel data shows it at once.
  f->details->setVisible(false);
  f->summary->setVisible(false);
  create->setVisible(false);
  if (getNumericFromBinding(b.DistanceWithCar, 0, "km").Value > 0 ||
      getNumericFromBinding(b.TransitDuration, 0, "min.").Value > 0)
    f->reveal();

  // The texts that change the billed amounts; the cap hint is recomputed whenever any of them
  // changes.
  const std::vector<BoundText> amounts{b.Duration, b.TransitDuration, b.DistanceWithCar, b.PublicTransit, b.TravelMode};
  // The sums come from the edited claim, with Sum() going into net and Total() into total.
  attachSummary(f, {{b.Duration, 0}, {b.TransitDuration, 0}, {b.DistanceWithCar, 0}, b.PublicTransit, b.TravelMode}, [f] {
    claims::TranslatorAccounting c = f->current();
    return std::pair{c.Sum(), c.Total()};
  }, f->net, f->total);
  recomputeBinder(f, [f] {
    // Capped is read from the billed durations of the edited service; only then is kCapHint set.
    f->capHint->Set(f->current().Service.BilledDurations().Capped ? kCapHint : "");
  }, amounts);
  // The label shows only a non-blank hint, so otherwise it takes no space.
  recomputeBinder(cap, [cap, f] {
    std::string text = f->capHint->Get();
    cap->setText(qs(text));
    cap->setVisible(!core::TrimSpace(text).empty());
  }, std::vector<BoundText>{f->capHint});
  // liveCheck runs again whenever any listed text changes. stage is in the list, so a travel
  // decision on its own updates the result.
  attachGating(f,
               {b.ConfirmationLetterPath, b.Date, b.SchoolName, b.SchoolZip, b.SchoolCity, b.Duration,
                b.TransitDuration, b.DistanceWithCar, b.PublicTransit, b.TravelMode, f->stage},
               [f] { return liveCheck(*f); }, create, f->hint);

  QObject::connect(create, &QPushButton::clicked, f, [window, f] {
    // The flow is told which claim member holds the service, which user check to run and how to
    // tell manual kilometres from looked-up ones.
    CreateFlow flow = engagementFlow(window, f, &claims::TranslatorAccounting::Service,
                                     &core::UserData::translatorValidationError,
                                     [f](double km) { return f->tracker.isManual(km); });
    // Passes only when the status query on the letter path succeeds. A failing query, such as for
    // a file moved since it was chosen, shows kLetterMissing and returns false.
    flow.extraCheck = [window, f] {
      std::error_code ec;
      (void)std::filesystem::status(f->b.ConfirmationLetterPath->Get(), ec);
      if (!ec) return true;
      claimError(window, kLetterMissing);
      return false;
    };
    // Runs after the service is stored.
    flow.notice = [f] { return std::string(f->claim.Service.BilledDurations().Capped ? kCapNotice : ""); };
    runCreateFlow(window, flow);
  });

  showClaimPage(window, page);
}

void saveDialog(QMainWindow* window, bool pdfAndXML, const claims::TranslatorAccounting& claim) {
  // SaveDocument builds the document from the given claim; runSaveDialog picks the format from
  // pdfAndXML.
  runSaveDialog(window, pdfAndXML, claim.SaveDocument());
}

}  // namespace screens
