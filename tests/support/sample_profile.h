#pragma once
// The one sample profile of the tests and the moment their claims are made. Header-only and free
// of Qt and the test framework, so every test binary and the benchmarks can use it; a test that
// needs another value changes its copy.
#include <chrono>

#include "core/clock.h"
#include "core/userdata.h"

namespace testsupport {

// A complete profile that opens all four claim types; not liable to VAT.
inline core::UserData SampleProfile() {
  core::UserData u;
  u.FirstName = "Erika";
  u.LastName = "Musterfrau";
  u.BirthDate.text = "01.02.1980";
  u.IBAN.text = "DE89370400440532013000";
  u.TaxNumber = "12/345/67890";
  u.VAT = false;
  u.HomeAddress = "Lindenweg 5";
  u.HomeCity = "Beispielstadt";
  u.HomeZip = "54321";
  u.EMail.text = "erika.musterfrau@beispiel.example";
  u.SchoolName = "Beispielschule";
  u.SchoolCity = "Musterstadt";
  u.SchoolZip = "12345";
  return u;
}

// The moment the claim tests and benchmarks pin the clock to: 10 March 2026, noon UTC. Claim
// dates from early September 2025 to 12 March 2026 pass.
inline core::Clock::time_point SampleNow() {
  return std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + std::chrono::hours{12};
}

}  // namespace testsupport
