/*
 * Looks up course events and schools over HTTP and turns the JSON answers into KurvatoEvent and
 * SchoolDatabaseEntry records. Each public Get function builds a search address from a base URL
 * and fixed query text, then hands the request and a decode function to http::Fetch. The base URLs
 * come from config hosts unless a runtime override is set; the overrides are shared state guarded
 * by one mutex. GetKurvatoEvent validates the event number first because the number goes into the
 * address unescaped, while GetSchool query-escapes the name and also sends a browser user agent
 * and a session cookie.
 */
#include "kurvato/kurvato.h"

#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "core/clock.h"
#include "core/json_read.h"
#include "http/http.h"

namespace kurvato {

namespace {

using nlohmann::json;

// Sent only by GetSchool; the course-booking request leaves the user agent unset.
constexpr const char* kBrowserUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64; rv:147.0) Gecko/20100101 Firefox/147.0";

// One mutex guards both overrides; the getters return copies, so callers never hold references
// into the shared strings.
std::mutex baseMutex;
std::string courseBookingOverride;
std::string schoolDatabaseOverride;

// The answers are decoded strictly by type, like a typed record: a member of the wrong type
// fails, null and missing members leave the zero value.
core::Status readDate(const json& d, kurvatoDate& date) {
  // Fields are read in order and the first error is returned at once, so City stays untouched when
  // "tanfang" has the wrong type.
  if (auto err = core::ReadInt(d, "tanfang", date.Start)) return err;
  return core::ReadString(d, "tort", date.City);
}

core::Status readEvent(const json& j, KurvatoEvent& e) {
  if (auto err = core::ReadString(j, "vnr", e.Number)) return err;
  if (auto err = core::ReadString(j, "vtitel", e.Title)) return err;
  // Each element of "TERMINE" goes through readDate; e.Dates is assigned only after all of them
  // decode, so a failing date leaves the event's earlier Dates as they were.
  auto dates = core::ReadEach<kurvatoDate>(j, "TERMINE", true, "date", readDate);
  if (!dates) return dates.error();
  e.Dates = std::move(*dates);
  return std::nullopt;
}

core::Status readSchool(const json& s, SchoolDatabaseEntry& entry) {
  if (auto err = core::ReadString(s, "NAME", entry.Name)) return err;
  if (auto err = core::ReadString(s, "PLZ", entry.Zipcode)) return err;
  return core::ReadString(s, "ORT", entry.City);
}

// "daten" maps keys to events.
core::Result<std::vector<KurvatoEvent>> decodeEventResponse(const std::string& body) {
  auto j = core::ParseJSONObject(body);
  if (!j) return std::unexpected(j.error());
  // The count is read only so that a non-integer "count" fails the whole answer; the events
  // themselves come from "daten".
  std::int64_t count = 0;
  if (auto err = core::ReadInt(*j, "count", count)) return core::Fail(*err);
  return core::ReadEach<KurvatoEvent>(*j, "daten", false, "event", readEvent);
}

core::Result<std::vector<SchoolDatabaseEntry>> decodeSchoolResponse(const std::string& body) {
  auto j = core::ParseJSONObject(body);
  if (!j) return std::unexpected(j.error());
  std::string count;
  // As in decodeEventResponse, "wert" is only type-checked: it must be a string, or the school
  // list is rejected.
  if (auto err = core::ReadString(*j, "wert", count)) return core::Fail(*err);
  return core::ReadEach<SchoolDatabaseEntry>(*j, "daten", true, "school", readSchool);
}

// Uses the local time zone, not UTC; tm_mon counts from 0 and tm_year from 1900, hence the two
// offsets.
std::string germanDate(std::chrono::system_clock::time_point t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return core::Sprintf("%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
}

}  // namespace

std::chrono::system_clock::time_point KurvatoEvent::Time() const {
  // With no dates the result is the clock's epoch, the same as a date whose Start is 0.
  if (Dates.empty()) return std::chrono::system_clock::time_point{};
  // Start is whole seconds since the epoch, so Start = 86400 gives one day after the epoch.
  return std::chrono::system_clock::time_point{std::chrono::seconds{Dates.front().Start}};
}

std::string KurvatoEvent::Place() const { return Dates.empty() ? std::string() : Dates.front().City; }

bool ValidKurvatoNumber(std::string_view number) {
  // The length is checked first so indexes 0 to 2 exist: "ABC1234" (7) passes, "ABC12345" (8) and
  // "ABC" (3) fail on length, "AB12" fails at index 2.
  if (number.size() < 4 || number.size() > 7) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i < 3; ++i)
    if (!letter(number[i])) return false;
  for (std::size_t i = 3; i < number.size(); ++i)
    if (!digit(number[i])) return false;
  return true;
}

