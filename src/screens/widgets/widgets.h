#pragma once
// The small set of widgets every screen is built from: coloured titles and hints, entries
// bound to observable texts with German validators, number entries with a unit, the date
// entry with its calendar, remarks, optional sections, the sums card, the page scroller,
// the lockable number entry and the logo. UI thread only.
//
// Object names: entries made here are named "entry:<label>" (callers may rename them);
// composite parts carry the fixed names given below, so find them inside the composite.
#include <QAbstractScrollArea>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric.h"
#include "screens/widgets/observable.h"

class QAbstractButton;
class QFormLayout;
class QWheelEvent;

namespace screens {

// ---------- Text and labels ----------

// A label whose text colour follows a named colour of the current theme; recoloured on
// every theme change.
class themedText : public QLabel {
  Q_OBJECT
 public:
  themedText(const std::string& text, std::string colorName, QWidget* parent = nullptr);
  // applyColor, then repaint.
  void Refresh();
  // Sets the text colour to the current theme's colour for colorName in the current variant.
  void applyColor();
  const std::string& colorName() const { return colorName_; }

 private:
  std::string colorName_;
};

themedText* newThemedText(const std::string& text, const std::string& colorName);
// "primary", bold, heading size.
themedText* cardTitleLabel(const std::string& text);
// "foreground" at sub-heading size between two spacers of 10; the label inside is named
// "subtitle".
QWidget* subtitleLabel(const std::string& text);
// "placeholder" at normal size.
themedText* unobtrusiveLabel(const std::string& text);
// A wrapped notice in the foreground colour.
QLabel* hintLabel(const std::string& text);
// A wrapped notice in "placeholder" at the "helperText" size.
QLabel* tileHint(const std::string& text);
// Bold "error" text that shows the value while it is not blank and hides itself otherwise.
// Named "missingHint".
QLabel* missingHintLabel(BoundText value);
// "Das Datum darf höchstens 6 Monate in der Vergangenheit liegen." unobtrusive.
themedText* invoiceDateHint();
// An invisible widget of the given minimum height.
QWidget* vSpacer(int height);

// ---------- Entry validation ----------

// The validator state of one entry; a child of the entry named "validation". The entry is
// marked (property "invalid", red border, message as tool tip and in the label "entryMessage"
// right below the entry's row) only by its own validator, and only once the user has edited it
// or it holds text. blocking names the part of the check that also stops a form's create button.
class EntryValidation : public QObject {
  Q_OBJECT
 public:
  EntryValidation(QLineEdit* entry, core::Validator validator, core::Validator blocking = {});
  ~EntryValidation() override;
  // Runs the validator over the entry's current text; returns the message or "".
  std::string Validate();
  // The last result ("" = valid).
  const std::string& Error() const { return error_; }
  // The blocking check over the entry's current text ("" = passes).
  std::string BlockingError() const;
  // The label that shows the message below the entry; placed once the entry is shown.
  QLabel* Message() const { return message_; }

