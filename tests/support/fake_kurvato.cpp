/*
 * A fake HTTP backend for tests: the constructor seeds four schools and registers handlers for the
 * school and event search paths on server_. Setters replace the data or force a fixed response
 * under mutex_, which both handlers also lock, so tests can change state while requests are
 * served. School search filters and sorts before building JSON; event search serializes every
 * stored event.
 */
#include "support/fake_kurvato.h"

#include <algorithm>
#include <cctype>

namespace fake {

namespace {

// Casting to unsigned char keeps std::tolower defined for bytes above 127.
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

FakeKurvato::FakeKurvato() {
  schools_ = {
      {"Albert-Schweitzer-Gymnasium", "12345", "Musterstadt"},
      {"Goethe-Schule", "23456", "Beispielheim"},
      {"Grundschule am Park", "12347", "Musterstadt"},
      {"Schiller-Gymnasium", "34567", "Probedorf"},
  };
  // The handlers capture this, so they rely on this object staying alive.
  server_.Handle(kSchoolSearchPath, [this](const RecordedRequest& r) { return schoolSearch(r); });
  server_.Handle(kEventSearchPath, [this](const RecordedRequest& r) { return eventSearch(r); });
}

void FakeKurvato::SetSchools(std::vector<School> schools) {
  std::lock_guard lock(mutex_);
  schools_ = std::move(schools);
}

void FakeKurvato::SetEvents(std::vector<Event> events) {
  std::lock_guard lock(mutex_);
  events_ = std::move(events);
}

void FakeKurvato::SetSchoolResponse(std::optional<FakeResponse> response) {
  std::lock_guard lock(mutex_);
  schoolResponse_ = std::move(response);
}

void FakeKurvato::SetEventResponse(std::optional<FakeResponse> response) {
  std::lock_guard lock(mutex_);
  eventResponse_ = std::move(response);
}

FakeResponse FakeKurvato::schoolSearch(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  // A forced response skips filtering entirely until it is reset with std::nullopt.
  if (schoolResponse_) return *schoolResponse_;
  // If the parameter is empty, find matches every school.
  std::string needle = lower(r.Param("name"));
  std::vector<School> hits;
  for (const auto& s : schools_)
    if (lower(s.name).find(needle) != std::string::npos) hits.push_back(s);
  std::sort(hits.begin(), hits.end(), [](const School& a, const School& b) { return a.name < b.name; });
  // The count is emitted as a quoted string, e.g. "wert":"2", unlike the numeric event count.
  std::string body = "{\"wert\":\"" + std::to_string(hits.size()) + "\",\"daten\":[";
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (i) body += ",";
    body += "{\"NAME\":" + JSONString(hits[i].name) + ",\"PLZ\":" + JSONString(hits[i].zip) +
            ",\"ORT\":" + JSONString(hits[i].city) + ",\"DSTNR\":\"" + std::to_string(4711 + i) + "\"}";
  }
  return FakeResponse{200, body + "]}", "application/json", {}};
}

FakeResponse FakeKurvato::eventSearch(const RecordedRequest&) {
  std::lock_guard lock(mutex_);
  if (eventResponse_) return *eventResponse_;
  // daten is an object keyed "0", "1", and so on, not an array.
  std::string body = "{\"count\":" + std::to_string(events_.size()) + ",\"daten\":{";
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const auto& e = events_[i];
    if (i) body += ",";
    body += "\"" + std::to_string(i) + "\":{\"vnr\":" + JSONString(e.number) + ",\"vtitel\":" + JSONString(e.title) +
            ",\"TERMINE\":[";
    for (std::size_t d = 0; d < e.dates.size(); ++d) {
      if (d) body += ",";
      // tanfang is written as an unquoted number.
      body += "{\"tanfang\":" + std::to_string(e.dates[d].first) + ",\"tort\":" + JSONString(e.dates[d].second) + "}";
    }
    body += "]}";
  }
  return FakeResponse{200, body + "}}", "application/json", {}};
}

}  // namespace fake
