// What every claim form shares on opening and leaving: the keyboard focus starts in the first
// field, whatever kind it is; every button that shows only an icon says what it does; the back
// confirmation answers "Nein" to Return as to Escape, so a key pressed on the way loses nothing.
#include <QComboBox>
#include <functional>

#include "claims/further_training.h"
#include "config/embedded.h"
#include "screens/claims/claim_fixture.h"
#include "screens/claims/coaching_screen.h"
#include "screens/claims/further_training_screen.h"
#include "screens/claims/ride_screen.h"
#include "screens/claims/speaker_screen.h"
#include "screens/claims/translator_screen.h"

namespace {

using claimtest::ClaimFormTest;
using widgetstest::saveGrab;

// Fixture shared by the three checks below, which every claim form must pass; each check loops
// over the table returned by forms().
class ClaimForms : public ClaimFormTest {
 protected:
  void SetUp() override {
    ClaimFormTest::SetUp();
    // An empty result means the built-in course table was read; anything else stops the test
    // before a screen opens, because the further-training screens list courses from that table.
    ASSERT_FALSE(core::readFurtherTrainingData(config::BuiltinFS()));
  }

  // Gives a claim with one ride and no course chosen, so the further-training overview has a row
  // and the ride form has an entry at index 0 to open.
  claims::FurtherTrainingAccounting training() const {
    claims::FurtherTrainingAccounting c;
    c.User = user();
    claims::FurtherTrainingRide ride;
    ride.Date = claims::DateFromText("05.02.2026");
    ride.From = "Musterstadt";
    ride.To = "Bonn";
    ride.DistanceWithCar = claims::Kilometres(24);
    c.Rides = {ride};
    return c;
  }

  // One row of the table: the label for SCOPED_TRACE, how to show the form, the object name of the
  // widget that must hold the focus at first, and whether the form has a back button with a
  // confirmation. The ride form has none and is left through "Abbrechen".
  struct Form {
    const char* name;
    std::function<void(ClaimForms&)> open;
    const char* firstField;
    bool hasBack;
  };
  // Each entry goes through every check, so a form added here is tested on focus and icon buttons,
  // and also on the back confirmation when hasBack is true.
  static std::vector<Form> forms() {
    return {
        {"speaker", [](ClaimForms& t) { screens::showSpeakerScreen(&t.window, {t.user()}); }, "eventName", true},
        {"interpreter", [](ClaimForms& t) { screens::showTranslatorScreen(&t.window, {t.user()}); }, "entry:Datum",
         true},
        {"coaching", [](ClaimForms& t) { screens::showCoachingScreen(&t.window, {t.user()}); },
         "entry:Auftragsnummer", true},
        {"further-training overview",
         [](ClaimForms& t) { screens::showFurtherTrainingScreen(&t.window, t.training()); }, "courseSelect", true},
        {"ride form", [](ClaimForms& t) { screens::showFurtherTrainingRideScreen(&t.window, 0, t.training()); },
         "entry:Datum", false},
    };
  }
  // settle lets the queued focus and layout events run, so the checks read the state a user would
  // see.
  void open(const Form& form) {
    form.open(*this);
    shelltest::settle();
  }
};

TEST_F(ClaimForms, OpenWithTheFocusInTheFirstField) {
  for (const Form& form : forms()) {
    SCOPED_TRACE(form.name);
    open(form);
    QWidget* first = child(form.firstField);
    ASSERT_NE(first, nullptr);
    // The window's own focus: where typing goes once the window is active.
    QWidget* focus = window.focusWidget();
    // On failure the message names the widget that took the focus instead.
    EXPECT_EQ(focus, first) << (focus ? focus->objectName().toStdString() : "nothing has the focus");
  }
}

TEST_F(ClaimForms, IconButtonsSayWhatTheyDo) {
  for (const Form& form : forms()) {
    SCOPED_TRACE(form.name);
    open(form);
    int iconOnly = 0;
    // findChildren searches the whole window, so buttons nested inside rows and sections are
    // counted too.
    for (auto* b : window.findChildren<QAbstractButton*>()) {
      // Only buttons with an icon and no text are checked; a button with visible text already says
      // what it does.
      if (b->icon().isNull() || !b->text().isEmpty()) continue;
      ++iconOnly;
      EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
      EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
    }
    // Without this count the loop could pass while checking nothing.
    EXPECT_GT(iconOnly, 0) << "every form has at least the calendar button or a ride's buttons";
  }
}

TEST_F(ClaimForms, BackConfirmationKeepsTheFormOnReturnAndEscape) {
  for (const Form& form : forms()) {
    // The ride form is skipped because hasBack is false.
    if (!form.hasBack) continue;
    SCOPED_TRACE(form.name);
    open(form);
    // Both keys run on the same opened form. The second pass clicks back again, so it also proves
    // that the form survived the first key.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      click("backButton");
      // waitFor is needed because the confirmation appears only after the click has been
      // processed.
      auto* box = qobject_cast<QMessageBox*>(waitFor("confirmBackDialog"));
      ASSERT_NE(box, nullptr);
      ASSERT_NE(box->defaultButton(), nullptr);
      // Return goes to the default button, so "noButton" must be the default for Return to keep
      // the form, as Escape does.
      EXPECT_EQ(box->defaultButton()->objectName(), "noButton");
      if (key == Qt::Key_Return && std::string(form.name) == "coaching") saveGrab(box, "confirm-back");
      QWidget* focus = QApplication::focusWidget();
      // The key goes to the focused widget when it lies inside the box, and otherwise to the box
      // itself, so a focus that has strayed out of the box still leaves the key with the dialog.
      QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, key);
      shelltest::settle();
      EXPECT_EQ(topLevel("confirmBackDialog"), nullptr);
      EXPECT_NE(child(form.firstField), nullptr) << "the form is still there";
      // claimCoaching is a button on the main screen; it must not be there after the key.
      EXPECT_EQ(child("claimCoaching"), nullptr) << "no main screen";
    }
  }
}

}  // namespace
