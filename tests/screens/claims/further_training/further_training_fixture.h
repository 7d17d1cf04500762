#pragma once
// What the further-training GUI tests share: the real course table, a routing service that
// answers the school and the home differently, rides made to measure, and helpers for the
// overview's rows and the ride form.
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "screens/claims/claim_fixture.h"
#include "claims/further_training.h"
#include "config/embedded.h"
#include "screens/claims/further_training_screen.h"
#include "screens/claims/ride_screen.h"

namespace ftest {

// Where the fake geocoder puts the two origins of the profile (shelltest::completeProfile):
// the school "12345 Musterstadt" and the home "Lindenweg 5, 54321 Beispielstadt".
inline constexpr double kSchoolLon = 9.70, kSchoolLat = 52.30;
inline constexpr double kHomeLon = 9.735, kHomeLat = 52.372;
inline const char* const kSchoolOrigin = "12345 Musterstadt";

class FurtherTrainingTest : public claimtest::ClaimFormTest {
 protected:
  void SetUp() override {
    ClaimFormTest::SetUp();
    ASSERT_FALSE(core::readFurtherTrainingData(config::BuiltinFS()));
    routing.SetPlace(kSchoolOrigin, kSchoolLon, kSchoolLat);
    routing.SetPlace("Celle", 9.75, 52.37);
    routes(12000, 15000);
  }

  // One-way metres from the school and from home.
  void routes(double school, double home) {
    routing.SetRouteFrom(kSchoolLon, kSchoolLat, school, 900);
    routing.SetRouteFrom(kHomeLon, kHomeLat, home, 1100);
  }

  static int courseIndex(const std::string& code) {
    const auto& courses = core::registries().furtherTrainingCourses;
    for (std::size_t i = 0; i < courses.size(); ++i)
      if (courses[i].Number == code) return int(i);
    return -1;
  }
  static core::FurtherTraining course(const std::string& code) {
    return core::registries().furtherTrainingCourses.at(std::size_t(courseIndex(code)));
  }

  static claims::FurtherTrainingRide ride(const std::string& date, const std::string& from, const std::string& to,
                                          double km, double transit = 0, double food = 0, bool manual = false) {
    claims::FurtherTrainingRide r;
    r.Date = claims::DateFromText(date);
    r.From = from;
    r.To = to;
    r.DistanceWithCar = claims::Kilometres(km);
    r.DistanceManual = manual;
    r.PublicTransit = claims::Euro(transit);
    r.FoodExpenses = claims::Euro(food);
    return r;
  }

  claims::FurtherTrainingAccounting claim(claims::FurtherTrainingRides rides = {}, const std::string& code = "") {
    claims::FurtherTrainingAccounting c;
    c.User = user();
    if (!code.empty()) c.Event = course(code);
    c.Rides = std::move(rides);
    return c;
  }

  void openOverview(const claims::FurtherTrainingAccounting& c) {
    screens::showFurtherTrainingScreen(&window, c);
    shelltest::settle();
  }
  void openRide(const claims::FurtherTrainingAccounting& c, int index) {
    screens::showFurtherTrainingRideScreen(&window, index, c);
    shelltest::settle();
  }

  // Texts come back as std::string, so that a failing comparison prints them.
  std::string text(const char* name) { return ClaimFormTest::text(name).toStdString(); }
  static std::string dialog(const char* name) { return dialogText(name).toStdString(); }

  // ---- overview ----
  QComboBox* select() { return child<QComboBox>("courseSelect"); }
  QWidget* row(int n) { return window.findChild<QWidget*>(QStringLiteral("ride:%1").arg(n)); }
  int rowCount() {
    int n = 0;
    while (row(n + 1)) ++n;
    return n;
  }
  // The label "rideDate", "rideRoute" or "rideSum" of row n.
  QLabel* rowLabel(int n, const char* what) {
    QWidget* r = row(n);
    return r ? r->findChild<QLabel*>(QLatin1String(what)) : nullptr;
  }
  std::string rowText(int n, const char* what) {
    QLabel* l = rowLabel(n, what);
    return l ? l->text().toStdString() : "<missing>";
  }
  std::vector<std::string> rowDates() {
    std::vector<std::string> dates;
    for (int i = 1; i <= rowCount(); ++i) dates.push_back(rowText(i, "rideDate"));
    return dates;
  }
  void clickInRow(int n, const char* button) {
    QWidget* r = row(n);
    ASSERT_NE(r, nullptr) << n;
    QTest::mouseClick(r->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    shelltest::settle();
  }
  void chooseCourse(const std::string& code) {
    select()->setCurrentIndex(courseIndex(code));
    shelltest::settle();
  }
  // Types at the end of the remarks.
  void typeRemarks(const QString& value) {
    if (shown("remarksButton")) click("remarksButton");
    auto* e = child<QPlainTextEdit>("entry:Bemerkung");
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->moveCursor(QTextCursor::End);
    widgetstest::typeText(e, value);
  }
  std::string remarks() {
    auto* e = child<QPlainTextEdit>("entry:Bemerkung");
    return e ? e->toPlainText().toStdString() : "<missing>";
  }
  bool enabled(const char* button) {
    auto* b = child<QPushButton>(button);
    return b && b->isEnabled();
  }
  // The hint's last text, shown or not (hintShown tells).
  std::string hint() { return child<QLabel>("formHint")->text().toStdString(); }
  bool hintShown() { return shown("formHint"); }
  std::string total() { return ClaimFormTest::total().toStdString(); }

  // ---- ride form ----
  QCheckBox* mealBox() {
    QWidget* box = child("mealBox");
    return box ? box->findChild<QCheckBox*>("optionalCheck") : nullptr;
  }
  // Waits until the km field shows want (the lookup runs in the background).
  bool kmBecomes(const std::string& want, int ms = 10000) {
    return QTest::qWaitFor([&] { return text("rideKm") == want; }, ms);
  }
  // Adds a ride in the overview, fills date and venue and leaves the form open.
  void addRide(const QString& date, const QString& venue) {
    click("addRideButton");
    shelltest::settle();
    type("entry:Datum", date);
    type("ridePlace", venue);
  }
  void saveRide() {
    ASSERT_TRUE(enabled("saveRideButton")) << hint();
    click("saveRideButton");
    shelltest::settle();
  }
};

}  // namespace ftest
