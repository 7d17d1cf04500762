/*
 * Exercises the route planner screen against a local fake routing service. SetUp points routes at
 * the fake's base URL, sets a 120-character API key and registers coordinates for the home and
 * school addresses; open() builds the window as the menu does; each test then enters a
 * destination, clicks calculate and waits for the top-level result or error box. Boxes are looked
 * up among visible top-level widgets by object name and dismissed through their OK button, and
 * TearDown destroys the window before closing dialogs and clearing the base URL. A standalone test
 * fixes the rounding of the result text.
 */
#include "screens/routes/routes_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <memory>

#include "core/registries.h"
#include "routes/routes.h"
#include "support/fake_routing.h"
#include "screens/widgets/theme.h"
#include "support/testutil.h"
#include "support/widgets_qt.h"

namespace {

using namespace std::chrono_literals;

class RoutePlanner : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pictures show the planner as users see it.
    screens::applyTheme(*qApp, screens::ThemeVariant::Light);
    core::registries().RoutingAPIKey = std::string(120, 'k');
    routes::SetBaseURL(fake.BaseURL());
    // Near the focus point, so no regional retry is needed.
    fake.SetPlace("Am Markt 1, 30159 Hannover", 9.735, 52.372);
    fake.SetPlace("Schulweg 2, 30169 Hannover", 9.74, 52.36);
  }
  void TearDown() override {
    window.reset();
    widgetstest::closeDialogs();
    routes::SetBaseURL("");
  }

  // Opens the planner the way the menu does: 376 wide, height from the content.
  void open(const core::UserData& user) {
    window = std::make_unique<QMainWindow>();
    window->setWindowTitle("Routenplaner");
    // The width is fixed first, and the height is taken from sizeHint only after the screen is
    // installed, because it depends on the content.
    window->resize(376, 0);
    window->show();
    screens::ShowRoutesScreen(window.get(), user);
    window->resize(376, window->sizeHint().height());
    // Lets the layout and show events run before any test reads sizes or children.
    QApplication::processEvents();
  }

  template <class T>
  T* child(const char* name) {
    return window->findChild<T*>(QLatin1String(name));
  }
  // Only visible widgets count, so a box that was closed but not yet deleted is not found again.
  static QWidget* topLevel(const char* name) {
    for (auto* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
  }

  void closeBox(const char* name) {
    auto* box = qobject_cast<QMessageBox*>(topLevel(name));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->findChild<QPushButton*>("routesOkButton"), Qt::LeftButton);
    // Waiting for the box to go keeps the next lookup in a loop from finding the one just closed.
    ASSERT_TRUE(QTest::qWaitFor([name] { return topLevel(name) == nullptr; }, 2000));
  }

  static core::UserData profile() {
    core::UserData u;
    u.FirstName = "Erika";
    u.LastName = "Muster";
    u.HomeAddress = "Am Markt 1";
    u.HomeZip = "30159";
    u.HomeCity = "Hannover";
    return u;
  }

  fake::FakeRouting fake;
  std::unique_ptr<QMainWindow> window;
};

TEST_F(RoutePlanner, ShowsTheFormWithTheHomeAddress) {
  open(profile());
  ASSERT_NE(child<QLabel>("routesTitle"), nullptr);
  EXPECT_EQ(child<QLabel>("routesTitle")->text(), "Automatische Fahrtstreckenermittlung");
  auto* start = child<QLineEdit>("routesStart");
  auto* destination = child<QLineEdit>("routesDestination");
  auto* button = child<QPushButton>("routesCalculate");
  ASSERT_TRUE(start && destination && button);
  EXPECT_EQ(start->text(), "Am Markt 1, 30159 Hannover");
  EXPECT_EQ(start->placeholderText(), "Startadresse");
  EXPECT_EQ(destination->text(), "");
  EXPECT_EQ(destination->placeholderText(), "Zieladresse");
  EXPECT_EQ(button->text(), "Route berechnen");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(window->centralWidget()->objectName(), "routesScreen");
  EXPECT_EQ(window->width(), 376);
  widgetstest::saveGrab(window.get(), "routenplaner");
}

// The start text is built as "address, zip city", so an empty profile leaves ", " plus the space
// between zip and city, i.e. ",  ".
TEST_F(RoutePlanner, WithoutHomeAddressOnlyTheJoiningCharactersRemain) {
  open(core::UserData{});
  EXPECT_EQ(child<QLineEdit>("routesStart")->text(), ",  ");
}

