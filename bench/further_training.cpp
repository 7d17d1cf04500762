// Further-training claim of 20 rides: the overview rebuilt when the ride form returns
// ("Speichern" until the new overview is laid out and painted), and the save from the delivery
// choice to the PDF and XML on disk (panel answered at once). Median of repeated runs; exits
// non-zero when a budget is exceeded. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_further_training [runs]
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>

#include "claim_bench.h"
#include "claims/further_training.h"
#include "config/embedded.h"
#include "screens/claims/further_training_screen.h"
#include "screens/claims/ride_screen.h"
#include "screens/widgets/panels.h"

namespace {

namespace fs = std::filesystem;
using claimbench::MedianMs;
using claimbench::Report;

constexpr double kBudgetOverviewMs = 20;
constexpr double kBudgetPdfXmlMs = 40;
// Also the ride number the overview must show afterwards, as "ride:20".
constexpr int kRides = 20;

// Dates go back three days per ride from 05.03.2026, distances grow by 37 km (ride 19 has 40 + 37
// × 19 = 743 km), rides 0, 5, 10 and 15 have a manual distance, transit costs fall on i % 3 == 1
// and food on odd rides.
claims::FurtherTrainingAccounting twentyRides() {
  claims::FurtherTrainingAccounting c;
  c.User = testsupport::SampleProfile();
  // at(3) needs a fourth course in the registry.
  c.Event = core::registries().furtherTrainingCourses.at(3);
  c.Remarks = "Präsenztage laut Programm.";
  for (int i = 0; i < kRides; ++i) {
    claims::FurtherTrainingRide r;
    r.Date = claims::DateFromText("05.03.2026") - std::chrono::days(i * 3);
    r.From = i % 2 ? "Bonn" : "Köln";
    r.To = "Tagungshaus Nord";
    r.DistanceWithCar = claims::Kilometres(40 + 37 * i);
    r.DistanceManual = i % 5 == 0;
    r.PublicTransit = claims::Euro(i % 3 == 1 ? 7.8 : 0);
    r.FoodExpenses = claims::Euro(i % 2 ? 12.5 : 0);
    c.Rides.push_back(r);
  }
  return c;
}

// Runs untimed after each save so message boxes left by one run do not pile up; processEvents lets
// the closing finish before the next run.
void closeDialogs() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->done(0);
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = claimbench::Runs(argc, argv);
  claimbench::App bench(argc, argv);
  // A true return counts as failure.
  if (core::readFurtherTrainingData(config::BuiltinFS())) return 2;
  QMainWindow& window = bench.window;
  const claims::FurtherTrainingAccounting claim = twentyRides();

  QPushButton* save = nullptr;
  // The second lambda is MedianMs's prepare step: before every timed run it opens the ride form at
  // ride 10 and looks up its save button, so only the click and the resulting layout and paint are
  // timed.
  double overview = MedianMs(
      runs,
      [&] {
        save->click();
        QApplication::processEvents();
      },
      [&] {
        screens::showFurtherTrainingRideScreen(&window, kRides / 2, claim);
        QApplication::processEvents();
        save = window.findChild<QPushButton*>("saveRideButton");
      });
  // A ride widget numbered kRides after the last run shows the overview was rebuilt with all
  // rides.
  if (!window.findChild<QWidget*>(QStringLiteral("ride:%1").arg(kRides))) return 2;

  fs::path dir = fs::temp_directory_path() / "orbek-bench-further-training";
  fs::create_directories(dir);
  std::string target = (dir / "Fahrtkostenabrechnung.pdf").string();
  screens::setSavePanel([&](const screens::PanelRequest&) -> screens::PanelResult {
    return std::optional<std::string>(target);
  });
  double pdf = MedianMs(runs, [&] { screens::saveDialog(&window, true, claim); }, {}, closeDialogs);
  // The XML is checked once after the runs, since a save that wrote only the PDF would still time
  // normally.
  bool written = fs::exists(dir / "Fahrtkostenabrechnung.xml");
  fs::remove_all(dir);
  if (!written) return 2;

  bool ok = Report("further training, 20 rides: overview after the ride form", overview, kBudgetOverviewMs);
  ok = Report("further training, 20 rides: save PDF + XML", pdf, kBudgetPdfXmlMs) && ok;
  return ok ? 0 : 1;
}
