/*
 * Exercises the shared form widgets of the screens. Entries are bound two ways to ObservableText
 * values and carry validators whose message is placed under the entry's row. Text that comes in by
 * paste, key or input method is cleaned of control and invisible characters. Binding lifetimes are
 * checked as well: deleted widgets and a destroyed recomputeBinder owner must leave no listener
 * behind that would keep a value alive or touch freed widgets. The fixture applies the light theme
 * before each test, and tests that need focus, visibility or geometry show their widgets in a
 * Page.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QDialog>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <tuple>
#include <thread>

#include "core/utf8.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"
#include "support/testutil.h"
#include "support/widgets_qt.h"

namespace screens {
namespace {

// Returns the running application; this requires that the runner created a QApplication, because
// the cast's result is dereferenced at once.
QApplication& app() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }

using widgetstest::saveGrab;
using widgetstest::typeText;

// Layouts that grow or shrink settle over a few passes of posted events.
void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Today in the dd.MM.yyyy form that the date entries accept, computed at run time so that date
// cases built from it never go stale.
std::string todayText() { return ss(QDate::currentDate().toString("dd.MM.yyyy")); }

using widgetstest::Page;

class Widgets : public ::testing::Test {
 protected:
  // Each test starts from the light theme, so colour expectations hold whatever an earlier test
  // left applied.
  void SetUp() override { applyTheme(app(), ThemeVariant::Light); }
};

// The entry takes its objectName, placeholder and text from the binding. Typing writes the text
// back to the value, non-ASCII letters included, and Set on the value rewrites the entry. The
// multi-line entry does the same in both directions and keeps the line break.
TEST_F(Widgets, EntryBindingGoesBothWays) {
  auto value = ObservableText::Make("Anna");
  Page page;
  auto* entry = page.add(bindedEntryWithPlaceholder("Vorname", value, true));
  page.show();
  EXPECT_EQ(entry->objectName(), "entry:Vorname");
  EXPECT_EQ(entry->placeholderText(), "Vorname");
  EXPECT_EQ(entry->text(), "Anna");

  entry->clear();
  typeText(entry, "Jörg");
  EXPECT_EQ(value->Get(), "Jörg");

  value->Set("Zoë");
  EXPECT_EQ(entry->text(), "Zoë");

  auto multi = ObservableText::Make("a\nb");
  auto* text = page.add(multiLineBindedEntry("Bemerkung", multi));
  EXPECT_EQ(text->toPlainText(), "a\nb");
  multi->Set("c");
  EXPECT_EQ(text->toPlainText(), "c");
  text->setPlainText("neu\nzeile");
  EXPECT_EQ(multi->Get(), "neu\nzeile");
}

// A widget bound to a value leaves no listener behind when it goes. A listener holds its value,
// so one left behind would keep the value alive after the last outside holder let go.
TEST_F(Widgets, DeletedWidgetsLeaveNoListenerBehind) {
  struct Case {
    const char* name;
    std::function<QWidget*(BoundText)> build;
  };
  // Every widget factory that binds a value. The summary panel receives the same value twice, so
  // it must release both of its listeners.
  const Case cases[] = {
      {"entry", [](BoundText v) { return bindedEntryWithPlaceholder("Ort", v, true); }},
      {"number entry", [](BoundText v) { return numericBindedEntryWithPlaceholder("Honorar", v, true); }},
      {"date entry", [](BoundText v) { return dateBindedEntryWithPlaceholder("Datum", v); }},
      {"locked entry", [](BoundText v) { return newLockableNumericEntry("Entfernung", v, true); }},
      {"multi-line entry", [](BoundText v) { return multiLineBindedEntry("Bemerkung", v); }},
      {"missing hint", [](BoundText v) { return missingHintLabel(v); }},
      {"summary", [](BoundText v) { return summaryPanel(true, v, v); }},
      {"remarks", [](BoundText v) { return remarksField(v); }},
      {"date with hint", [](BoundText v) { return dateEntryWithHint(nullptr, v); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto value = ObservableText::Make("1");
    std::weak_ptr<ObservableText> alive = value;
    // Each widget is built and deleted without being shown; its deletion must remove every
    // listener it added. The Set that follows and the expired weak_ptr prove this from two sides.
    delete c.build(value);
    value->Set("2");  // nothing of the deleted widget runs (and touches freed memory)
    value.reset();
    EXPECT_TRUE(alive.expired());
  }
}

// One entry kind with its label and required flag, the text the bound value starts with, and the
// exact message that entryError must return.
struct ValidatorCase {
  const char* kind;
  const char* label;
  bool required;
  std::string text;
  std::string error;  // "" = valid
};

// Chooses the factory by kind. Any kind other than text, number or locked yields a date entry, and
// that factory takes no required flag.
QLineEdit* makeEntry(const ValidatorCase& c, BoundText v) {
  std::string kind = c.kind;
  if (kind == "text") return bindedEntryWithPlaceholder(c.label, v, c.required);
  if (kind == "number") return numericBindedEntryWithPlaceholder(c.label, v, c.required);
  if (kind == "locked") return newLockableNumericEntry(c.label, v, c.required);
  return dateBindedEntryWithPlaceholder(c.label, v);
}

// Rules visible in the table: a required text counts a single blank as filled. A number rejects a
// blank and negative values, and its upper bound depends on the label: 10000 passes and 10000,01
// fails for Honorar, while 99999 passes for Kilometer. A locked entry's message drops the
// parenthesised unit from its label. A date needs two-digit day and month, a real calendar day and
// a day no more than six months back.
TEST_F(Widgets, ValidatorsOfEntries) {
  const ValidatorCase cases[] = {
      {"text", "Vorname", true, "", "Bitte füllen Sie das Feld \"Vorname\" aus."},
      {"text", "Vorname", true, " ", ""},
      {"text", "Vorname", false, "", ""},
      {"number", "Honorar", true, "", "Bitte füllen Sie das Feld \"Honorar\" aus."},
      {"number", "Honorar", true, " ", "Bitte geben Sie im Feld \"Honorar\" eine Zahl ein."},
      {"number", "Honorar", true, "0", ""},
      {"number", "Honorar", false, "", ""},
      {"number", "Honorar", true, "-1", "Der Wert im Feld \"Honorar\" darf nicht negativ sein."},
      {"number", "Honorar", true, "10000", ""},
      {"number", "Honorar", true, "10000,01", "Der Wert im Feld \"Honorar\" erscheint unplausibel hoch."},
      {"number", "Kilometer", true, "99999", ""},
      {"locked", "Entfernung (km)", true, "1001", "Der Wert im Feld \"Entfernung\" erscheint unplausibel hoch."},
      {"date", "Datum", true, "1.2.2026", "Bitte geben Sie im Feld \"Datum\" ein Datum im Format TT.MM.JJJJ ein."},
      {"date", "Datum", true, "", "Bitte geben Sie im Feld \"Datum\" ein Datum im Format TT.MM.JJJJ ein."},
      {"date", "Datum", true, "31.02.2026", "Bitte geben Sie im Feld \"Datum\" ein Datum im Format TT.MM.JJJJ ein."},
      {"date", "Datum", true, todayText(), ""},
      {"date", "Datum", true, "01.01.2000", "Das Datum darf höchstens 6 Monate in der Vergangenheit liegen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " '" + c.text + "'");
    auto v = ObservableText::Make(c.text);
    std::unique_ptr<QLineEdit> e(makeEntry(c, v));
    EXPECT_EQ(entryError(e.get()), c.error);
  }
  // Without a validator there is no message at all.
  std::unique_ptr<QLineEdit> plain(bindedEntryWithPlaceholder("Ort", ObservableText::Make(""), false));
  // entryValidation is null for an entry built without a validator, as an optional text entry is.
  EXPECT_EQ(entryValidation(plain.get()), nullptr);
}

TEST_F(Widgets, ValidatorMarksOnlyItsOwnEntry) {
  auto a = ObservableText::Make("");
  auto b = ObservableText::Make("");
  Page page;
  // Two numeric entries on one page, so that marking one can be checked against the other.
  auto* first = page.add(numericBindedEntryWithPlaceholder("Honorar", a, true));
  auto* second = page.add(numericBindedEntryWithPlaceholder("Betrag", b, true));
  page.show();
  // Untouched empty entries are not marked yet.
  EXPECT_FALSE(first->property("invalid").toBool());
  // Typing into the first marks it through the invalid property and the tooltip. The untouched
  // second stays unmarked, although entryError already reports it as empty.
  QTest::keyClicks(first, "abc");
  EXPECT_TRUE(first->property("invalid").toBool());
  EXPECT_EQ(first->toolTip(), "Bitte geben Sie im Feld \"Honorar\" eine Zahl ein.");
  EXPECT_FALSE(second->property("invalid").toBool());
  EXPECT_EQ(entryError(second), "Bitte füllen Sie das Feld \"Betrag\" aus.");
  // A value written by the form is validated as well.
  a->Set("12,5");
  EXPECT_FALSE(first->property("invalid").toBool());
  EXPECT_EQ(entryError(first), "");
}

// Where an entry's message goes: right below the row of the entry, lined up with it, so that
// nothing above or beside the entry moves; the fields below make room and close up again.
TEST_F(Widgets, EntryMessageStandsBelowItsRow) {
  // The entry under test and three neighbours whose positions are recorded: one above it, one
  // beside it in the same row, and one below that must move down to make room.
  struct Built {
    QLineEdit* entry;
    QWidget* above;
    QWidget* beside;
    QWidget* below;
  };
  struct Case {
    const char* name;
    const char* bad;
    QString good;
    std::function<Built(Page&)> build;
  };
  const Case cases[] = {
      {"amount in a form section", "1.000", "1000",
       [](Page& p) {
         auto* first = bindedEntryWithPlaceholder("Name", ObservableText::Make("Anna"), true);
         auto* label = newFormLabel("Honorar");
         auto* fee = euroField("Honorar", ObservableText::Make("0"));
         auto* next = bindedEntryWithPlaceholder("Ort", ObservableText::Make(""), false);
         p.add(formSection("Rechnungsdaten", {newFormLabel("Name"), first, label, fee, newFormLabel("Ort"), next}));
         // euroField wraps the entry, so the QLineEdit that carries the validator is found by its
         // objectName.
         return Built{fee->findChild<QLineEdit*>("entry:Honorar"), first, label, next};
       }},
      {"number in a row with its unit and button", "abc", "12,5",
       [](Page& p) {
         auto* first = p.add(bindedEntryWithPlaceholder("Ort", ObservableText::Make(""), false));
         auto* row = new QWidget;
         auto* h = new QHBoxLayout(row);
         auto* km = numericBindedEntryWithPlaceholder("Entfernung", ObservableText::Make("0"), false);
         auto* button = new QPushButton("Ermitteln");
         h->addWidget(newFormLabel("Fahrtstrecke"));
         h->addWidget(km, 1);
         h->addWidget(new QLabel("km"));
         h->addWidget(button);
         p.add(row);
         auto* next = p.add(numericBindedEntryWithPlaceholder("Betrag", ObservableText::Make("0"), false));
         return Built{km, first, button, next};
       }},
      {"date with its calendar button and hint", "1.2.2026", qs(todayText()),
       [](Page& p) {
         auto* first = p.add(bindedEntryWithPlaceholder("Name", ObservableText::Make(""), false));
         auto* field = p.add(dateEntryWithHint(&p.window, ObservableText::Make("")));
         auto* next = p.add(bindedEntryWithPlaceholder("Ort", ObservableText::Make(""), false));
         // The date field is likewise a wrapper; the calendar button is the neighbour beside the
         // entry.
         return Built{field->findChild<QLineEdit*>("entry:Datum"), first, field->findChild<QWidget*>("calendarButton"),
                      next};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Page page;
    Built b = c.build(page);
    ASSERT_NE(b.entry, nullptr);
    page.show();
    auto* message = page.window.findChild<QLabel*>("entryMessage", Qt::FindChildrenRecursively);
    // Positions are mapped into the window's coordinates, so widgets in nested layouts compare on
    // one scale.
    auto at = [&](QWidget* w) { return w->mapTo(&page.window, QPoint(0, 0)); };
    // Recorded before any bad text, so the later checks compare against the layout without a
    // message.
    const QPoint above = at(b.above), entry = at(b.entry), beside = at(b.beside), below = at(b.below);

    b.entry->setFocus();
    b.entry->selectAll();
    // selectAll first, so that the bad text replaces what the entry held; settle then lets the
    // layout grow to make room for the message.
    typeText(b.entry, c.bad);
    settle();
    message = entryValidation(b.entry)->Message();
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(message->isVisible());
    EXPECT_EQ(ss(message->text()), entryError(b.entry));
    // The message must lie between the entry's bottom edge and the new top of the field below,
    // with its left edge plus its own left margin on the entry's left edge. The above, entry and
    // beside positions stay put and the field below moves down.
    EXPECT_GE(at(message).y(), entry.y() + b.entry->height());
    EXPECT_LE(at(message).y() + message->height(), at(b.below).y());
    EXPECT_EQ(at(message).x() + message->contentsMargins().left(), entry.x()) << "lined up with the entry";
    EXPECT_EQ(at(b.above), above);
    EXPECT_EQ(at(b.entry), entry);
    EXPECT_EQ(at(b.beside), beside);
    EXPECT_GT(at(b.below).y(), below.y());
    // Only the date case has a hint; it must stay visible and sit below the message.
    if (auto* hint = page.window.findChild<QLabel*>("dateHint")) {
      EXPECT_TRUE(hint->isVisible());
      EXPECT_GT(at(hint).y(), at(message).y());
    }
    // The grab's name carries the bad text, giving one image per case.
    saveGrab(&page.window, std::string("widgets-entry-message-") + c.bad);

    // The good text must clear the error and hide the message, and the field below must return
    // exactly to the position it had at the start.
    b.entry->selectAll();
    typeText(b.entry, c.good);
    settle();
    EXPECT_EQ(entryError(b.entry), "");
    EXPECT_FALSE(message->isVisible());
    EXPECT_EQ(at(b.below), below);
  }
}

// A date too old says so once, at the entry; the hint does not repeat the same line.
TEST_F(Widgets, DateMessageIsNotRepeatedByTheHint) {
  auto date = ObservableText::Make("");
  Page page;
  auto* field = page.add(dateEntryWithHint(&page.window, date));
  page.show();
  auto* entry = field->findChild<QLineEdit*>("entry:Datum");
  // Set from the form's side; processEvents lets the hint react before the checks.
  date->Set("01.01.2000");
  QApplication::processEvents();
  EXPECT_EQ(entryValidation(entry)->Message()->text(), "Das Datum darf höchstens 6 Monate in der Vergangenheit liegen.");
  EXPECT_TRUE(entryValidation(entry)->Message()->isVisible());
  EXPECT_TRUE(field->findChild<QLabel*>("dateHint")->isHidden());
}

// Only a number entry that is shown and does not read as one number stops a form, the topmost first.
TEST_F(Widgets, BlockingEntryErrorOfNumbersShown) {
  Page page;
  auto* scope = page.add(new QWidget);
  auto* box = new QVBoxLayout(scope);
  auto* name = bindedEntryWithPlaceholder("Name", ObservableText::Make(""), true);
  auto* hidden = new QWidget;
  (new QVBoxLayout(hidden))->addWidget(numericBindedEntryWithPlaceholder("Honorar", ObservableText::Make("1.000"), false));
  hidden->hide();
  auto* negative = numericBindedEntryWithPlaceholder("Betrag", ObservableText::Make("-5"), false);
  auto* high = numericBindedEntryWithPlaceholder("Kosten ÖPNV", ObservableText::Make("99999"), false);
  auto km = ObservableText::Make("0");
  auto* distance = newLockableNumericEntry("Entfernung", km, false);
  auto duration = ObservableText::Make("0");
  auto* minutes = numericBindedEntryWithPlaceholder("Dauer", duration, true);
  for (QWidget* w : {static_cast<QWidget*>(name), hidden, static_cast<QWidget*>(negative), static_cast<QWidget*>(high),
                     static_cast<QWidget*>(distance), static_cast<QWidget*>(minutes)})
    box->addWidget(w);
  page.show();
  EXPECT_NE(entryError(name), "");
  EXPECT_NE(entryError(negative), "");
  EXPECT_NE(entryError(high), "");
  EXPECT_EQ(blockingEntryError(scope), "") << "required, negative and implausible only mark their entries";
  // An unreadable number in a shown entry blocks the form, and the message names its field.
  duration->Set("abc");
  EXPECT_EQ(blockingEntryError(scope), "Bitte geben Sie im Feld \"Dauer\" eine Zahl ein.");
  // Entfernung comes before Dauer in the layout, so its grouping message wins while Dauer still
  // holds abc.
  km->Set("10.000");
  EXPECT_EQ(blockingEntryError(scope),
            "Bitte geben Sie im Feld \"Entfernung\" die Zahl ohne Tausenderpunkt ein, z. B. 1000 oder 12,5.");
  duration->Set("");
  // With Dauer emptied the form does not block, although Dauer is required, because only an
  // unreadable number blocks.
  km->Set("1000.000");
  EXPECT_EQ(blockingEntryError(scope), "") << "no grouping: a thousand";
  // 1e-400, smaller than the smallest double, must count as not a number at all.
  km->Set("1e-400");
  EXPECT_EQ(blockingEntryError(scope), "Bitte geben Sie im Feld \"Entfernung\" eine Zahl ein.");
  km->Set("10000");
  EXPECT_EQ(blockingEntryError(scope), "");
  // Showing the container brings its 1.000 back into the check, and as the topmost blocking entry
  // its grouping message comes first.
  hidden->show();
  EXPECT_EQ(blockingEntryError(scope),
            "Bitte geben Sie im Feld \"Honorar\" die Zahl ohne Tausenderpunkt ein, z. B. 1000 oder 12,5.");
}

// A shown single-line and multi-line entry, each bound to its value.
struct BoundEntries {
  BoundEntries() {
    single = page.add(bindedEntryWithPlaceholder("Rechnungs-Nummer", line, false));
    text = page.add(multiLineBindedEntry("Bemerkung", multi));
    page.show();
  }
  // std::tie returns references, so the structured bindings in the tests refer to these very
  // values and widgets and not to copies.
  auto parts() { return std::tie(line, multi, single, text); }
  // Members are initialised in declaration order before the constructor body runs, so both values
  // exist when the entries are bound to them.
  Page page;
  BoundText line = ObservableText::Make("");
  BoundText multi = ObservableText::Make("");
  QLineEdit* single = nullptr;
  QPlainTextEdit* text = nullptr;
};

// Control characters typed or pasted never reach the value: an escape inside an invoice number
// is gone, a tab is a blank; a multi-line entry keeps its line breaks.
TEST_F(Widgets, EntriesDropControlCharacters) {
  // Escape, bell, DEL and NEL vanish and a tab becomes a blank. A line break, LF or CR LF, becomes
  // one blank in the single line but a single LF in the multi-line entry; typographic quotes and
  // dashes pass unchanged.
  const struct {
    QString pasted;
    std::string line;
    std::string multi;
  } cases[] = {
      {QStringLiteral("R-\x1b" "2026-17"), "R-2026-17", "R-2026-17"},
      {QStringLiteral("Max\tMuster"), "Max Muster", "Max Muster"},
      {QStringLiteral("a\x07" "b\x7f" "c\u0085"), "abc", "abc"},
      {QStringLiteral("Zeile 1\nZeile 2"), "Zeile 1 Zeile 2", "Zeile 1\nZeile 2"},
      {QStringLiteral("Straße 1\r\nOrt"), "Straße 1 Ort", "Straße 1\nOrt"},
      {QStringLiteral("Grüße – „gut“"), "Grüße – „gut“", "Grüße – „gut“"},
  };
  BoundEntries entries;
  auto [line, multi, single, text] = entries.parts();
  for (const auto& c : cases) {
    SCOPED_TRACE(ss(c.pasted));
    // The text goes through the clipboard and Ctrl+V, so it takes the entries' insert path and not
    // setText.
    QApplication::clipboard()->setText(c.pasted);
    single->setFocus();
    single->clear();
    QTest::keyClick(single, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(line->Get(), c.line);
    // After a cleaned paste the cursor must sit behind the inserted text, not at a position
    // counted before the removal.
    EXPECT_EQ(single->cursorPosition(), single->text().size());
    text->setFocus();
    text->clear();
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(multi->Get(), c.multi);
  }
  // Typed into the middle, the cursor stays behind what was typed.
  single->setText("AB");
  single->setCursorPosition(1);
  // Only the x between the two escapes lands at position 1, so the cursor moves to 2, one past the
  // single character that was kept.
  QApplication::clipboard()->setText(QStringLiteral("\x1bx\x1b"));
  QTest::keyClick(single, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(line->Get(), "AxB");
  EXPECT_EQ(single->cursorPosition(), 2);
}

// Invisible characters pasted, typed or composed never reach the value: a zero-width space pasted
// into an invoice number made the PDF print "R.17" while the e-invoice and the QR code kept it.
// A surrogate pair is one character; line and paragraph separators are line breaks.
TEST_F(Widgets, EntriesDropInvisibleCharacters) {
  // An emoji base character followed by tag characters. The tags are invisible format characters,
  // so only the base character may remain.
  const QString flag = QString::fromUcs4(U"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F");
  const struct {
    QString entered;
    std::string line;
    std::string multi;
  } cases[] = {
      {QStringLiteral(u"R\u200B17"), "R17", "R17"},
      {QStringLiteral(u"\uFEFFR-17\u2060"), "R-17", "R-17"},
      {QStringLiteral(u"\u202ER-17\u202C"), "R-17", "R-17"},
      {QStringLiteral(u"Zoë\u200C\u200D\u200E\u200F"), "Zoë", "Zoë"},
      {QStringLiteral(u"weich\u00ADes"), "weiches", "weiches"},
      {flag, "\U0001F3F4", "\U0001F3F4"},  // the tag characters go, the flag stays
      {QStringLiteral(u"a\uFFFEb\uFFFFc"), "abc", "abc"},
      {QStringLiteral(u"a\uFDD0b\uFDEFc"), "abc", "abc"},
      {QString::fromUcs4(U"a\U0001FFFEb\U0010FFFFc"), "abc", "abc"},
      {QStringLiteral(u"Zeile 1\u2028Zeile 2"), "Zeile 1 Zeile 2", "Zeile 1\nZeile 2"},
      {QStringLiteral(u"Absatz 1\u2029Absatz 2"), "Absatz 1 Absatz 2", "Absatz 1\nAbsatz 2"},
      {QStringLiteral(u"\u200B"), "", ""},
      {QStringLiteral(u"\u3164\u115F\uFFA0"), "", ""},  // Hangul fillers: blank to the eye
      {QString::fromUcs4(U"R\uFE0F1\u034F7\U000E0100"), "R17", "R17"},  // variation selectors, grapheme joiner
      {QStringLiteral(u"Grüße 😀 – „gut“"), "Grüße 😀 – „gut“", "Grüße 😀 – „gut“"},
  };
  // Three ways in, each taking a different path into the entries: a clipboard paste, key events
  // that carry text, and an input-method commit.
  const struct {
    const char* how;
    std::function<void(QWidget*, const QString&)> enter;
  } ways[] = {
      {"pasted",
       [](QWidget* w, const QString& text) {
         QApplication::clipboard()->setText(text);
         QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
       }},
      // One key press a character, a pair in one, as a keyboard sends them.
      {"typed",
       [](QWidget* w, const QString& text) {
         // Each key event carries Key_unknown, so only its text decides what the entry inserts.
         for (char32_t c : text.toUcs4()) {
           const QString one = QString::fromUcs4(&c, 1);
           QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
           QApplication::sendEvent(w, &press);
         }
       }},
      {"composed",
       [](QWidget* w, const QString& text) {
         QInputMethodEvent e;
         e.setCommitString(text);
         QApplication::sendEvent(w, &e);
       }},
  };
  BoundEntries entries;
  auto [line, multi, single, text] = entries.parts();
  for (const auto& way : ways) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(way.how) + " " + ss(c.entered));
      single->setFocus();
      single->clear();
      way.enter(single, c.entered);
      EXPECT_EQ(line->Get(), c.line);
      EXPECT_EQ(single->cursorPosition(), single->text().size());
      text->setFocus();
      text->clear();
      way.enter(text, c.entered);
      EXPECT_EQ(multi->Get(), c.multi);
      // characterCount includes the document's closing paragraph separator, so one less is the
      // position after the last character.
      EXPECT_EQ(text->textCursor().position(), text->document()->characterCount() - 1);
      // Typed text arrives as many separate edits, so the single-undo check applies only to paste
      // and composition.
      if (std::string(way.how) != "typed") {
        // One undo takes the text and its clean-up back.
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(multi->Get(), "");
      }
    }
  }
  // Into the middle, the cursor stays behind what came in.
  single->setText("AB");
  single->setFocus();
  single->setCursorPosition(1);
  // A zero-width space, a tag character and a byte order mark surround x: only x remains, and the
  // cursor ends one past it.
  QApplication::clipboard()->setText(QString::fromUcs4(U"\u200Bx\U000E0041\uFEFF"));
  QTest::keyClick(single, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(line->Get(), "AxB");
  EXPECT_EQ(single->cursorPosition(), 2);
  text->setPlainText("AB");
  text->setFocus();
  QTextCursor cursor = text->textCursor();
  cursor.setPosition(1);
  text->setTextCursor(cursor);
  QInputMethodEvent compose;
  // Composed into the middle of AB, the line separator becomes a newline. Ax, newline and y then
  // stand before B, and the cursor lands at 4, right after y.
  compose.setCommitString(QStringLiteral(u"\u200Bx\u2028y\uFEFF"));
  QApplication::sendEvent(text, &compose);
  EXPECT_EQ(multi->Get(), "Ax\nyB");
  EXPECT_EQ(text->textCursor().position(), 4);
}

// The entries drop what core::IsInvisible names: every format character and noncharacter of Qt's
// tables (characters that Qt's Unicode version does not know yet aside).
TEST_F(Widgets, InvisibleCharactersAreQtsFormatCharactersAndNoncharacters) {
  // Default_Ignorable_Code_Point of Unicode 15 that is not Cf (DerivedCoreProperties.txt).
  const std::pair<char32_t, char32_t> ignorable[] = {
      {0x034F, 0x034F}, {0x115F, 0x1160}, {0x17B4, 0x17B5}, {0x180B, 0x180D}, {0x180F, 0x180F}, {0x2065, 0x2065},
      {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0xE0000, 0xE0000},
      {0xE0002, 0xE001F}, {0xE0080, 0xE0FFF},
  };
  // True for a code point inside one of the listed ranges, bounds included.
  auto defaultIgnorable = [&](char32_t c) {
    for (const auto& [first, last] : ignorable)
      if (c >= first && c <= last) return true;
    return false;
  };
  std::vector<char32_t> differ;
  // Walks every code point from 0 to 0x10FFFF. The expected answer is Qt's Other_Format category,
  // a noncharacter, or one of the listed ranges; an unassigned point outside both lists is
  // skipped, so its result is left open.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool nonCharacter = QChar::isNonCharacter(c);
    const bool expected = QChar::category(c) == QChar::Other_Format || nonCharacter || defaultIgnorable(c);
    if (QChar::category(c) == QChar::Other_NotAssigned && !nonCharacter && !defaultIgnorable(c)) continue;
    if (core::IsInvisible(c) != expected) differ.push_back(c);
  }
  // The streamed message is evaluated only when the expectation fails, which is exactly when
  // differ is not empty.
  EXPECT_TRUE(differ.empty()) << differ.size() << " differ, the first U+" << std::hex << unsigned(differ.front());
}

TEST_F(Widgets, LockedEntryIgnoresTheUserButShowsValues) {
  auto before = ObservableText::Make("");
  auto distance = ObservableText::Make("");
  auto after = ObservableText::Make("");
  Page page;
  auto* first = page.add(bindedEntryWithPlaceholder("Ort", before, false));
  auto* locked = page.add(newLockableNumericEntry("Entfernung", distance, true));
  auto* next = page.add(bindedEntryWithPlaceholder("Dauer", after, false));
  page.show();
  // newLockableNumericEntry starts out locked.
  ASSERT_TRUE(locked->locked());

  // A click does nothing: no focus, no cursor placement.
  first->setFocus();
  QTest::mouseClick(locked, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), first);

  // Tab onto it passes the focus on at once.
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), next);
  // Backwards onto it also ends on the field after it.
  QTest::keyClick(next, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), next);

  // Keys sent straight to it change nothing; the form's value shows and validates.
  distance->Set("42");
  // Typing, Backspace, paste and cut are all sent straight to the locked entry; none of them may
  // change the text or the bound value of 42.
  QTest::keyClicks(locked, "7");
  QTest::keyClick(locked, Qt::Key_Backspace);
  QTest::keyClick(locked, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(locked, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(locked->text(), "42");
  EXPECT_EQ(distance->Get(), "42");
  EXPECT_EQ(entryError(locked), "");
  // Double clicks and drags select nothing; select all (and copy) still work.
  QTest::mouseDClick(locked, Qt::LeftButton);
  // A press near the left edge dragged to near the right edge would select the text in an ordinary
  // entry.
  QTest::mousePress(locked, Qt::LeftButton, {}, QPoint(2, 5));
  QTest::mouseMove(locked, QPoint(locked->width() - 2, 5));
  QTest::mouseRelease(locked, Qt::LeftButton, {}, QPoint(locked->width() - 2, 5));
  EXPECT_EQ(locked->selectedText(), "");
  QTest::keyClick(locked, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(locked->selectedText(), "42");
  // Validation still runs on values that come in from the form while the entry is locked.
  distance->Set("-3");
  EXPECT_EQ(entryError(locked), "Der Wert im Feld \"Entfernung\" darf nicht negativ sein.");

  // Unlocked it is an ordinary entry.
  locked->setLocked(false);
  QTest::mouseClick(locked, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), locked);
  locked->selectAll();
  QTest::keyClicks(locked, "12");
  EXPECT_EQ(distance->Get(), "12");

  // Locked again while it has the focus: typing does nothing, the tab key still leaves it.
  locked->setLocked(true);
  ASSERT_EQ(QApplication::focusWidget(), locked);
  QTest::keyClicks(locked, "3");
  EXPECT_EQ(distance->Get(), "12");
  QTest::keyClick(locked, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), next);
}

// A value of blanks only counts as no message. A real one shows untrimmed, with its leading
// spaces, in bold and in the theme's error colour.
TEST_F(Widgets, MissingHintHidesItselfForBlanks) {
  auto value = ObservableText::Make("   ");
  Page page;
  auto* hint = page.add(missingHintLabel(value));
  page.show();
  EXPECT_TRUE(hint->isHidden());
  value->Set("  Bitte füllen Sie das Feld \"Name\" aus.");
  EXPECT_FALSE(hint->isHidden());
  EXPECT_EQ(hint->text(), "  Bitte füllen Sie das Feld \"Name\" aus.");
  EXPECT_TRUE(hint->font().bold());
  EXPECT_EQ(hint->palette().color(QPalette::WindowText), themeColor("error"));
  value->Set("");
  EXPECT_TRUE(hint->isHidden());
}

// Hints whose value is already set when they are built show once placed, and never as a window
// of their own before that.
TEST_F(Widgets, HintsShownAtBuildOpenNoWindowOfTheirOwn) {
  struct Case {
    const char* name;
    std::function<QWidget*()> build;
    const char* shownChild;  // the part that must be visible, "" = the widget itself
  };
  const Case cases[] = {
      {"missingHint", [] { return missingHintLabel(ObservableText::Make("Bitte füllen Sie das Feld aus.")); }, ""},
      {"missingHint blank then set",
       [] {
         auto v = ObservableText::Make("");
         QWidget* w = missingHintLabel(v);
         v->Set("Fehlt");
         return w;
       },
       ""},
      {"dateHint", [] { return dateEntryWithHint(nullptr, ObservableText::Make("1.2.2026")); }, "dateHint"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = c.build();
    // No top-level widget may be visible before placement; a hint that showed itself while
    // unparented would appear here as a visible window.
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(top->isVisible()) << ss(top->objectName());
    Page page;
    page.add(w);
    page.show();
    QWidget* shown = *c.shownChild ? w->findChild<QWidget*>(c.shownChild) : w;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
  }
  // Blank again before it is placed: stays hidden.
  auto v = ObservableText::Make("Fehlt");
  QWidget* w = missingHintLabel(v);
  v->Set(" ");
  Page page;
  page.add(w);
  page.show();
  EXPECT_FALSE(w->isVisible());
}

TEST_F(Widgets, LongValuesStayWhole) {
  // 40000 characters, more than QLineEdit's default maxLength of 32767, must arrive whole, and
  // deleting one at the end must write back all the rest.
  std::string longText(40000, 'a');
  auto value = ObservableText::Make(longText);
  Page page;
  auto* entry = page.add(bindedEntryWithPlaceholder("Name", value, true));
  page.show();
  EXPECT_EQ(entry->text().size(), qsizetype(longText.size()));
  entry->setFocus();
  entry->end(false);
  QTest::keyClick(entry, Qt::Key_Backspace);
  EXPECT_EQ(value->Get(), longText.substr(0, longText.size() - 1));
}

TEST_F(Widgets, ObservableFromAnotherThreadNotifiesOnTheUIThread) {
  auto value = ObservableText::Make("");
  std::vector<bool> onUI;
  std::vector<std::string> seen;
  // Records for each call whether it ran on the UI thread and what value it saw.
  value->AddListener([&] {
    onUI.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    seen.push_back(value->Get());
  });
  std::thread([value] {
    value->Set("1");
    value->Set("1");  // same value: no call
    value->Set("2");
  }).join();
  // The value is 2 before any event has been handled: the worker changes it at once, and
  // processEvents then delivers the calls on the UI thread.
  EXPECT_EQ(value->Get(), "2");
  QApplication::processEvents();
  EXPECT_EQ(onUI, (std::vector<bool>{true, true, true}));
  ASSERT_EQ(seen.size(), 3u);
  // Three calls: the first saw the empty value, so it ran during AddListener, since any call
  // delivered by processEvents would already read 2; the other two belong to the two distinct
  // Sets.
  EXPECT_EQ(seen.front(), "");
}

TEST_F(Widgets, SummaryPanelRows) {
  auto net = ObservableText::Make("100,00 €");
  auto total = ObservableText::Make("119,00 €");
  std::unique_ptr<QFrame> withVAT(summaryPanel(true, net, total));
  std::unique_ptr<QFrame> without(summaryPanel(false, net, total));
  auto texts = [](QWidget* w) {
    QStringList out;
    for (auto* l : w->findChildren<QLabel*>()) out << l->text();
    return out;
  };
  // With VAT the panel shows a net row and a total row in order, label before value; without VAT
  // it shows only the total. Only the total is bold, and it follows its value.
  EXPECT_EQ(texts(withVAT.get()),
            QStringList({"Zwischensumme (netto)", "100,00 €", "Gesamt (inkl. 19 % USt.)", "119,00 €"}));
  EXPECT_EQ(texts(without.get()), QStringList({"Gesamt", "119,00 €"}));
  EXPECT_TRUE(withVAT->findChild<QLabel*>("summaryTotal")->font().bold());
  EXPECT_FALSE(withVAT->findChild<QLabel*>("summaryNet")->font().bold());
  total->Set("1,00 €");
  EXPECT_EQ(without->findChild<QLabel*>("summaryTotal")->text(), "1,00 €");
}

TEST_F(Widgets, RemarksFieldOpensOnceOnItsButton) {
  struct Case {
    std::string remarks;
    bool open;
  };
  // The section starts open only for text with more than whitespace: two line breaks or nothing
  // keep it closed, while a blank followed by a word opens it. The button shows exactly when the
  // section is hidden.
  for (const Case& c : {Case{"\n\n", false}, Case{"", false}, Case{" Hinweis", true}}) {
    std::unique_ptr<QWidget> w(remarksField(ObservableText::Make(c.remarks)));
    EXPECT_EQ(w->findChild<QWidget*>("remarksSection")->isHidden(), !c.open) << c.remarks;
    EXPECT_EQ(w->findChild<QPushButton*>("remarksButton")->isHidden(), c.open) << c.remarks;
  }
  auto value = ObservableText::Make("");
  std::unique_ptr<QWidget> w(remarksField(value));
  auto* button = w->findChild<QPushButton*>("remarksButton");
  EXPECT_EQ(button->text(), "Bemerkung hinzufügen");
  // One click opens the section and hides the button, so it opens only once.
  button->click();
  EXPECT_FALSE(w->findChild<QWidget*>("remarksSection")->isHidden());
  EXPECT_TRUE(button->isHidden());
  auto* entry = w->findChild<QPlainTextEdit*>("entry:Bemerkung");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->placeholderText(), "Bemerkung");
  entry->setPlainText("Zeile 1\nZeile 2");
  EXPECT_EQ(value->Get(), "Zeile 1\nZeile 2");
}

TEST_F(Widgets, OptionalEntryShowsContentWhileTicked) {
  std::vector<bool> calls;
  auto* content = new QLineEdit;
  // The callback gets the new state on each click, and at construction only when the entry starts
  // ticked: the unticked build calls nothing, the ticked one calls once with true.
  std::unique_ptr<QWidget> unticked(optionalEntry("Abweichender Kontoinhaber", content, false,
                                                  [&](bool on) { calls.push_back(on); }));
  EXPECT_TRUE(content->isHidden());
  EXPECT_TRUE(calls.empty());
  auto* check = unticked->findChild<QCheckBox*>("optionalCheck");
  EXPECT_EQ(check->text(), "Abweichender Kontoinhaber");
  check->click();
  EXPECT_FALSE(content->isHidden());
  check->click();
  EXPECT_TRUE(content->isHidden());
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));

  calls.clear();
  auto* content2 = new QLineEdit;
  std::unique_ptr<QWidget> ticked(optionalEntry("Sonstige Auslagen", content2, true,
                                                [&](bool on) { calls.push_back(on); }));
  EXPECT_FALSE(content2->isHidden());
  EXPECT_EQ(calls, (std::vector<bool>{true}));
}

TEST_F(Widgets, DateEntryHintAndCalendar) {
  auto date = ObservableText::Make("");
  Page page;
  auto* field = page.add(dateEntryWithHint(&page.window, date));
  page.show();
  auto* entry = field->findChild<QLineEdit*>("entry:Datum");
  auto* hint = field->findChild<QLabel*>("dateHint");
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(hint, nullptr);
  EXPECT_NE(entryError(entry), "");
  EXPECT_TRUE(hint->isHidden());  // empty: invalid, but no hint

  // 1.2.2026 brings up the six-month hint, and today's date clears it again.
  date->Set("1.2.2026");
  EXPECT_FALSE(hint->isHidden());
  EXPECT_EQ(hint->text(), "Das Datum darf höchstens 6 Monate in der Vergangenheit liegen.");
  date->Set(todayText());
  EXPECT_TRUE(hint->isHidden());

  // Clicks the calendar button and looks for the dialog among the page window's children; it
  // returns null unless the dialog is visible, so the ASSERT stops the test before a dereference.
  auto openDialog = [&]() -> QDialog* {
    field->findChild<QToolButton*>("calendarButton")->click();
    QApplication::processEvents();
    auto* dialog = page.window.findChild<QDialog*>("calendarDialog");
    return dialog && dialog->isVisible() ? dialog : nullptr;
  };

  // An impossible date opens the calendar at today.
  date->Set("31.02.2026");
  QDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Datum wählen");
  auto* calendar = dialog->findChild<QCalendarWidget*>("calendar");
  // An impossible date opens the calendar at today, with weeks starting on Monday.
  EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
  EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
  saveGrab(dialog, "widgets-calendar");
  // Confirming writes the chosen day to the value as dd.MM.yyyy; the entry follows, and the date
  // validates.
  calendar->setSelectedDate(QDate::currentDate().addDays(-1));
  dialog->findChild<QPushButton*>("calendarOK")->click();
  QApplication::processEvents();
  EXPECT_EQ(date->Get(), ss(QDate::currentDate().addDays(-1).toString("dd.MM.yyyy")));
  EXPECT_EQ(entry->text(), qs(date->Get()));
  EXPECT_EQ(entryError(entry), "");

  // A readable date is where it starts; cancelling changes nothing.
  date->Set("05.03.2025");
  dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QCalendarWidget*>("calendar")->selectedDate(), QDate(2025, 3, 5));
  dialog->findChild<QCalendarWidget*>("calendar")->setSelectedDate(QDate(2025, 3, 6));
  dialog->findChild<QPushButton*>("calendarCancel")->click();
  QApplication::processEvents();
  EXPECT_EQ(date->Get(), "05.03.2025");
}

// Each pop-up takes the keyboard focus and hands it back to where it was when it closes.
TEST_F(Widgets, PopUpsHandTheFocusBack) {
  struct Case {
    const char* name;
    std::function<void(Page&, QWidget* dateField)> open;
    const char* closeButton;
  };
  auto calendar = [](Page&, QWidget* field) { field->findChild<QToolButton*>("calendarButton")->click(); };
  const Case cases[] = {
      {"calendar cancelled", calendar, "calendarCancel"},
      {"calendar confirmed", calendar, "calendarOK"},
      {"information",
       [](Page& p, QWidget*) { InformationDialog(&p.window, "Erfolg", "Gespeichert.", "infoDialog"); },
       "okButton"},
      {"confirmation",
       [](Page& p, QWidget*) { ConfirmDialog(&p.window, "Löschen", "Wirklich?", "confirmDialog", {}); },
       "noButton"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Page page;
    page.add(bindedEntryWithPlaceholder("Ort", ObservableText::Make(""), false));
    auto* field = page.add(dateEntryWithHint(&page.window, ObservableText::Make("05.03.2026")));
    page.show();
    auto* entry = field->findChild<QLineEdit*>("entry:Datum");
    entry->setFocus();
    QApplication::processEvents();
    c.open(page, field);
    QApplication::processEvents();
    // The pop-up is found as the window of the focused widget, which must not be the page; its
    // close button is looked up by objectName inside it.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QWidget* popup = focus->window();
    EXPECT_NE(popup, &page.window);
    auto* close = popup->findChild<QPushButton*>(c.closeButton);
    ASSERT_NE(close, nullptr);
    close->click();
    QApplication::processEvents();
    // Whether cancelled, confirmed or answered with OK or No, each pop-up must hand the focus back
    // to the date entry that had it.
    EXPECT_EQ(QApplication::focusWidget(), entry);
  }
}

TEST_F(Widgets, PageScrollTakesEveryWheelEvent) {
  auto* content = new QWidget;
  auto* box = new QVBoxLayout(content);
  auto* text = new QPlainTextEdit;
  QString lines;
  // 200 lines in a text box 120 pixels high and 30 entries below it make both the inner text and
  // the page scrollable.
  for (int i = 0; i < 200; ++i) lines += QString("Zeile %1\n").arg(i);
  text->setPlainText(lines);
  text->setFixedHeight(120);
  box->addWidget(text);
  for (int i = 0; i < 30; ++i) box->addWidget(new QLineEdit);
  Page page;
  auto* scroll = page.add(pageScroll(content));
  page.show();
  auto* bar = scroll->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  ASSERT_EQ(bar->value(), 0);

  QPoint pos(10, 10);
  // A delta of -120 is one wheel notch down, sent to the text box's viewport. The page must scroll
  // while the text box stays at its top.
  QWheelEvent wheel(pos, text->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(text->viewport(), &wheel);
  EXPECT_GT(bar->value(), 0);
  EXPECT_EQ(text->verticalScrollBar()->value(), 0);

  // Clicks still reach the widgets below.
  QTest::mouseClick(text->viewport(), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), text);
}

TEST_F(Widgets, NumbersFromBindings) {
  auto km = ObservableText::Make("abc");
  // Unreadable text becomes zero, formatted with two decimals and the unit; a decimal comma is
  // read as the decimal point.
  EXPECT_EQ(getNumericFromBinding(km, 2, "€").String(), "0,00 €");
  km->Set("12,5");
  EXPECT_DOUBLE_EQ(getNumericFromBinding(km, 2, "€").Value, 12.5);
  km->Set("7,9");
  // With zero decimals 7,9 gives 7, so the value is cut off rather than rounded up to 8.
  EXPECT_DOUBLE_EQ(getNumericFromBinding(km, 0, "km").Value, 7);
}

TEST_F(Widgets, RecomputeBinderEndsWithItsOwner) {
  auto a = ObservableText::Make("1");
  auto b = ObservableBool::Make(false);
  auto c = ObservableText::Make("");
  std::weak_ptr<ObservableText> aliveA = a;
  std::weak_ptr<ObservableBool> aliveB = b;
  std::weak_ptr<ObservableText> aliveC = c;
  auto owner = std::make_unique<QObject>();
  int runs = 0;
  // As in a form: the function reads the values it listens to.
  recomputeBinder(owner.get(), [&runs, a, b] { runs += a && b; }, a, b);
  recomputeBinder(owner.get(), [&runs, c] { runs += bool(c); }, std::vector<BoundText>{c});
  EXPECT_EQ(runs, 3);  // once per value when added
  a->Set("2");
  b->Set(true);
  b->Set(true);  // same value: no call
  c->Set("");    // same value: no call
  // Only a's new value and the first b->Set(true) change anything, so runs rises by 2 to 5.
  EXPECT_EQ(runs, 5);

  // Destroying the owner must detach both binders from all three values.
  owner.reset();
  a->Set("3");
  b->Set(false);
  c->Set("x");
  EXPECT_EQ(runs, 5);  // nothing runs once the owner is gone
  // And nothing is left behind: the values, held by their own listeners otherwise, go.
  a.reset();
  b.reset();
  c.reset();
  EXPECT_TRUE(aliveA.expired());
  EXPECT_TRUE(aliveB.expired());
  EXPECT_TRUE(aliveC.expired());
}

// A form's listeners use its widgets. The values outlive many forms (as the profile form's
// survive a claim form opened and left again); once a form is gone, a change must touch none of
// its widgets. Run under AddressSanitizer, a listener left behind shows as a use after free.
TEST_F(Widgets, FormsComeAndGoWhileTheirValuesStay) {
  auto name = ObservableText::Make("");
  auto fee = ObservableText::Make("0");
  auto hint = ObservableText::Make("");
  auto net = ObservableText::Make("");
  auto total = ObservableText::Make("");
  std::weak_ptr<ObservableText> aliveName = name;
  int runs = 0;
  // 200 rounds, each building a form on the same five values, binding a recompute function to name
  // and fee, and then deleting the form.
  for (int i = 0; i < 200; ++i) {
    auto* form = new QWidget;
    auto* box = new QVBoxLayout(form);
    box->addWidget(bindedEntryWithPlaceholder("Name", name, true));
    box->addWidget(euroField("Honorar", fee));
    box->addWidget(missingHintLabel(hint));
    box->addWidget(summaryPanel(true, net, total));
    auto* create = highImportanceButton("Erstellen");
    auto* sum = new QLabel;
    box->addWidget(create);
    box->addWidget(sum);
    // The function writes to hint, net and total, which the form's own hint and summary widgets
    // listen to, so one change reaches both the binder and those widget listeners.
    recomputeBinder(form, [&runs, create, sum, name, fee, hint, net, total] {
      ++runs;
      std::string message = core::TrimSpace(name->Get()).empty() ? "Bitte füllen Sie das Feld \"Name\" aus." : "";
      create->setEnabled(message.empty());
      hint->Set(message);
      auto value = getNumericFromBinding(fee, 2, "€");
      sum->setText(qs(value.String()));
      net->Set(value.String());
      total->Set(value.String());
    }, name, fee);
    // Odd rounds set a name, so the button is enabled only then. The summary total and the label
    // the function filled must show the same text.
    name->Set(i % 2 ? "Anna" : "");
    fee->Set(std::to_string(i));
    EXPECT_EQ(create->isEnabled(), i % 2 == 1);
    EXPECT_EQ(form->findChild<QLabel*>("summaryTotal")->text(), sum->text());
    delete form;
    // After the deletion, changing every value, including those only the widgets listened to, must
    // not run the function.
    int before = runs;
    name->Set("Gelöscht");
    fee->Set("-1");
    hint->Set("x");
    net->Set("y");
    EXPECT_EQ(runs, before);
  }
  // With the last outside holder gone, name must expire, which proves that no deleted form's
  // listener still holds it.
  name.reset();
  EXPECT_TRUE(aliveName.expired());
}

TEST_F(Widgets, CardsAndPaddedPages) {
  struct Case {
    QString title, subtitle;
    QStringList texts;  // the card's own labels, top to bottom
  };
  const Case cases[] = {
      {"Impressum", "", {"Impressum", "Inhalt"}},
      {"Profil", "Ihre Angaben", {"Profil", "Ihre Angaben", "Inhalt"}},
      {"", "", {"Inhalt"}},
  };
  // A card's labels come out as title, subtitle, content. An empty title or subtitle adds no
  // label, and the cardTitle label exists only for a non-empty title.
  for (const auto& c : cases) {
    SCOPED_TRACE(ss(c.title + "/" + c.subtitle));
    auto* content = new QVBoxLayout;
    content->addWidget(new QLabel("Inhalt"));
    std::unique_ptr<QWidget> card(newCard(c.title, c.subtitle, content));
    EXPECT_EQ(card->objectName(), "card");
    EXPECT_TRUE(card->property("card").toBool());
    QStringList texts;
    for (auto* l : card->findChildren<QLabel*>()) texts << l->text();
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(card->findChild<QLabel*>("cardTitle") != nullptr, !c.title.isEmpty());
  }
  auto* content = new QVBoxLayout;
  // paddedContainer installs the given layout itself and sets all four of its margins to the
  // theme's padding.
  std::unique_ptr<QWidget> page(paddedContainer(content));
  int pad = themeSize("padding");
  EXPECT_EQ(page->layout(), content);
  EXPECT_EQ(content->contentsMargins(), QMargins(pad, pad, pad, pad));
}

// A form made of the shared widgets, grabbed in both variants for a look.
QWidget* demoForm(QMainWindow* window) {
  auto* content = new QWidget;
  auto* box = new QVBoxLayout(content);
  int pad = themeSize("padding");
  box->setContentsMargins(pad * 3, pad * 3, pad * 3, pad * 3);
  box->setSpacing(pad);
  box->addWidget(orbekLogoImage());
  box->addWidget(cardTitleLabel("Honorarkostenrechnung"));
  box->addWidget(unobtrusiveLabel("Angaben zum Einsatz"));
  box->addWidget(missingHintLabel(ObservableText::Make("Bitte füllen Sie das Feld \"Honorar\" aus.")));
  auto name = ObservableText::Make("Gesamtschule Nord");
  auto fee = ObservableText::Make("abc");
  // Setting the same text again leaves the value as it is; the fee entry's invalid look comes from
  // the typing below.
  fee->Set("abc");
  box->addWidget(formSection("Einsatz", {newFormLabel("Schule"), bindedEntryWithPlaceholder("Schule", name, true),
                                         newFormLabel("Honorar"), euroField("Honorar", fee),
                                         newFormLabel("Entfernung"),
                                         newLockableNumericEntry("Entfernung", ObservableText::Make("84"), true),
                                         newFormLabel("Fahrtdauer"),
                                         unitField("Fahrtdauer", ObservableText::Make(""), "min.")}));
  auto* feeEntry = content->findChild<QLineEdit*>("entry:Honorar");
  // Emptied and typed into, 12x makes the fee unreadable, so the grab shows an entry message under
  // its row.
  feeEntry->setText("");
  QTest::keyClicks(feeEntry, "12x");
  // 1.2.2026 brings up the date hint in the grab.
  box->addWidget(dateEntryWithHint(window, ObservableText::Make("1.2.2026")));
  box->addWidget(optionalEntry("Sonstige Auslagen", euroField("Betrag", ObservableText::Make("12,50")), true, {}));
  box->addWidget(remarksField(ObservableText::Make("")));
  box->addWidget(tileHint("Für diese Abrechnung fehlen noch Angaben im Profil."));
  box->addWidget(summaryPanel(true, ObservableText::Make("240,00 €"), ObservableText::Make("285,60 €")));
  auto* create = highImportanceButton("Honorarabrechnung erstellen");
  create->setObjectName("createButton");
  box->addWidget(create);
  box->addStretch(1);
  return pageScroll(content);
}

TEST_F(Widgets, GrabFormInBothVariants) {
  for (auto variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
    // Each variant is applied before its window is built, so the widgets start out with that
    // palette. The window must be exposed before the grab, and Light is restored after the loop.
    applyTheme(app(), variant);
    QMainWindow window;
    window.resize(512, 900);
    window.setCentralWidget(demoForm(&window));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_NE(window.findChild<QWidget*>("logoPlate"), nullptr);
    saveGrab(&window, variant == ThemeVariant::Light ? "widgets-form-light" : "widgets-form-dark");
  }
  applyTheme(app(), ThemeVariant::Light);
}

}  // namespace
}  // namespace screens
