// The confirmations' keys, the calendar's ways to take a day and the width of the lookup's
// progress dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "screens/widgets/dialogs.h"
#include "screens/widgets/route_lookup.h"
#include "screens/widgets/widgets.h"
#include "support/widgets_qt.h"

namespace screens {
namespace {

using widgetstest::saveGrab;

using widgetstest::Page;

// The key goes where a user's key goes: to the widget with the keyboard focus.
void press(QWidget* dialog, Qt::Key key) {
  // The key goes to the dialog itself when nothing has the focus or the focus is outside it, for
  // example on the page's line edit, so the key never lands in another window.
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, key);
  // Lets the dialog answer and hide before the caller looks at the callback's value.
  QApplication::processEvents();
}

using Confirm = QMessageBox* (*)(QWidget*, const QString&, const QString&, const QString&, std::function<void(bool)>);

// Each case opens one confirmation over a page, presses one key and checks three things: the
// default button and the escape button, both by object name, and the answer the callback gets. In
// the discard confirmation the default is the No button, so Return and Enter answer false just as
// Escape does. In the plain offer Return answers true.
TEST(ConfirmDialogs, ReturnAnswersYesOnlyWhereNothingIsLost) {
  // The open field is the confirmation function under test; defaultButton is the object name its
  // default button must have, and answer is what the callback must receive.
  struct Case {
    const char* name;
    Confirm open;
    Qt::Key key;
    const char* defaultButton;
    bool answer;
  };
  const Case cases[] = {
      {"offer, Return", &ConfirmDialog, Qt::Key_Return, "yesButton", true},
      {"offer, Escape", &ConfirmDialog, Qt::Key_Escape, "yesButton", false},
      {"discarding, Return", &ConfirmDiscardDialog, Qt::Key_Return, "noButton", false},
      {"discarding, Enter", &ConfirmDiscardDialog, Qt::Key_Enter, "noButton", false},
      {"discarding, Escape", &ConfirmDiscardDialog, Qt::Key_Escape, "noButton", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh page for each case, so a box left open by a failing case cannot take the next case's
    // key.
    Page page;
    // The line edit gives the page a widget that could hold the focus in place of the box.
    page.box->addWidget(new QLineEdit);
    page.show();
    // Stays empty until the callback runs, so has_value tells whether the dialog answered at all.
    std::optional<bool> answer;
    // QPointer turns null if the box is deleted after answering, so the later checks on box do not
    // touch a deleted object.
    QPointer<QMessageBox> box = c.open(&page.window, "Bestätigung", "Möchten Sie die Änderungen verwerfen?",
                                       "confirmDialog", [&answer](bool yes) { answer = yes; });
    QApplication::processEvents();
    ASSERT_TRUE(box && box->isVisible());
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->objectName(), c.defaultButton);
    // Both kinds map Escape to the No button.
    EXPECT_EQ(box->escapeButton()->objectName(), "noButton");
    // One picture of the discard confirmation is saved, from its Return case only.
    if (c.open == &ConfirmDiscardDialog && c.key == Qt::Key_Return) saveGrab(box, "confirm-discard");
    press(box, c.key);
    ASSERT_TRUE(answer.has_value()) << "the dialog is still open";
    EXPECT_EQ(*answer, c.answer);
    // A deleted box (null pointer) and a hidden one both count as closed.
    EXPECT_FALSE(box && box->isVisible());
  }
}

// Opens a date entry's calendar by clicking its calendar button, then finds the dialog, the
// calendar and the calendar's day grid by object name. The tests send keys and clicks to the grid,
// the widget that receives them.
class Calendar : public ::testing::Test {
 protected:
  void SetUp() override {
    field = dateEntryWithHint(&page.window, value);
    page.box->addWidget(field);
    page.show();
    field->findChild<QToolButton*>("calendarButton")->click();
    QApplication::processEvents();
    // Searched under the window, so this finds the dialog only if it is created below the window.
    dialog = page.window.findChild<QDialog*>("calendarDialog");
    ASSERT_TRUE(dialog && dialog->isVisible());
    calendar = dialog->findChild<QCalendarWidget*>("calendar");
    // The object name that QCalendarWidget gives its internal day grid.
    view = calendar->findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
  }
  // Processes pending events first, because hiding may happen only once they run; a deleted dialog
  // nulls the QPointer and counts as closed.
  bool closed() {
    QApplication::processEvents();
    return !dialog || !dialog->isVisible();
  }