TEST_F(RoutePlanner, LooksTheRouteUpInTheBackgroundAndShowsOneWay) {
  // 12345 m and 1234 s: 12.345 km and 1234 / 60 = 20.566… min, shown as 12.35 and 20.57.
  fake.SetRoute(12345, 1234);
  // A slow answer keeps the progress dialog up long enough to look at it.
  fake.SetDirectionsResponse(fake::FakeResponse{
      200, R"({"features":[{"properties":{"summary":{"distance":12345,"duration":1234}}}]})", "application/json",
      1500ms});
  open(profile());
  QTest::keyClicks(child<QLineEdit>("routesDestination"), "Schulweg 2, 30169 Hannover");
  QTest::mouseClick(child<QPushButton>("routesCalculate"), Qt::LeftButton);

  auto* progress = qobject_cast<QDialog*>(topLevel("routesProgressDialog"));
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->windowTitle(), "Automatische Ermittlung der Fahrtstrecke");
  EXPECT_TRUE(progress->isModal());
  auto* bar = progress->findChild<QProgressBar*>("routesProgressBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), 0);
  // A range of 0 to 0 makes the bar an indeterminate busy indicator.
  EXPECT_EQ(bar->maximum(), 0);
  // No buttons: the lookup cannot be cancelled from the dialog.
  EXPECT_TRUE(progress->findChildren<QPushButton*>().isEmpty());
  widgetstest::saveGrab(progress, "routenplaner-suche");

  ASSERT_TRUE(QTest::qWaitFor([] { return topLevel("routesResultDialog") != nullptr; }, 10000));
  // The progress dialog is gone once the result is shown.
  EXPECT_EQ(topLevel("routesProgressDialog"), nullptr);
  auto* box = qobject_cast<QMessageBox*>(topLevel("routesResultDialog"));
  EXPECT_EQ(box->windowTitle(), "Ergebnis");
  EXPECT_EQ(box->text(), "Entfernung: 12.35 km\nDauer: 20.57 min");
  widgetstest::saveGrab(box, "routenplaner-ergebnis");

  // One geocoding request for each entry, start first, with the texts exactly as entered.
  auto geocoded = fake.GeocodeRequests();
  ASSERT_EQ(geocoded.size(), 2u);
  EXPECT_EQ(geocoded[0].Param("text"), "Am Markt 1, 30159 Hannover");
  EXPECT_EQ(geocoded[1].Param("text"), "Schulweg 2, 30169 Hannover");
  closeBox("routesResultDialog");

  // The entries keep their texts and a second tap starts a new lookup.
  EXPECT_EQ(child<QLineEdit>("routesDestination")->text(), "Schulweg 2, 30169 Hannover");
  // Clearing the explicit response lets the fake answer with the SetRoute values, 100 km in 60
  // minutes.
  fake.SetDirectionsResponse(std::nullopt);
  fake.SetRoute(100000, 3600);
  QTest::mouseClick(child<QPushButton>("routesCalculate"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return topLevel("routesResultDialog") != nullptr; }, 10000));
  EXPECT_EQ(qobject_cast<QMessageBox*>(topLevel("routesResultDialog"))->text(), "Entfernung: 100.00 km\nDauer: 60.00 min");
  // The second click sent a second directions request instead of reusing the first result.
  EXPECT_EQ(fake.DirectionsRequests().size(), 2u);
}

// Two decimals rounded as printf rounds: an exact tie goes to the even neighbour.
TEST(RouteResultText, TwoDecimalsWithAPointRoundedLikePrintf) {
  struct Case {
    double metres, seconds;
    const char* text;
  } cases[] = {
      {12345, 1234, "Entfernung: 12.35 km\nDauer: 20.57 min"},
      {125, 7.5, "Entfernung: 0.12 km\nDauer: 0.12 min"},   // ties down to even
      {375, 22.5, "Entfernung: 0.38 km\nDauer: 0.38 min"},  // ties up to even
      {0, 0, "Entfernung: 0.00 km\nDauer: 0.00 min"},
      {100000, 3600, "Entfernung: 100.00 km\nDauer: 60.00 min"},
      {1234567.8, 98765, "Entfernung: 1234.57 km\nDauer: 1646.08 min"},  // no thousands separator
  };
  // The text is built from metres and seconds, as km = metres / 1000 and min = seconds / 60: 125 m
  // gives 0.125 km and 7.5 s gives 0.125 min, both shown as 0.12.
  for (const auto& c : cases) {
    EXPECT_EQ(screens::routesResultText(routes::Route{c.metres, c.seconds}).toStdString(), c.text)
        << c.metres << " m, " << c.seconds << " s";
  }
}

