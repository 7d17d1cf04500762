#include "kurvato/kurvato.h"

#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "core/json_read.h"
#include "routes/http.h"

namespace kurvato {

namespace {

using nlohmann::json;

constexpr const char* kBrowserUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64; rv:147.0) Gecko/20100101 Firefox/147.0";

std::mutex baseMutex;
std::string courseBookingOverride;
std::string schoolDatabaseOverride;

// The answers are decoded strictly by type, like a typed record: a member of the wrong type
// fails, null and missing members leave the zero value.
core::Result<KurvatoEvent> decodeEvent(const json& j) {
  KurvatoEvent e;
  if (j.is_null()) return e;
  if (!j.is_object()) return core::Fail("event is not an object");
  if (auto err = core::ReadString(j, "vnr", e.Number)) return core::Fail(*err);
  if (auto err = core::ReadString(j, "vtitel", e.Title)) return core::Fail(*err);
  auto dates = core::ReadMember(j, "TERMINE", true);
  if (!dates) return std::unexpected(dates.error());
  if (*dates) {
    for (const auto& d : **dates) {
      kurvatoDate date;
      if (!d.is_null()) {
        if (!d.is_object()) return core::Fail("date is not an object");
        if (auto err = core::ReadInt(d, "tanfang", date.Start)) return core::Fail(*err);
        if (auto err = core::ReadString(d, "tort", date.City)) return core::Fail(*err);
      }
      e.Dates.push_back(std::move(date));
    }
  }
  return e;
}

core::Result<std::vector<KurvatoEvent>> decodeEventResponse(const std::string& body) {
  auto j = core::ParseJSONObject(body);
  if (!j) return std::unexpected(j.error());
  std::vector<KurvatoEvent> events;
  if (j->is_null()) return events;
  std::int64_t count = 0;
  if (auto err = core::ReadInt(*j, "count", count)) return core::Fail(*err);
  auto data = core::ReadMember(*j, "daten", false);
  if (!data) return std::unexpected(data.error());
  if (!*data) return events;
  for (const auto& [key, value] : (*data)->items()) {
    auto e = decodeEvent(value);
    if (!e) return std::unexpected(e.error());
    events.push_back(std::move(*e));
  }
  return events;
}

core::Result<std::vector<SchoolDatabaseEntry>> decodeSchoolResponse(const std::string& body) {
  auto j = core::ParseJSONObject(body);
  if (!j) return std::unexpected(j.error());
  std::vector<SchoolDatabaseEntry> schools;
  if (j->is_null()) return schools;
  std::string count;
  if (auto err = core::ReadString(*j, "wert", count)) return core::Fail(*err);
  auto data = core::ReadMember(*j, "daten", true);
  if (!data) return std::unexpected(data.error());
  if (!*data) return schools;
  for (const auto& s : **data) {
    SchoolDatabaseEntry entry;
    if (!s.is_null()) {
      if (!s.is_object()) return core::Fail("school is not an object");
      if (auto err = core::ReadString(s, "NAME", entry.Name)) return core::Fail(*err);
      if (auto err = core::ReadString(s, "PLZ", entry.Zipcode)) return core::Fail(*err);
      if (auto err = core::ReadString(s, "ORT", entry.City)) return core::Fail(*err);
    }
    schools.push_back(std::move(entry));
  }
  return schools;
}

std::string germanDate(std::chrono::system_clock::time_point t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return core::Sprintf("%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
}

// One GET with the shared error texts; what names the request in the first two messages.
template <class T, class Decode>
core::Result<T> fetch(const routes::HttpRequest& request, const char* what, Decode decode) {
  auto response = routes::HttpGet(request);
  if (!response) {
    const auto& f = response.error();
    switch (f.stage) {
      case routes::HttpStage::Create:
        return core::Fail(core::Error::Wrap(core::Sprintf("failed to create api request for %s: %%w", what), f.error));
      case routes::HttpStage::Perform:
        return core::Fail(core::Error::Wrap(core::Sprintf("failed to perform api request for %s: %%w", what), f.error));
      case routes::HttpStage::Read:
        return core::Fail(core::Error::Wrap("failed to read api response: %w", f.error));
    }
  }
  if (response->status != 200)
    return core::Fail(core::Sprintf("api request failed: %s", response->statusLine.c_str()));
  auto decoded = decode(response->body);
  if (!decoded) return core::Fail(core::Error::Wrap("failed to parse api response: %w", decoded.error()));
  if (decoded->empty()) return core::Fail("empty api response");
  return std::move(*decoded);
}

}  // namespace

std::chrono::system_clock::time_point KurvatoEvent::Time() const {
  if (Dates.empty()) return std::chrono::system_clock::time_point{};
  return std::chrono::system_clock::time_point{std::chrono::seconds{Dates.front().Start}};
}

std::string KurvatoEvent::Place() const { return Dates.empty() ? std::string() : Dates.front().City; }

bool ValidKurvatoNumber(std::string_view number) {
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
  if (!courseBookingOverride.empty()) return courseBookingOverride;
  return "https://" + std::string(config::kCourseBookingHost);
}

std::string SchoolDatabaseBaseURL() {
  std::lock_guard lock(baseMutex);
  if (!schoolDatabaseOverride.empty()) return schoolDatabaseOverride;
  return "https://" + std::string(config::kSchoolDatabaseHost);
}

std::string kurvatoSearchURL(const std::string& number, std::chrono::system_clock::time_point now) {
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
  return SchoolDatabaseBaseURL() +
         "/schuldatenbank/ajaxserver/aj_sdb_suche.php"
         "?subaction=get_anzahlgefunden_schulen&onlygetanzahl=0&oe_typ=1&interne_schule=0&hauptstelle=1"
         "&gesamt=&bundesland=WM&name=" + routes::QueryEscape(name) +
         "&dstnr=&ort=&strasse=&sortfield=NAME&sortorder=ASC";
}

core::Result<std::vector<KurvatoEvent>> GetKurvatoEvent(const std::string& number) {
  if (!ValidKurvatoNumber(number)) return core::Fail("invalid kurvato event number");
  routes::HttpRequest request;
  request.url = kurvatoSearchURL(number, std::chrono::system_clock::now());
  return fetch<std::vector<KurvatoEvent>>(request, "kurvato event", decodeEventResponse);
}

core::Result<std::vector<SchoolDatabaseEntry>> GetSchool(const std::string& name) {
  routes::HttpRequest request;
  request.url = schoolSearchURL(name);
  request.userAgent = kBrowserUserAgent;
  request.cookie = "S_DBSID=" + std::string(config::kSchoolDatabaseCookie);
  return fetch<std::vector<SchoolDatabaseEntry>>(request, "school database", decodeSchoolResponse);
}

}  // namespace kurvato
