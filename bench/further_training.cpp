// Further-training claim of 20 rides: the overview rebuilt when the ride form returns
// ("Speichern" until the new overview is laid out and painted), and the save from the delivery
// choice to the PDF and XML on disk (panel answered at once). Median of repeated runs; exits
// non-zero when a budget is exceeded. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_further_training [runs]
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "claims/further_training.h"
#include "config/embedded.h"
#include "core/clock.h"
#include "core/registries.h"
#include "screens/claims/further_training_screen.h"
#include "screens/claims/ride_screen.h"
#include "screens/delivery/invoice_email.h"
#include "screens/widgets/panels.h"
#include "screens/widgets/theme.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetOverviewMs = 20;
constexpr double kBudgetPdfXmlMs = 40;
constexpr int kRides = 20;

// Median of runs; prepare runs untimed before each run.
double medianMs(int runs, const std::function<void()>& once, const std::function<void()>& prepare = {},
                const std::function<void()>& after = {}) {
  std::vector<double> ms;
  for (int i = 0; i <= runs; ++i) {  // the first run warms up
    if (prepare) prepare();
    auto start = Clock::now();
    once();
    double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (i > 0) ms.push_back(took);
    if (after) after();
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

claims::FurtherTrainingAccounting twentyRides() {
  claims::FurtherTrainingAccounting c;
  c.User.FirstName = "Ayla";
  c.User.LastName = "Öztürk";
  c.User.IBAN.text = "DE89370400440532013000";
  c.User.TaxNumber = "21/815/08150";
  c.User.HomeAddress = "Am Markt 3";
  c.User.HomeZip = "53111";
  c.User.HomeCity = "Bonn";
  c.User.EMail.text = "ayla@beispiel.example";
  c.User.SchoolName = "Gymnasium am Wall";
  c.User.SchoolZip = "50667";
  c.User.SchoolCity = "Köln";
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

void closeDialogs() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->done(0);
  QApplication::processEvents();
}

bool report(const char* what, double ms, double budget) {
  bool ok = ms <= budget;
  std::printf("%-52s %8.3f ms  (budget %.0f ms)%s\n", what, ms, budget, ok ? "" : "  EXCEEDED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  QApplication app(argc, argv);
  screens::applyTheme(app);
  core::initRegistries();
  if (core::readFurtherTrainingData(config::BuiltinFS())) return 2;
  core::PinnedClock pin(std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + std::chrono::hours{12});
  screens::emailPlatform().showMainScreen = [](QMainWindow*, const core::UserData&) {};

  QMainWindow window;
  window.resize(512, 660);
  window.show();
  const claims::FurtherTrainingAccounting claim = twentyRides();

  QPushButton* save = nullptr;
  double overview = medianMs(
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
  if (!window.findChild<QWidget*>(QStringLiteral("ride:%1").arg(kRides))) return 2;

  fs::path dir = fs::temp_directory_path() / "orbek-bench-further-training";
  fs::create_directories(dir);
  std::string target = (dir / "Fahrtkostenabrechnung.pdf").string();
  screens::setSavePanel([&](const screens::PanelRequest&) -> screens::PanelResult {
    return std::optional<std::string>(target);
  });
  double pdf = medianMs(runs, [&] { screens::saveDialog(&window, true, claim); }, {}, closeDialogs);
  bool written = fs::exists(dir / "Fahrtkostenabrechnung.xml");
  fs::remove_all(dir);
  if (!written) return 2;

  bool ok = report("further training, 20 rides: overview after the ride form", overview, kBudgetOverviewMs);
  ok = report("further training, 20 rides: save PDF + XML", pdf, kBudgetPdfXmlMs) && ok;
  return ok ? 0 : 1;
}