 signals:
  // After every validation.
  void validated(const QString& error);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void mark();
  void showMessage();
  QPointer<QLineEdit> entry_;
  core::Validator validator_;
  core::Validator blocking_;
  std::string error_;
  bool edited_ = false;
  QPointer<QLabel> message_;
};

// The validation of an entry made here, or nullptr when it has no validator.
EntryValidation* entryValidation(QLineEdit* entry);
// The current message of the entry's validator ("" when valid or without validator).
std::string entryError(QLineEdit* entry);
// Gives an entry a validator (replaces an earlier one).
EntryValidation* setEntryValidator(QLineEdit* entry, core::Validator validator);
// The first blocking message, in tab order, of the entries inside scope that scope would show;
// "" when there is none. A number entry blocks while its text does not read as one number.
std::string blockingEntryError(QWidget* scope);

// ---------- Binding ----------

// Binds an entry to a value both ways: typing writes every keystroke into the value, a new
// value shows in the entry. The binding ends with the entry. Control characters and invisible
// ones (core::IsInvisible) that the user types or pastes are dropped, so no document receives
// them; a tab becomes a blank, and a line break, line separator or paragraph separator a blank in
// a single-line entry and a line break ("\n" in the value) in a multi-line one.
void bindLineEdit(QLineEdit* entry, BoundText value);
// Cleans what the user typed or pasted into a single-line entry in place, keeping the cursor
// behind what was typed; for entries that are not bound with bindLineEdit (connect it to
// textEdited).
void cleanEntryText(QLineEdit* entry);
// U+FDD0 and U+FDD1 become line breaks on their way into any QPlainTextEdit; the entry of
// multiLineBindedEntry drops them before they arrive.
void bindPlainTextEdit(QPlainTextEdit* entry, BoundText value);

// ---------- Entries ----------

QLineEdit* bindedEntryWithPlaceholder(const std::string& label, BoundText value, bool required);
QLineEdit* numericBindedEntryWithPlaceholder(const std::string& label, BoundText value, bool required);
QPlainTextEdit* multiLineBindedEntry(const std::string& label, BoundText value);
// Validator: exactly DD.MM.YYYY, then the claim date window.
QLineEdit* dateBindedEntryWithPlaceholder(const std::string& label, BoundText value);

// A single-line entry that ignores the user while locked: no typing, paste, cut, undo,
// redo, clicks or drags; copy and select-all still work; the keyboard focus passes on to
// the next field at once (in both tab directions). Values written into its bound value show.
// One event filter of its own keeps the user's input away while locked.
class lockableEntry : public QLineEdit {
  Q_OBJECT
 public:
  explicit lockableEntry(QWidget* parent = nullptr);
  void setLocked(bool locked);
  bool locked() const { return locked_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void passFocusOn();
  bool locked_ = false;
  bool forwarding_ = false;
};

// Starts locked; bound; placeholder = label; numericFieldValidator(label, required).
lockableEntry* newLockableNumericEntry(const std::string& label, BoundText value, bool required);

// ---------- Composites ----------

// Optional number entry with a unit label on its right (named "unit").
QWidget* unitField(const std::string& label, BoundText value, const std::string& unit);
QWidget* euroField(const std::string& label, BoundText value);

// Sub-title and a two-column form over the objects (label, field, label, field, ...).
// A plain text label may be given as newFormLabel.
QWidget* formSection(const std::string& title, const std::vector<QWidget*>& objects);
// The two-column label/field layout of formSection, on owner.
QFormLayout* formGrid(QWidget* owner);
QLabel* newFormLabel(const std::string& text);

// The sums card: "Zwischensumme (netto)" / "Gesamt (inkl. 19 % USt.)" with VAT, only
// "Gesamt" without. Value labels named "summaryNet" and "summaryTotal".
QFrame* summaryPanel(bool withVAT, BoundText net, BoundText total);

// The remarks section "Bemerkung" behind the button "Bemerkung hinzufügen" (named
// "remarksButton"; the section "remarksSection", its entry "entry:Bemerkung").
QWidget* remarksField(BoundText value);

// A check box (named "optionalCheck") with the label above the content, which shows only
// while the box is ticked. onChange gets every change of the box (and, when built ticked,
// one call with true).
QWidget* optionalEntry(const std::string& label, QWidget* content, bool ticked,
                       std::function<void(bool)> onChange);

// The required date field "Datum" (entry "entry:Datum") with the calendar button
// ("calendarButton") and the six-month hint ("dateHint"). The button opens the dialog
// "Datum wählen" (named "calendarDialog", calendar "calendar", buttons "calendarOK" and
// "calendarCancel") on the window without blocking.
QWidget* dateEntryWithHint(QWidget* window, BoundText value);

// The vertical page scroller (named "pageScroll") that takes every wheel event over it.
QAbstractScrollArea* pageScroll(QWidget* content);

// The logo on a white rounded plate, or an empty spacer when it cannot be drawn.
QWidget* orbekLogoImage();

// A button in the high-importance style (primary colour).
QPushButton* highImportanceButton(const std::string& text);

// ---------- Containers ----------

// A card (named "card"): a raised panel with the title and subtitle, each only when not
// empty, above the content.
QWidget* newCard(const QString& title, const QString& subtitle, QLayout* content);
// A page: the content with the theme's padding around it.
QWidget* paddedContainer(QLayout* content);

// ---------- For forms ----------

// Hands every wheel event over the watched widgets to Target's own wheel handling; clicks
// and keys are not touched.
class wheelPassthrough : public QObject {
  Q_OBJECT
 public:
  explicit wheelPassthrough(QObject* parent = nullptr);
  ~wheelPassthrough() override;
  QPointer<QAbstractScrollArea> Target;
  // Gives the wheel event to Target.
  void Scrolled(QWheelEvent* e);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool busy_ = false;
};
// Watches every widget inside target (present and future).
wheelPassthrough* newWheelPassthrough(QAbstractScrollArea* target);

// A button that shows only its icon says what it does in a tool tip and to screen readers.
void describeIconButton(QAbstractButton* button, const std::string& what);

// Puts the keyboard focus into the form's first field of any kind (in tab order; enabled, shown,
// not locked or read-only: an entry, a select, a text box), so typing starts there; call once the
// form is the window's content.
void focusFirstEntry(QWidget* form);

// The number in the value's text (decimal comma or point), 0 when unreadable.
core::Numeric getNumericFromBinding(const BoundText& value, int prec, const std::string& unit);

// Adds fn as a listener of value for as long as owner lives: when owner is destroyed the
// listener is removed, and it never runs once owner is gone, so fn may use owner's widgets.
template <class T>
void listen(QObject* owner, const std::shared_ptr<Observable<T>>& value, std::function<void()> fn) {
  QPointer<QObject> guard(owner);
  int id = value->AddListener([guard, fn = std::move(fn)] {
    if (guard) fn();
  });
  QObject::connect(owner, &QObject::destroyed, [value, id] { value->RemoveListener(id); });
}

// One listener that calls fn, added to each value for as long as owner (the form) lives: fn
// runs once per value at once, then after every change of any of them.
template <class... Values>
void recomputeBinder(QObject* owner, const std::function<void()>& fn, const Values&... values) {
  (listen(owner, values, fn), ...);
}
inline void recomputeBinder(QObject* owner, const std::function<void()>& fn, const std::vector<BoundText>& values) {
  for (const auto& v : values) listen(owner, v, fn);
}

// Utility: UTF-8 std::string <-> QString.
inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline std::string ss(const QString& s) { return s.toStdString(); }

}  // namespace screens