// The same tie as in the table, now through the whole screen, and in the information style.
TEST_F(RoutePlanner, ResultOfATieShowsAsPrintfRoundsIt) {
  fake.SetRoute(125, 7.5);
  open(profile());
  child<QLineEdit>("routesDestination")->setText("Schulweg 2, 30169 Hannover");
  QTest::mouseClick(child<QPushButton>("routesCalculate"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return topLevel("routesResultDialog") != nullptr; }, 10000));
  auto* box = qobject_cast<QMessageBox*>(topLevel("routesResultDialog"));
  EXPECT_EQ(box->text(), "Entfernung: 0.12 km\nDauer: 0.12 min");
  EXPECT_EQ(box->icon(), QMessageBox::Information);
  closeBox("routesResultDialog");
}

TEST_F(RoutePlanner, FailuresShowTheFixedMessage) {
  struct Case {
    const char* name;
    std::function<void(fake::FakeRouting&)> arrange;
    std::string destination;
  } cases[] = {
      {"unknown address", [](fake::FakeRouting&) {}, "Nirgendwo 1"},
      {"empty destination", [](fake::FakeRouting&) {}, ""},
      {"error status", [](fake::FakeRouting& f) {
         f.SetDirectionsResponse(fake::FakeResponse{500, "{\"error\":\"x\"}", "application/json", {}});
       }, "Schulweg 2, 30169 Hannover"},
  };
  // All cases share one open window, so each case has to close its error box before the next
  // click.
  open(profile());
  for (const auto& c : cases) {
    // The error-status arrangement persists in the fake; it works only because it is the last
    // case.
    c.arrange(fake);
    child<QLineEdit>("routesDestination")->setText(QString::fromStdString(c.destination));
    QTest::mouseClick(child<QPushButton>("routesCalculate"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return topLevel("routesErrorDialog") != nullptr; }, 10000)) << c.name;
    auto* box = qobject_cast<QMessageBox*>(topLevel("routesErrorDialog"));
    EXPECT_EQ(box->windowTitle(), "Fehler");
    EXPECT_EQ(box->icon(), QMessageBox::Information) << "an information, not the critical style";
    EXPECT_EQ(box->text(), "Route konnte nicht ermittelt werden.");
    widgetstest::saveGrab(box, "routenplaner-fehler");
    closeBox("routesErrorDialog");
  }
  // The empty destination went out as an empty text.
  bool sawEmpty = false;
  // The request for the empty destination carries "text=" with an empty value between other
  // parameters, so the screen does not stop an empty destination before the lookup.
  for (const auto& r : fake.GeocodeRequests()) sawEmpty |= r.target.find("&text=&") != std::string::npos;
  EXPECT_TRUE(sawEmpty);
}

TEST_F(RoutePlanner, ServiceUnreachable) {
  // A closed port makes the connection fail, which also has to end in the error box.
  routes::SetBaseURL(fake::ClosedPortURL());
  open(profile());
  child<QLineEdit>("routesDestination")->setText("Schulweg 2, 30169 Hannover");
  QTest::mouseClick(child<QPushButton>("routesCalculate"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return topLevel("routesErrorDialog") != nullptr; }, 10000));
}

// The directions answer is delayed by 500 ms while the window is destroyed right after the click;
// the test waits until the fake has the request and then a further second, and no progress or
// result box may appear.
TEST_F(RoutePlanner, ClosingTheWindowDuringALookupIsHarmless) {
  fake.SetDirectionsResponse(fake::FakeResponse{
      200, R"({"features":[{"properties":{"summary":{"distance":1,"duration":1}}}]})", "application/json", 500ms});
  open(profile());
  child<QLineEdit>("routesDestination")->setText("Schulweg 2, 30169 Hannover");
  QTest::mouseClick(child<QPushButton>("routesCalculate"), Qt::LeftButton);
  window.reset();
  ASSERT_TRUE(QTest::qWaitFor([this] { return fake.DirectionsRequests().size() == 1; }, 5000));
  QTest::qWait(1000);
  EXPECT_EQ(topLevel("routesResultDialog"), nullptr);
  EXPECT_EQ(topLevel("routesProgressDialog"), nullptr);
}

}  // namespace
