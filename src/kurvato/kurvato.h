#pragma once
// Clients of the institute's course-booking service (Kurvato) and of the school database.
// Both are synchronous, keep no state between calls and use a fresh HTTP client per request.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace kurvato {

struct kurvatoDate {
  std::int64_t Start = 0;  // "tanfang": seconds since 1970-01-01 UTC
  std::string City;        // "tort"
};

struct KurvatoEvent {
  std::string Number;               // "vnr"
  std::string Title;                // "vtitel"
  std::vector<kurvatoDate> Dates;   // "TERMINE"

  // Start of the first date (the zero point in time when there is none).
  std::chrono::system_clock::time_point Time() const;
  // Town of the first date (empty when there is none).
  std::string Place() const;
};

struct SchoolDatabaseEntry {
  std::string Name;     // "NAME"
  std::string Zipcode;  // "PLZ"
  std::string City;     // "ORT"
};

// Three ASCII letters followed by one to four ASCII digits, nothing else.
bool ValidKurvatoNumber(std::string_view number);

// Events of one event number from the last 365 x 24 hours (no particular order).
core::Result<std::vector<KurvatoEvent>> GetKurvatoEvent(const std::string& number);

// Schools whose name contains the given text, in the order the server sent them.
core::Result<std::vector<SchoolDatabaseEntry>> GetSchool(const std::string& name);

// Base addresses ("https://host", no trailing slash). Empty restores the built-in setting;
// tests point the clients at a local server with these.
void SetCourseBookingBaseURL(std::string url);
void SetSchoolDatabaseBaseURL(std::string url);
std::string CourseBookingBaseURL();
std::string SchoolDatabaseBaseURL();

// The full search address of GetKurvatoEvent, its window ending at core::Now() (exposed for tests).
std::string kurvatoSearchURL(const std::string& number);
// The full search address of GetSchool (exposed for tests).
std::string schoolSearchURL(const std::string& name);

}  // namespace kurvato
