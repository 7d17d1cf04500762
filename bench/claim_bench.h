#pragma once
// What the claim-form benchmarks share: the application as the forms run in it, the median of
// timed runs and the report line against a budget.
#include <QApplication>
#include <QMainWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/clock.h"
#include "core/registries.h"
#include "core/userdata.h"
#include "screens/delivery/invoice_email.h"
#include "screens/widgets/theme.h"
#include "support/sample_profile.h"

namespace claimbench {

// The number of timed runs: the first argument, 50 without one.
inline int Runs(int argc, char** argv) { return argc > 1 ? std::max(1, std::atoi(argv[1])) : 50; }

// Median of runs after one warm-up run; prepare runs untimed before each run, after untimed after it.
inline double MedianMs(int runs, const std::function<void()>& once, const std::function<void()>& prepare = {},
                       const std::function<void()>& after = {}) {
  std::vector<double> ms;
  for (int i = 0; i <= runs; ++i) {
    if (prepare) prepare();
    auto start = std::chrono::steady_clock::now();
    once();
    double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (i > 0) ms.push_back(took);
    if (after) after();
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// One line of the report; false when the budget is exceeded.
inline bool Report(const char* what, double ms, double budget) {
  bool ok = ms <= budget;
  std::printf("%-52s %8.3f ms  (budget %.0f ms)%s\n", what, ms, budget, ok ? "" : "  EXCEEDED");
  return ok;
}

// The themed application with its registries, the clock pinned to the sample moment, a shown
// 512 × 660 window, and no main screen after a save (the e-mail offer's follow-up is not timed).
struct App {
  App(int& argc, char** argv) : app(argc, argv), pin(testsupport::SampleNow()) {
    screens::applyTheme(app);
    core::initRegistries();
    screens::emailPlatform().showMainScreen = [](QMainWindow*, const core::UserData&) {};
    window.resize(512, 660);
    window.show();
  }
  QApplication app;
  core::PinnedClock pin;
  QMainWindow window;
};

}  // namespace claimbench
