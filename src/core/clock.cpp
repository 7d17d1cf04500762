/*
 * Keeps an optional pinned time under one mutex. Now returns that time when it is set and the
 * system time otherwise. Each PinnedClock saves the pin it replaces and restores it when
 * destroyed, so nested pins unwind in reverse order.
 */
#include "core/clock.h"

#include <ctime>
#include <mutex>
#include <optional>

#include "core/error.h"

namespace core {

namespace {
// Background tasks read the clock while a test may pin it.
std::mutex pinMutex;
std::optional<Clock::time_point> pinned;
}  // namespace

Clock::time_point Now() {
  std::lock_guard lock(pinMutex);
  return pinned ? *pinned : Clock::now();
}

PinnedClock::PinnedClock(Clock::time_point t) {
  std::lock_guard lock(pinMutex);
  hadPin_ = pinned.has_value();
  if (hadPin_) previous_ = *pinned;
  pinned = t;
}

PinnedClock::~PinnedClock() {
  std::lock_guard lock(pinMutex);
  if (hadPin_)
    pinned = previous_;
  else
    pinned.reset();
}

std::string TodayISO() {
  std::time_t t = Clock::to_time_t(Now());
  std::tm tm{};
  // This is the reentrant form: it fills the local tm rather than a shared buffer.
  localtime_r(&t, &tm);
  return Sprintf("%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

}  // namespace core
