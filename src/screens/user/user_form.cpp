/*
 * Builds the profile form and keeps it consistent while the user types. binding copies a profile
 * into one observable per field, the entries edit those observables, and data reads them back into
 * a new, trimmed profile. On every field change recompute derives that profile, enables the save
 * button only when it has no validation message, shows the message and rebuilds the availability
 * rows. save checks again, stores the profile and switches to the main screen. The state lives in
 * a FormState parented to the form's top widget, so it ends with the form, and so do the
 * connections that use it as context.
 */
#include "screens/user/user_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/numeric.h"
#include "screens/user/main_screen.h"
#include "screens/user/preferences.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {

namespace {

// A function-local static, created on first use; SetUserFormSchoolSearch assigns to this same
// object, so forms built after that call hand the new search to schoolEntry.
addons::SchoolSearch& schoolSearch() {
  static addons::SchoolSearch search;
  return search;
}

const char* kPrivacyNote =
    "Datenschutzhinweis: Die eingegebenen Daten werden lokal auf Ihrem Rechner gespeichert (nicht verschlüsselt) "
    "und bei weiterer Nutzung wiederverwendet. Bei der automatischen Routenberechnung (Zauberstab) werden Start- "
    "und Zieladressen an OpenRouteService übertragen. Für die Entfernungsberechnung genügt der Ort; eine genaue "
    "Zieladresse ist nicht erforderlich. Die lokal gespeicherten Benutzerdaten können in der App über Hilfe > "
    "Lokale Daten löschen entfernt werden.";

// Removes only plain spaces, wherever they are: " DE12 3456 " becomes "DE123456". Tabs and other
// whitespace stay.
std::string withoutBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

// What the form keeps while it is shown; owned by the form's top widget.
struct FormState : QObject {
  // The observables every entry of this form writes into; recompute and save read them through
  // data().
  userDataBinding b;
  core::UserData original;
  // Shown above the save button; recompute sets it to the current validation message, which is
  // empty once the profile is complete.
  BoundText hint = ObservableText::Make("");
  // recompute dereferences this and availabilityBox, so form() assigns both before it calls
  // recomputeBinder.
  QPushButton* save = nullptr;
  QVBoxLayout* availabilityBox = nullptr;
};

// Returns the same entry, so an entry can be named inside the expression that builds it.
QLineEdit* named(QLineEdit* entry, const char* name) {
  entry->setObjectName(QString::fromUtf8(name));
  return entry;
}

// validationError is the single gate: an empty message enables saving. The availability list is
// rebuilt from scratch on each call, so after a call the box holds exactly one row per entry of
// availability(), never leftovers from an earlier state.
void recompute(FormState* st) {
  core::UserData rec = st->b.data();
  std::string message = rec.validationError();
  st->save->setEnabled(message.empty());
  st->hint->Set(message);

  QLayoutItem* item;
  // takeAt(0) until the layout is empty; deleting the item alone would leave its widget behind, so
  // the widget is deleted first.
  while ((item = st->availabilityBox->takeAt(0)) != nullptr) {
    delete item->widget();
    delete item;
  }
  for (const auto& a : rec.availability()) st->availabilityBox->addWidget(availabilityRow(a.Name, a.Reason, a.Short));
}

// The profile is checked again at click time. With a message, the dialog shows it and nothing is
// stored. Otherwise the profile is stored before the screen changes, so the main screen gets the
// record just written.
void save(FormState* st, QMainWindow* window) {
  core::UserData rec = st->b.data();
  std::string message = rec.validationError();
  if (!message.empty()) {
    InformationDialog(window, QStringLiteral("Fehler"), qs(message), QStringLiteral("errorDialog"));
    return;
  }
  setUserPreferences(rec);
  ShowMainScreen(window, rec);
}

}  // namespace

void SetUserFormSchoolSearch(addons::SchoolSearch search) { schoolSearch() = std::move(search); }

// Each text is trimmed, except the IBAN, which loses every space instead. The account holder comes
// out empty while its switch is off, even if the observable still holds text. The birth date and
// e-mail go into the .text members of their types.
core::UserData userDataBinding::data() const {
  core::UserData u;
  u.FirstName = core::TrimSpace(FirstName->Get());
  u.LastName = core::TrimSpace(LastName->Get());
  u.IBAN.text = withoutBlanks(IBAN->Get());
  u.UseCustomAccountHolder = UseCustomAccountHolder->Get();
  u.AccountHolder = u.UseCustomAccountHolder ? core::TrimSpace(AccountHolder->Get()) : std::string();
  u.TaxNumber = core::TrimSpace(TaxNumber->Get());
  u.VAT = VAT->Get();
  u.BirthDate.text = core::TrimSpace(BirthDate->Get());
  u.HomeAddress = core::TrimSpace(HomeAddress->Get());
  u.HomeCity = core::TrimSpace(HomeCity->Get());
  u.HomeZip = core::TrimSpace(HomeZip->Get());
  u.EMail.text = core::TrimSpace(EMail->Get());
  u.SchoolName = core::TrimSpace(SchoolName->Get());
  u.SchoolCity = core::TrimSpace(SchoolCity->Get());
  u.SchoolZip = core::TrimSpace(SchoolZip->Get());
  return u;
}

