#pragma once
// The machinery every claim form is built from, written once: the page with its scrolling
// card and fixed bottom bar, the live check that gates the create button, the invoice section
// that opens once, the running summary, the back confirmation, the create flow and the save
// dialog. A form declares its fields and hands these pieces its own checks and records.
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "claims/common.h"
#include "claims/save.h"
#include "core/numeric.h"
#include "core/userdata.h"
#include "screens/widgets/observable.h"

namespace screens {

// Object names: page "claimForm", card "claimCard", create button "createButton", back button
// "backButton", hint "formHint", error dialogs "claimErrorDialog", back confirmation
// "confirmBackDialog".
struct ClaimPage {
  QWidget* root = nullptr;       // the window's content
  QVBoxLayout* card = nullptr;   // the form's fields, top to bottom, inside the scroller
  QVBoxLayout* bottom = nullptr; // the fixed bar below it
};
ClaimPage newClaimPage(const std::string& title);
// Makes the page the window's content with the keyboard focus in its first entry.
void showClaimPage(QMainWindow* window, const ClaimPage& page);

// Names a widget for tests and returns it.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromUtf8(name));
  return w;
}

// A thin line in the theme's separator colour.
QWidget* claimSeparator();
// A row of a label and its field (and what stands beside it), lined up with the form sections;
// the widget at stretchAt takes the free width.
QWidget* formRow(std::initializer_list<QWidget*> widgets, int stretchAt = 1);

// The bottom bar of a fee claim: the sums, the hint, the create button (returned) and the way back.
QPushButton* addClaimBottomBar(const ClaimPage& page, QMainWindow* window, const core::UserData& user,
                               BoundText net, BoundText total, BoundText hint, const std::string& createText);

// The information dialog "Fehler" that every claim failure uses.
void claimError(QWidget* window, const std::string& text);

// Runs check on every change of the triggers and once at once: a message disables create and
// stands in the hint; none enables create and clears the hint. before runs first each time.
// A number entry shown on the page whose text does not read as one number speaks before check.
void attachGating(QObject* owner, const std::vector<BoundText>& triggers, std::function<std::string()> check,
                  QPushButton* create, BoundText hint, std::function<void()> before = {});

// The step that shows the invoice section the first time test passes; it is never hidden again.
std::function<void()> invoiceSectionStep(QWidget* section, std::function<bool()> test);

// What the summary shows in place of an amount.
inline constexpr const char* kNoAmount = "–";
// A field the summary follows, read to as many decimals as the claim reads it (kilometres and
// minutes are whole). A text that is no number (a travel mode) only triggers.
struct SummedField {
  SummedField(BoundText t, int d = 2) : text(std::move(t)), decimals(d) {}  // NOLINT: a plain field reads to the cent
  BoundText text;
  int decimals;
};
// Writes String of the net sum and of the total on every change of the fields; kNoAmount for
// both while a field reads above claims::kMaxFieldValue or a sum is not finite.
void attachSummary(QObject* owner, const std::vector<SummedField>& fields,
                   std::function<std::pair<core::Numeric, core::Numeric>()> compute, BoundText net, BoundText total);

// "Zurück zur Hauptseite" behind the confirmation "Bestätigung".
QPushButton* backToMainButton(QMainWindow* window, const core::UserData& user);

// The create flow of the fee claims. Checks stop with their "Fehler" dialog; then the form
// stores its record, the profile is stored again and the delivery choice hands its answer to
// save, which runs on a copy of the working record.
struct CreateFlow {
  std::function<std::string()> recordCheck;   // "Ungültige Veranstaltungsdaten."
  std::function<std::string()> profileCheck;  // "Referentendaten unvollständig."
  std::function<bool()> extraCheck;           // shows its own dialog and answers false to stop
  std::function<void()> store;                // engagement record into the working record
  std::function<std::string()> notice;        // a "Hinweis" to close before the delivery choice
  std::function<core::UserData()> user;
  std::function<void(bool pdfAndXML)> save;
};
void runCreateFlow(QMainWindow* window, const CreateFlow& flow);

// The save dialog: the optional check again, the save panel, then the documents, each failure in
// its "Fehler" dialog, and the e-mail offer after success. A cancelled panel ends silently.
void runSaveDialog(QMainWindow* window, bool pdfAndXML, claims::ClaimDocument doc);

// The create flow of a fee claim. The form keeps the working record `claim` and its texts `b`;
// member is the engagement record the create step writes into the claim, checked by its own
// validationError and by the claim's profile check; isManual judges the typed kilometres.
template <class Form, class Claim, class Engagement>
CreateFlow engagementFlow(QMainWindow* window, Form* form, Engagement Claim::*member,
                          std::string (core::UserData::*profileCheck)() const, std::function<bool(double)> isManual) {
  auto record = std::make_shared<Engagement>(form->b.data());
  CreateFlow flow;
  flow.recordCheck = [record] { return record->validationError(); };
  flow.profileCheck = [form, profileCheck] { return (form->claim.User.*profileCheck)(); };
  flow.store = [form, record, member, isManual] {
    record->DistanceManual = isManual(record->DistanceWithCar.Value);
    form->claim.*member = *record;
  };
  flow.user = [form] { return form->claim.User; };
  flow.save = [window, guard = QPointer<Form>(form)](bool pdfAndXML) {
    if (guard) runSaveDialog(window, pdfAndXML, guard->claim.SaveDocument());
  };
  return flow;
}



}  // namespace screens