  Page page;
  // The bound text starts on a known day; a test compares against it to see whether a pick was
  // taken.
  BoundText value = ObservableText::Make("05.03.2025");
  QWidget* field = nullptr;
  QPointer<QDialog> dialog;
  QPointer<QCalendarWidget> calendar;
  QTableView* view = nullptr;
};

TEST_F(Calendar, ReturnTakesTheDay) {
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Down);  // a week on, as a user picks with the keys
  // Down moves seven days on, to the same weekday of the next week.
  ASSERT_EQ(calendar->selectedDate(), QDate(2025, 3, 12));
  EXPECT_EQ(value->Get(), "05.03.2025") << "moving through the days takes none";
  // Only Return takes the selected day into the bound text and closes the dialog.
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_TRUE(closed());
  EXPECT_EQ(value->Get(), "12.03.2025");
}

TEST_F(Calendar, DoubleClickTakesTheDay) {
  // Records the day the single click selects, so the double click's result can be checked without
  // knowing which day the cell holds.
  std::optional<QDate> clicked;
  QObject::connect(calendar, &QCalendarWidget::clicked, calendar, [&clicked](QDate d) { clicked = d; });
  // The middle of the month: row 0 holds the names of the days.
  QRect cell = view->visualRect(view->model()->index(3, 3));
  // Mouse events go to the viewport, which is where the view receives them.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(clicked.has_value());
  EXPECT_FALSE(closed()) << "a single click only picks";
  EXPECT_EQ(value->Get(), "05.03.2025");
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_TRUE(closed());
  // The bound text holds the day in dd.MM.yyyy form.
  EXPECT_EQ(value->Get(), clicked->toString("dd.MM.yyyy").toStdString());
  // Rules out a cell that holds the starting day, which would let the previous check pass with
  // nothing changed.
  EXPECT_NE(value->Get(), "05.03.2025");
}

TEST_F(Calendar, MonthButtonsSayWhatTheyDo) {
  // The object names QCalendarWidget gives its month buttons; the accessible name must equal the
  // tooltip so both say the same.
  for (const char* name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
    auto* b = calendar->findChild<QToolButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(b->toolTip().isEmpty()) << name;
    EXPECT_EQ(b->accessibleName(), b->toolTip()) << name;
  }
  auto* button = field->findChild<QToolButton*>("calendarButton");
  EXPECT_EQ(button->toolTip(), "Datum wählen");
  EXPECT_EQ(button->accessibleName(), "Datum wählen");
  saveGrab(dialog, "calendar-dialog");
}

// The title bar shows the whole title: the dialog is wider than the title in the bold title font
// with room for the window manager's buttons, also with a larger font.
TEST(RouteProgressDialog, WideEnoughForItsTitle) {
  // Kept so the application font is put back after the larger sizes.
  const QFont original = QApplication::font();
  // 0 keeps the application font; at 14 and 20 points the dialog must widen with the larger text.
  for (int points : {0, 14, 20}) {
    SCOPED_TRACE(points);
    if (points) {
      QFont larger = original;
      larger.setPointSize(points);
      QApplication::setFont(larger);
    }
    Page page;
    page.show();
    QDialog* dialog = newRouteProgressDialog(&page.window);
    dialog->show();
    QApplication::processEvents();
    EXPECT_EQ(dialog->windowTitle(), "Automatische Ermittlung der Fahrtstrecke");
    // Both the platform's title font and the application font are checked, each made bold for the
    // wider case; 4 font heights leave room for the title bar's buttons.
    for (QFont font : {QFontDatabase::systemFont(QFontDatabase::TitleFont), QApplication::font()}) {
      font.setBold(true);
      QFontMetrics metrics(font);
      EXPECT_GE(dialog->width(), metrics.horizontalAdvance(dialog->windowTitle()) + 4 * metrics.height());
    }
    // A floor that holds even when the title is short for the font.
    EXPECT_GE(dialog->width(), 320);
    if (!points) saveGrab(dialog, "route-progress");
    dialog->hide();  // as the lookup ends it: the user cannot close it
    // Deleted inside the loop, so each font size builds its own dialog.
    delete dialog;
  }
  // Restores the font for later tests; the loop's EXPECTs do not return early, so this line always
  // runs.
  QApplication::setFont(original);
}

}  // namespace
}  // namespace screens
