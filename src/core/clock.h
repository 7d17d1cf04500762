#pragma once
// The one clock of the application. Everything that asks for "now" or "today" reads Now(), so
// tests can pin the present moment in one place.
#include <chrono>
#include <string>

namespace core {

using Clock = std::chrono::system_clock;

// The present moment for every date window, default file name and e-invoice date; tests pin it.
Clock::time_point Now();

// Pins Now() to t until destroyed (tests only; not thread-safe against concurrent pins).
class PinnedClock {
 public:
  explicit PinnedClock(Clock::time_point t);
  ~PinnedClock();
  PinnedClock(const PinnedClock&) = delete;
  PinnedClock& operator=(const PinnedClock&) = delete;

 private:
  bool hadPin_ = false;
  Clock::time_point previous_{};
};

// Today's local calendar date of Now() as YYYY-MM-DD ("2026-03-05").
std::string TodayISO();

}  // namespace core
