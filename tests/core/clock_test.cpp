/*
 * Checks core::Now and core::TodayISO. Now follows the system clock unless a PinnedClock is alive.
 * Pins nest, and leaving a scope restores the previous pin. Other threads see a pin. TodayISO
 * formats the pinned instant as a date in the local time zone.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

TEST(Clock, NowFollowsTheSystemClockUnlessPinned) {
  auto before = core::Clock::now();
  auto now = core::Now();
  EXPECT_LE(before, now);
  EXPECT_LE(now, core::Clock::now());
}

TEST(Clock, PinsNestAndRestore) {
  const auto a = core::Clock::time_point(sys_days(2001y / 3 / 5)) + 14h;
  const auto b = core::Clock::time_point(sys_days(1999y / 12 / 31)) + 23h + 59min;
  {
    core::PinnedClock outer(a);
    EXPECT_EQ(core::Now(), a);
    {
      core::PinnedClock inner(b);
      EXPECT_EQ(core::Now(), b);
    }
    EXPECT_EQ(core::Now(), a);
  }
  // Unpinned again: the running clock, not the last pin.
  auto before = core::Clock::now();
  EXPECT_GE(core::Now(), before);
}

// Background tasks read the clock: a pin holds for every thread.
TEST(Clock, PinHoldsOnOtherThreads) {
  const auto t = core::Clock::time_point(sys_days(2026y / 3 / 5));
  core::PinnedClock pin(t);
  core::Clock::time_point seen{};
  // join() finishes before seen is compared, so the thread's write is visible here.
  std::thread([&] { seen = core::Now(); }).join();
  EXPECT_EQ(seen, t);
}

TEST(Clock, TodayISOIsTheLocalDate) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  // 23:30 UTC falls on a different calendar date east of UTC, which shows that the zone is
  // applied.
  const auto utc = core::Clock::time_point(sys_days(2026y / 3 / 5)) + 23h + 30min;  // 23:30 UTC
  core::PinnedClock pin(utc);
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(core::TodayISO(), "2026-03-05");
  setenv("TZ", "Europe/Berlin", 1);  // 00:30 the next day
  tzset();
  EXPECT_EQ(core::TodayISO(), "2026-03-06");
  setenv("TZ", "America/New_York", 1);
  tzset();
  // New York is hours behind UTC, so the date is still the fifth.
  EXPECT_EQ(core::TodayISO(), "2026-03-05");
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // The zone is reloaded after TZ is restored, so later tests see the original zone.
  tzset();
}

}  // namespace