// Each field gets a new observable holding a copy of the value, so edits in the form never reach
// the profile passed in; data() is the only way back.
userDataBinding binding(const core::UserData& u) {
  userDataBinding b;
  b.FirstName = ObservableText::Make(u.FirstName);
  b.LastName = ObservableText::Make(u.LastName);
  b.IBAN = ObservableText::Make(u.IBAN.String());
  b.UseCustomAccountHolder = ObservableBool::Make(u.UseCustomAccountHolder);
  b.AccountHolder = ObservableText::Make(u.AccountHolder);
  b.TaxNumber = ObservableText::Make(u.TaxNumber);
  b.VAT = ObservableBool::Make(u.VAT);
  b.BirthDate = ObservableText::Make(u.BirthDate.text);
  b.HomeAddress = ObservableText::Make(u.HomeAddress);
  b.HomeCity = ObservableText::Make(u.HomeCity);
  b.HomeZip = ObservableText::Make(u.HomeZip);
  b.EMail = ObservableText::Make(u.EMail.text);
  b.SchoolName = ObservableText::Make(u.SchoolName);
  b.SchoolCity = ObservableText::Make(u.SchoolCity);
  b.SchoolZip = ObservableText::Make(u.SchoolZip);
  return b;
}

// An empty reason counts as available: the "confirm" icon and the name alone. Otherwise the
// "cancel" icon and "name – reason". A theme reporting no positive "inlineIcon" size gets 20 px.
// Plain text keeps a reason from being read as markup.
QWidget* availabilityRow(const std::string& name, const std::string& reason, const std::string&) {
  auto* row = new QWidget();
  row->setObjectName(QStringLiteral("availability:") + qs(name));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* icon = new QLabel();
  icon->setObjectName(QStringLiteral("availabilityIcon"));
  int side = themeSize("inlineIcon");
  if (side <= 0) side = 20;
  icon->setPixmap(themeIcon(reason.empty() ? "confirm" : "cancel").pixmap(side, side));
  icon->setAlignment(Qt::AlignTop);
  auto* text = new QLabel(reason.empty() ? qs(name) : qs(name + " – " + reason));
  text->setObjectName(QStringLiteral("availabilityText"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  h->addWidget(icon, 0, Qt::AlignTop);
  h->addWidget(text, 1);
  return row;
}

// The FormState is parented to top, so deleting the form deletes the state, and every connection
// that has st as context goes with it.
QWidget* form(const core::UserData& user, QMainWindow* window) {
  auto* top = new QWidget();
  top->setObjectName(QStringLiteral("userForm"));
  auto* st = new FormState();
  st->setParent(top);
  st->b = binding(user);
  st->original = user;
  userDataBinding& b = st->b;

  // Captions of every section share one column width, so the entries line up down the page.
  std::vector<QLabel*> captions;
  // Each caption is recorded so that all of them can be given one width once the whole page is
  // built.
  auto caption = [&captions](const char* text) {
    QLabel* l = newFormLabel(text);
    captions.push_back(l);
    return l;
  };

  // Entries with their own field checks; each only marks itself.
  QLineEdit* birth = named(bindedEntryWithPlaceholder("Geburtsdatum (TT.MM.JJJJ)", b.BirthDate, false), "birthDate");
  // The validator returns nullopt for a valid text; an empty text gives the required-field error
  // before the date format is checked.
  setEntryValidator(birth, [](const std::string& text) -> core::Status {
    if (text.empty()) return core::requiredFieldError("Geburtsdatum");
    if (!core::parseGermanDate(text)) return core::dateFieldError("Geburtsdatum");
    return std::nullopt;
  });
  QLineEdit* email = named(bindedEntryWithPlaceholder("E-Mail-Adresse", b.EMail, false), "email");
  setEntryValidator(email, [](const std::string& text) -> core::Status {
    // A value from validate() marks the text as invalid; the entry then shows this fixed message
    // instead of that value.
    if (core::emailAddress{text}.validate()) return core::Error("Bitte geben Sie eine gültige E-Mail-Adresse ein.");
    return std::nullopt;
  });
  QLineEdit* tax = named(bindedEntryWithPlaceholder("Steuernummer oder USt-IdNr.", b.TaxNumber, false), "taxNumber");
  setEntryValidator(tax, [](const std::string& text) -> core::Status {
    // Unlike the e-mail and IBAN checks, this one trims the text before validating it.
    if (core::taxNumber{core::TrimSpace(text)}.validate())
      return core::Error("bitte geben Sie eine gueltige Steuernummer oder USt-IdNr. ein");
    return std::nullopt;
  });
  QLineEdit* iban = named(bindedEntryWithPlaceholder("IBAN", b.IBAN, false), "iban");
  setEntryValidator(iban, [](const std::string& text) -> core::Status {
    if (core::ibanNumber{text}.validate()) return core::Error("Bitte geben Sie eine gültige IBAN ein.");
    return std::nullopt;
  });
  QLineEdit* holder = named(bindedEntryWithPlaceholder("Kontoinhaber", b.AccountHolder, false), "accountHolder");
  // The switch's observable is captured as a shared pointer, so each check reads the current state
  // of the switch; the holder is required only while the switch is on.
  setEntryValidator(holder, [custom = b.UseCustomAccountHolder](const std::string& text) -> core::Status {
    if (custom->Get() && core::TrimSpace(text).empty()) return core::requiredFieldError("Kontoinhaber");
    return std::nullopt;
  });

  auto* vat = new QCheckBox(QStringLiteral("Umsatzsteuerpflichtig (erfordert Steuernummer oder USt-IdNr.)"));
  vat->setObjectName(QStringLiteral("vat"));
  vat->setChecked(b.VAT->Get());
  // Changes flow both ways: the box writes the observable, and the listener below writes the box
  // when the value changes elsewhere.
  QObject::connect(vat, &QCheckBox::toggled, st, [st](bool on) { st->b.VAT->Set(on); });
  listen(vat, b.VAT, [vat, v = b.VAT.get()] {
    // Comparing first avoids a setChecked that would emit toggled again when the box already shows
    // the value.
    if (vat->isChecked() != v->Get()) vat->setChecked(v->Get());
  });

  auto* holderForm = new QWidget();
  auto* holderLayout = new QFormLayout(holderForm);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  holderLayout->addRow(caption("Kontoinhaber"), holder);
  // Switching off also empties the holder text, so switching on again starts with an empty field
  // that its validator marks as required.
  QWidget* holderSection =
      optionalEntry("Kontoinhaber abweichend vom Namen", holderForm, b.UseCustomAccountHolder->Get(), [st](bool on) {
        st->b.UseCustomAccountHolder->Set(on);
        if (!on) st->b.AccountHolder->Set("");
      });
  holderSection->setObjectName(QStringLiteral("accountHolderSection"));

  // The school entry writes the name, ZIP and city observables; the ZIP and city entries further
  // down edit the same two observables, so a chosen school fills them.
  QLineEdit* school = schoolEntry(b.SchoolName, b.SchoolZip, b.SchoolCity, schoolSearch());

  auto* content = new QVBoxLayout();
  content->setSpacing(themeSize("padding"));
  content->addWidget(cardTitleLabel("Benutzerdaten ändern"));
  content->addWidget(formSection(
      "Persönliche Daten",
      {caption("Vorname"), named(bindedEntryWithPlaceholder("Vorname", b.FirstName, true), "firstName"),
       caption("Nachname"), named(bindedEntryWithPlaceholder("Nachname", b.LastName, true), "lastName"),
       caption("Geburtsdatum"), birth}));
  content->addWidget(vSpacer(8));
  content->addWidget(formSection(
      "Anschrift",
      {caption("Straße und Hausnummer"),
       named(bindedEntryWithPlaceholder("Straße und Hausnummer", b.HomeAddress, true), "homeAddress"),
       caption("PLZ"), named(bindedEntryWithPlaceholder("PLZ", b.HomeZip, true), "homeZip"),
       caption("Ort"), named(bindedEntryWithPlaceholder("Ort", b.HomeCity, true), "homeCity")}));
  content->addWidget(vSpacer(8));
  content->addWidget(formSection("Kontaktdaten", {caption("E-Mail-Adresse"), email}));
  content->addWidget(vSpacer(8));
  content->addWidget(formSection("Steuerliche Angaben", {caption("Steuernummer"), tax}));
  content->addWidget(vat);
  content->addWidget(vSpacer(8));
  content->addWidget(formSection("Bankverbindung", {caption("IBAN"), iban}));
  content->addWidget(holderSection);
  content->addWidget(vSpacer(8));
  content->addWidget(formSection(
      "Dienststelle/-ort",
      {caption("Schule"), school, caption("PLZ"),
       named(bindedEntryWithPlaceholder("PLZ", b.SchoolZip, false), "schoolZip"), caption("Ort"),
       named(bindedEntryWithPlaceholder("Ort", b.SchoolCity, false), "schoolCity")}));
  content->addWidget(vSpacer(12));
  content->addWidget(subtitleLabel("Damit möglich"));
  auto* availability = new QWidget();
  availability->setObjectName(QStringLiteral("availabilityBox"));
  st->availabilityBox = new QVBoxLayout(availability);
  st->availabilityBox->setContentsMargins(0, 0, 0, 0);
  st->availabilityBox->setSpacing(themeSize("padding"));
  content->addWidget(availability);
  content->addWidget(vSpacer(12));
  QLabel* note = hintLabel(kPrivacyNote);
  note->setObjectName(QStringLiteral("privacyNote"));
  content->addWidget(note);
  content->addStretch(1);

  // Example: captions whose size hints are 60, 140 and 90 px all get a minimum width of 140, so
  // every entry starts in the same column.
  int captionWidth = 0;
  for (QLabel* l : captions) captionWidth = std::max(captionWidth, l->sizeHint().width());
  for (QLabel* l : captions) l->setMinimumWidth(captionWidth);

  // No card title or subtitle, since the content already begins with its own title label.
  QWidget* formCard = newCard(QString(), QString(), content);
  formCard->setObjectName(QStringLiteral("userFormCard"));

  // The button bar below the scrolling card.
  auto* bar = new QVBoxLayout();
  bar->setSpacing(themeSize("padding"));
  bar->setContentsMargins(0, themeSize("padding"), 0, 0);
  // Bound to st->hint, so it follows each message recompute sets.
  QLabel* hint = missingHintLabel(st->hint);
  hint->setObjectName(QStringLiteral("formHint"));
  bar->addWidget(hint);
  st->save = highImportanceButton("Persönliche Daten speichern");
  st->save->setObjectName(QStringLiteral("saveButton"));
  // st as context: the connection ends when the form's state is deleted.
  QObject::connect(st->save, &QPushButton::clicked, st, [st, window] { save(st, window); });
  bar->addWidget(st->save);
  // The back button appears only when the profile the form opened with passes validation, so this
  // way back never leads to the main screen with an incomplete profile.
  if (user.validationError().empty()) {
    auto* back = new QPushButton(QStringLiteral("Zurück zur Hauptseite"));
    back->setObjectName(QStringLiteral("backButton"));
    // The opening profile is copied into the lambda, so going back discards all edits. The discard
    // variant makes "Nein" the default, so Return does not lose them.
    QObject::connect(back, &QPushButton::clicked, st, [window, original = user] {
      ConfirmDiscardDialog(window, QStringLiteral("Bestätigung"),
                           QStringLiteral("Möchten Sie zur Hauptseite zurückkehren? Nicht gespeicherte Änderungen "
                                          "gehen verloren."),
                           QStringLiteral("confirmBackDialog"), [window, original](bool yes) {
                             if (yes) ShowMainScreen(window, original);
                           });
    });
    bar->addWidget(back);
  }

  auto* layout = new QVBoxLayout(top);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The card scrolls with stretch 1, while the bar stays below it and remains in view.
  layout->addWidget(pageScroll(formCard), 1);
  layout->addLayout(bar);

  // All fifteen observables of the binding are listed, so a change to any field recomputes the
  // hint, the save button and the availability rows.
  recomputeBinder(st, [st] { recompute(st); }, b.FirstName, b.LastName, b.BirthDate, b.HomeAddress, b.HomeZip,
                  b.HomeCity, b.EMail, b.TaxNumber, b.VAT, b.IBAN, b.UseCustomAccountHolder, b.AccountHolder,
                  b.SchoolName, b.SchoolZip, b.SchoolCity);
  return top;
}

// setCentralWidget replaces the window's whole content with the padded form; focus is placed only
// after the form is installed in the window.
void showUserFormScreen(QMainWindow* window, core::UserData user) {
  auto* page = new QVBoxLayout();
  page->addWidget(form(user, window));
  QWidget* screen = paddedContainer(page);
  screen->setObjectName(QStringLiteral("userFormScreen"));
  window->setCentralWidget(screen);
  focusFirstEntry(screen);
}

}  // namespace screens