void SetCourseBookingBaseURL(std::string url) {
  std::lock_guard lock(baseMutex);
  courseBookingOverride = std::move(url);
}

void SetSchoolDatabaseBaseURL(std::string url) {
  std::lock_guard lock(baseMutex);
  schoolDatabaseOverride = std::move(url);
}

std::string CourseBookingBaseURL() {
  std::lock_guard lock(baseMutex);
  // An empty override means none, so setting "" falls back to the config host.
  if (!courseBookingOverride.empty()) return courseBookingOverride;
  return "https://" + std::string(config::kCourseBookingHost);
}

std::string SchoolDatabaseBaseURL() {
  std::lock_guard lock(baseMutex);
  if (!schoolDatabaseOverride.empty()) return schoolDatabaseOverride;
  return "https://" + std::string(config::kSchoolDatabaseHost);
}

std::string kurvatoSearchURL(const std::string& number) {
  const auto now = core::Now();
  // The window spans 365 days of 24 hours ending now; both ends are rounded to whole local days by
  // germanDate.
  auto from = now - std::chrono::hours(365 * 24);
  // The number has passed ValidKurvatoNumber, so the braces and quotes are the only
  // characters that are not letters or digits; they go out as written.
  return CourseBookingBaseURL() +
         "/api/v1/public/veranstaltungstermine/search/"
         "?application=FOBU&userkey=WEB&onlycount=0"
         "&suchbegriff={\"0\":\"" + number + "\"}"
         "&vtyp=0&adressat=0&qla_dsb=ignorieren"
         "&vondatum=" + germanDate(from) + "&bisdatum=" + germanDate(now) +
         "&suchzeitraum=0&sortfield=t.tanfang&sortorder=DESC&limit=5&mandant=ORBEK&scope=servicekurvato";
}

std::string schoolSearchURL(const std::string& name) {
  // Only the name is variable and it is query-escaped; every other parameter is fixed text.
  return SchoolDatabaseBaseURL() +
         "/schuldatenbank/ajaxserver/aj_sdb_suche.php"
         "?subaction=get_anzahlgefunden_schulen&onlygetanzahl=0&oe_typ=1&interne_schule=0&hauptstelle=1"
         "&gesamt=&bundesland=WM&name=" + http::QueryEscape(name) +
         "&dstnr=&ort=&strasse=&sortfield=NAME&sortorder=ASC";
}

core::Result<std::vector<KurvatoEvent>> GetKurvatoEvent(const std::string& number) {
  // The check runs before any request is built, so an invalid number never reaches the network.
  if (!ValidKurvatoNumber(number)) return core::Fail("invalid kurvato event number");
  http::Request request;
  request.url = kurvatoSearchURL(number);
  return http::Fetch<KurvatoEvent>(request, "kurvato event", decodeEventResponse);
}

core::Result<std::vector<SchoolDatabaseEntry>> GetSchool(const std::string& name) {
  http::Request request;
  request.url = schoolSearchURL(name);
  request.userAgent = kBrowserUserAgent;
  // The session id comes from config, not from an earlier response.
  request.cookie = "S_DBSID=" + std::string(config::kSchoolDatabaseCookie);
  return http::Fetch<SchoolDatabaseEntry>(request, "school database", decodeSchoolResponse);
}

}  // namespace kurvato
