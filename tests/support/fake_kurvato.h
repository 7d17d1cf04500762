#pragma once
// Fake school database and course-booking service on 127.0.0.1. The school search answers
// like the real one: the schools whose name contains the "name" parameter (case-insensitive),
// sorted by name, with "wert" as a text. Point the clients at it with
//   kurvato::SetSchoolDatabaseBaseURL(fake.BaseURL());
//   kurvato::SetCourseBookingBaseURL(fake.BaseURL());
#include <optional>
#include <string>
#include <vector>

#include "support/fake_server.h"

namespace fake {

struct School {
  std::string name;
  std::string zip;
  std::string city;
};

struct Event {
  std::string number;
  std::string title;
  std::vector<std::pair<long long, std::string>> dates;  // start (Unix seconds), town
};

inline constexpr const char* kSchoolSearchPath = "/schuldatenbank/ajaxserver/aj_sdb_suche.php";
inline constexpr const char* kEventSearchPath = "/api/v1/public/veranstaltungstermine/search/";

class FakeKurvato {
 public:
  FakeKurvato();

  std::string BaseURL() const { return server_.BaseURL(); }
  FakeHttpServer& Server() { return server_; }

  // The schools the search looks through; a few defaults are set.
  void SetSchools(std::vector<School> schools);
  // The events the event search answers with (for any number; empty gives "daten":{}).
  void SetEvents(std::vector<Event> events);
  // A fixed answer for every school search / event search (hostile answers); nothing = normal.
  void SetSchoolResponse(std::optional<FakeResponse> response);
  void SetEventResponse(std::optional<FakeResponse> response);

  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  void ClearRequests() { server_.ClearRequests(); }

 private:
  FakeResponse schoolSearch(const RecordedRequest& r);
  FakeResponse eventSearch(const RecordedRequest& r);

  mutable std::mutex mutex_;
  std::vector<School> schools_;
  std::vector<Event> events_;
  std::optional<FakeResponse> schoolResponse_;
  std::optional<FakeResponse> eventResponse_;
  FakeHttpServer server_;  // last: stops before the data above goes away
};

}  // namespace fake
