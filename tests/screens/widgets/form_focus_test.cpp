/*
 * Checks focusFirstEntry, which puts the keyboard focus on the first widget of a form that takes
 * typed input and can take it now. Each case builds its form through a FormBuilder, which also
 * returns the widget expected to get the focus. The form then replaces a button that held the
 * focus as the window's central widget, so the focus really has to move. The cases pass over
 * buttons, check boxes, disabled, read-only and hidden widgets, locked entries and read-only rich
 * text. A second test checks that a form not yet shown gets the focus once it is shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>

#include "screens/widgets/observable.h"
#include "screens/widgets/widgets.h"

namespace screens {
namespace {

// A form's widgets from top to bottom; returns the one that should get the focus (or nullptr).
using FormBuilder = std::function<QWidget*(QVBoxLayout* form)>;

// Names the line edit, so a failing check can print which widget got the focus.
QLineEdit* entry(QVBoxLayout* form, const char* name) {
  auto* e = new QLineEdit;
  e->setObjectName(name);
  form->addWidget(e);
  return e;
}

// The name goes into SCOPED_TRACE; build fills the form and returns the widget expected to get the
// focus.
struct FocusCase {
  const char* name;
  FormBuilder build;
};

TEST(FocusFirstEntry, FirstFieldOfAnyKind) {
  const FocusCase cases[] = {
      {"buttons and boxes before the entry",
       [](QVBoxLayout* form) -> QWidget* {
         form->addWidget(new QPushButton("Zurück"));
         form->addWidget(new QCheckBox("Umsatzsteuerpflichtig"));
         QLineEdit* first = entry(form, "first");
         entry(form, "second");
         return first;
       }},
      {"disabled, read-only, hidden and locked entries",
       [](QVBoxLayout* form) -> QWidget* {
         // A disabled entry and a read-only entry are both passed over.
         entry(form, "disabled")->setEnabled(false);
         entry(form, "readOnly")->setReadOnly(true);
         // The entry is hidden only through its hidden parent section, not by being hidden itself.
         auto* section = new QWidget;
         auto* sectionLayout = new QVBoxLayout(section);
         entry(sectionLayout, "inClosedSection");
         section->hide();
         form->addWidget(section);
         // The EXPECT shows the entry starts locked; a locked entry must be passed over.
         auto* locked = newLockableNumericEntry("Entfernung", ObservableText::Make("12"), false);
         form->addWidget(locked);
         EXPECT_TRUE(locked->locked());
         return entry(form, "open");
       }},
      {"a multi-line entry first",
       [](QVBoxLayout* form) -> QWidget* {
         // The widget returned here, not some child of it, is expected to hold the focus.
         QWidget* remarks = multiLineBindedEntry("Bemerkung", ObservableText::Make(""));
         form->addWidget(remarks);
         entry(form, "after");
         return remarks;
       }},
      {"an entry inside the page scroller",
       [](QVBoxLayout* form) -> QWidget* {
         auto* content = new QWidget;
         auto* inner = new QVBoxLayout(content);
         QLineEdit* first = entry(inner, "inside");
         // The entry sits inside the scroller, so the search must reach through the scroller's
         // content.
         form->addWidget(pageScroll(content));
         return first;
       }},
      {"a select first",
       [](QVBoxLayout* form) -> QWidget* {
         // The button before it is passed over, and a select counts as input.
         form->addWidget(new QPushButton("Termin hinzufügen"));
         auto* select = new QComboBox;
         select->addItems({"Mathematik", "Musik"});
         form->addWidget(select);
         entry(form, "after");
         return select;
       }},
      {"a number box and a rich text box",
       [](QVBoxLayout* form) -> QWidget* {
         // Read-only rich text is passed over. The spin box wins over the editable text box
         // because it comes first.
         auto* rich = new QTextEdit;
         rich->setReadOnly(true);
         form->addWidget(rich);
         auto* number = new QSpinBox;
         form->addWidget(number);
         form->addWidget(new QTextEdit);
         return number;
       }},
      {"a disabled select",
       [](QVBoxLayout* form) -> QWidget* {
         // A disabled select is passed over like a disabled entry.
         auto* select = new QComboBox;
         select->setEnabled(false);
         form->addWidget(select);
         return entry(form, "after");
       }},
      {"no entry at all",
       [](QVBoxLayout* form) -> QWidget* {
         // Nothing can take input; the check then only rules out a line edit with the focus.
         form->addWidget(new QPushButton("Speichern"));
         return nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QMainWindow window;
    // A button holds the focus first, so the test sees the focus move rather than land by default.
    auto* before = new QPushButton("Vorher");
    window.setCentralWidget(before);
    window.show();
    before->setFocus();

    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    QWidget* expected = c.build(layout);
    window.setCentralWidget(form);  // deletes the button that had the focus
    focusFirstEntry(form);
    // Lets any pending focus change arrive before the check.
    QApplication::processEvents();
    if (expected) {
      EXPECT_EQ(window.focusWidget(), expected)
          << (window.focusWidget() ? window.focusWidget()->objectName().toStdString() : "nothing");
    } else {
      // With no expected widget, only a line edit holding the focus counts as wrong.
      EXPECT_FALSE(window.focusWidget() && qobject_cast<QLineEdit*>(window.focusWidget()));
    }
  }
}

// Asking before the window is shown must still end with the first entry focused once it is shown.
TEST(FocusFirstEntry, FormNotYetShownGetsItWhenShown) {
  QMainWindow window;
  auto* form = new QWidget;
  auto* layout = new QVBoxLayout(form);
  layout->addWidget(new QPushButton("Zurück"));
  QLineEdit* first = entry(layout, "first");
  window.setCentralWidget(form);
  focusFirstEntry(form);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.focusWidget(), first);
  focusFirstEntry(nullptr);  // harmless
}

}  // namespace
}  // namespace screens
