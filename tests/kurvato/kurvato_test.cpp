/*
 * Tests the kurvato client against a fake HTTP server that records every request it receives. The
 * suites cover the number check, the event accessors, the search URL built from a pinned clock,
 * the exact requests for both endpoints, and the error message prefix for each kind of bad or
 * missing answer. Both base URLs are process-wide settings, so every test that changes them sets
 * them back to "" afterwards, which restores the configured default host. Each test first sets the
 * fake's response, then calls the client, then inspects fake.Requests().
 */
#include "kurvato/kurvato.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "config/settings.h"
#include "core/clock.h"
#include "support/fake_kurvato.h"

namespace {

using namespace std::chrono_literals;

class KurvatoClient : public ::testing::Test {
 protected:
  void SetUp() override {
    kurvato::SetSchoolDatabaseBaseURL(fake.BaseURL());
    kurvato::SetCourseBookingBaseURL(fake.BaseURL());
  }
  // The base URLs outlive the test, so they are reset here; otherwise the next test would still
  // point at this fixture's fake, whose server is gone once the fixture is destroyed.
  void TearDown() override {
    kurvato::SetSchoolDatabaseBaseURL("");
    kurvato::SetCourseBookingBaseURL("");
  }
  // Constructed before SetUp runs, so BaseURL() is already valid there; one fake serves both the
  // school and the event endpoint.
  fake::FakeKurvato fake;
};

// A valid number is exactly three letters in either case followed by one to four ASCII digits,
// with nothing else in the string. Surrounding blanks, an embedded newline and umlauts are all
// rejected, so no trimming or Unicode letter matching takes place.
TEST(ValidKurvatoNumber, FollowsThreeLettersThenOneToFourDigits) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"ABC1", true},      {"abc1234", true},   {"DeU42", true},     {"AB1", false},
      {"ABCD1", false},    {"ABC12345", false}, {"ABC", false},      {" ABC1", false},
      {"ABC1 ", false},    {"AB C1", false},    {"ÄBC1", false},     {"ABÖ12", false},
      {"", false},         {"123ABC", false},   {"ABC1a", false},    {"ABC\n12", false},
  };
  for (const auto& c : cases) EXPECT_EQ(kurvato::ValidKurvatoNumber(c.text), c.valid) << c.text;
}

TEST(KurvatoEvent, TimeAndPlaceReadTheFirstDate) {
  kurvato::KurvatoEvent e;
  // With no dates, Time() is the default time_point (the clock's epoch) and Place() is empty
  // instead of failing. Once dates exist, both read only element 0 and ignore the later date.
  EXPECT_EQ(e.Time(), std::chrono::system_clock::time_point{});
  EXPECT_EQ(e.Place(), "");
  e.Dates = {{1772704800, "Musterstadt"}, {1772791200, "Beispielheim"}};
  EXPECT_EQ(std::chrono::system_clock::to_time_t(e.Time()), 1772704800);
  EXPECT_EQ(e.Place(), "Musterstadt");
}

// Returns the instant of local noon on the given day in whatever zone TZ names. tm counts years
// from 1900 and months from zero, hence the offsets. tm_isdst = -1 lets mktime decide whether
// daylight saving applies. Noon keeps the instant well away from midnight, so a daylight-saving
// shift cannot move it onto another calendar day.
std::chrono::system_clock::time_point localNoon(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

TEST(KurvatoSearchURL, HasFixedParametersAndA365DayWindow) {
  // Both localNoon and the client's date formatting use the local zone, so they must agree;
  // nothing resets TZ, so it stays set for the rest of the process.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  kurvato::SetCourseBookingBaseURL("https://kurse.example");
  {
    // Scoped so that this pin ends before the second one is made below; the expected dates only
    // match if the client reads its "now" from this pinned time.
    core::PinnedClock now(localNoon(2026, 3, 5));
    // The whole URL is compared literally: a fixed parameter order, the number inside an unescaped
    // JSON object, bisdatum as today and vondatum 365 days earlier, both as dd.mm.yyyy, limit 5,
    // and sorting by start time descending.
    EXPECT_EQ(kurvato::kurvatoSearchURL("ABC123"),
              "https://kurse.example/api/v1/public/veranstaltungstermine/search/"
              "?application=FOBU&userkey=WEB&onlycount=0&suchbegriff={\"0\":\"ABC123\"}&vtyp=0&adressat=0"
              "&qla_dsb=ignorieren&vondatum=05.03.2025&bisdatum=05.03.2026&suchzeitraum=0&sortfield=t.tanfang"
              "&sortorder=DESC&limit=5&mandant=ORBEK&scope=servicekurvato");
  }
  // 2028 is a leap year: 365 x 24 hours back do not reach the same calendar day.
  core::PinnedClock now(localNoon(2028, 3, 5));
  auto leap = kurvato::kurvatoSearchURL("ABC123");
  // Matching with the surrounding "&" pins the exact values of both date parameters without
  // repeating the rest of the URL checked above.
  EXPECT_NE(leap.find("&vondatum=06.03.2027&bisdatum=05.03.2028&"), std::string::npos) << leap;
  kurvato::SetCourseBookingBaseURL("");
  // An empty setting does not produce an empty host; it falls back to https plus the configured
  // host.
  EXPECT_EQ(kurvato::CourseBookingBaseURL(), "https://" + std::string(config::kCourseBookingHost));
}

// The second event has no dates, so its Place() must be empty. The loop finds the first event by
// title rather than by index because the order of the decoded events is not asserted.
TEST_F(KurvatoClient, EventSearchSendsTheQueryAndDecodesEvents) {
  fake.SetEvents({{"ABC123", "Digitale Medien", {{1772704800, "Musterstadt"}}},
                  {"ABC123", "Digitale Medien II", {}}});
  core::PinnedClock now(localNoon(2026, 3, 5));
  auto events = kurvato::GetKurvatoEvent("ABC123");
  ASSERT_TRUE(events.has_value()) << events.error().message();
  ASSERT_EQ(events->size(), 2u);
  bool sawFirst = false;
  for (const auto& e : *events) {
    EXPECT_EQ(e.Number, "ABC123");
    if (e.Title == "Digitale Medien") {
      sawFirst = true;
      EXPECT_EQ(e.Place(), "Musterstadt");
    } else {
      EXPECT_EQ(e.Place(), "");
    }
  }
  EXPECT_TRUE(sawFirst);

  auto requests = fake.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.path, fake::kEventSearchPath);
  // The raw target must carry the braces and quotes of suchbegriff literally, whereas Param()
  // returns the decoded value. Both checks are needed to pin the wire form.
  EXPECT_NE(r.target.find("&suchbegriff={\"0\":\"ABC123\"}&"), std::string::npos) << r.target;
  EXPECT_EQ(r.Param("suchbegriff"), "{\"0\":\"ABC123\"}");
  EXPECT_EQ(r.Param("vondatum"), "05.03.2025");
  EXPECT_EQ(r.Param("bisdatum"), "05.03.2026");
  // All fifteen parameters, in the same order as the fixed URL test, so the fake server sees
  // exactly what kurvatoSearchURL builds.
  EXPECT_EQ(r.ParamOrder(), (std::vector<std::string>{"application", "userkey", "onlycount", "suchbegriff", "vtyp",
                                                      "adressat", "qla_dsb", "vondatum", "bisdatum", "suchzeitraum",
                                                      "sortfield", "sortorder", "limit", "mandant", "scope"}));
  // The event search sends no Cookie, unlike the school search below.
  EXPECT_EQ(r.Header("Cookie"), "");
}

TEST_F(KurvatoClient, InvalidEventNumberSendsNothing) {
  // Each number fails the check, including one that carries an extra query parameter, so the
  // request is refused before anything is sent.
  for (const char* number : {"AB1", "ABC 1", "ABC1&limit=500", ""}) {
    auto events = kurvato::GetKurvatoEvent(number);
    EXPECT_FALSE(events.has_value()) << number;
  }
  // Zero requests shows that the refusal happens before any connection is opened.
  EXPECT_EQ(fake.Requests().size(), 0u);
}

// The fake's school name has a trailing blank and its city a leading one; the query name has
// neither.
TEST_F(KurvatoClient, SchoolSearchSendsBrowserHeadersCookieAndEscapedName) {
  fake.SetSchools({{"Goethe & Schiller = #1 ", "12345", " Musterstadt"}});
  auto schools = kurvato::GetSchool("Goethe & Schiller = #1");
  ASSERT_TRUE(schools.has_value()) << schools.error().message();
  ASSERT_EQ(schools->size(), 1u);
  // Texts are passed on as received, blanks included.
  EXPECT_EQ((*schools)[0].Name, "Goethe & Schiller = #1 ");
  EXPECT_EQ((*schools)[0].Zipcode, "12345");
  EXPECT_EQ((*schools)[0].City, " Musterstadt");

  auto requests = fake.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  // In the query, blanks become "+" while "&", "=" and "#" are percent-encoded. Empty parameters
  // such as gesamt= are still sent, and the order is fixed.
  EXPECT_EQ(r.target,
            std::string(fake::kSchoolSearchPath) +
                "?subaction=get_anzahlgefunden_schulen&onlygetanzahl=0&oe_typ=1&interne_schule=0&hauptstelle=1"
                "&gesamt=&bundesland=WM&name=Goethe+%26+Schiller+%3D+%231&dstnr=&ort=&strasse=&sortfield=NAME"
                "&sortorder=ASC");
  EXPECT_EQ(r.Param("name"), "Goethe & Schiller = #1");
  // A single "name" entry proves that the "&" inside the name did not split it into a second
  // parameter.
  EXPECT_EQ(r.params.count("name"), 1u);
  EXPECT_EQ(r.Header("User-Agent"), "Mozilla/5.0 (X11; Linux x86_64; rv:147.0) Gecko/20100101 Firefox/147.0");
  // A browser User-Agent and a session cookie taken from the configuration accompany every school
  // search.
  EXPECT_EQ(r.Header("Cookie"), "S_DBSID=" + std::string(config::kSchoolDatabaseCookie));
}

TEST_F(KurvatoClient, SchoolSearchKeepsTheServersOrderAndUmlauts) {
  // A hand-written body: "wert" is a string, one entry in daten is null, and the last entry has an
  // unknown member EXTRA.
  fake.SetSchoolResponse(fake::FakeResponse{
      200,
      R"({"wert":"3","daten":[{"NAME":"Zeppelin-Schule","PLZ":"1","ORT":"A"},null,)"
      R"({"NAME":"Schule Über den Höfen","PLZ":"2","ORT":"Öhringen","EXTRA":[1,2]}]})",
      "application/json",
      {}});
  auto schools = kurvato::GetSchool("Höfen");
  ASSERT_TRUE(schools.has_value()) << schools.error().message();
  // The null entry becomes a school with empty fields rather than being dropped or failing the
  // call. The unknown member is ignored, and the server's order is kept.
  ASSERT_EQ(schools->size(), 3u);
  EXPECT_EQ((*schools)[0].Name, "Zeppelin-Schule");
  EXPECT_EQ((*schools)[1].Name, "");
  EXPECT_EQ((*schools)[2].Name, "Schule Über den Höfen");
  EXPECT_EQ((*schools)[2].City, "Öhringen");
  // Non-ASCII input is percent-encoded byte by byte in its UTF-8 form: "ö" is C3 B6.
  EXPECT_NE(fake.Requests().back().target.find("&name=H%C3%B6fen&"), std::string::npos);
}

// One response is served to both endpoints. The school and event decoders expect different shapes,
// so each case names a separate expected prefix for each.
struct BadAnswer {
  const char* name;
  fake::FakeResponse response;
  const char* schoolError;  // prefix of the message
  const char* eventError;
};

// Builds syntactically valid JSON of n + 2 bytes by padding the opening with blanks up to n. For
// 50u << 20 (52,428,800) the body is 52,428,802 bytes, and the test expects reading it, not
// parsing it, to fail.
std::string huge(std::size_t n) {
  std::string s = "{\"daten\":[";
  s.resize(n, ' ');
  return s + "]}";
}

// Reuses KurvatoClient's SetUp and TearDown, so each parameter gets a fresh fake and the base URLs
// are reset.
class KurvatoBadAnswers : public KurvatoClient, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(KurvatoBadAnswers, GiveTheirErrors) {
  const auto& c = GetParam();
  fake.SetSchoolResponse(c.response);
  fake.SetEventResponse(c.response);
  auto schools = kurvato::GetSchool("Goethe");
  ASSERT_FALSE(schools.has_value());
  // Only the prefix is compared, because parse errors append parser detail after it.
  EXPECT_TRUE(schools.error().message().starts_with(c.schoolError)) << schools.error().message();
  auto events = kurvato::GetKurvatoEvent("ABC1");
  ASSERT_FALSE(events.has_value());
  EXPECT_TRUE(events.error().message().starts_with(c.eventError)) << events.error().message();
}

// Prefixes shared by many cases: a decoding failure, and a well-formed answer that holds no data.
const char* kParse = "failed to parse api response: ";
const char* kEmpty = "empty api response";

// Non-2xx answers report the status line with its reason text. "{}" and "null" count as empty, but
// an empty body is a parse error. The endpoints differ on daten: for schools it is a list, so []
// means empty and {} is a parse error; for events it is an object, so {} means empty and [] is a
// parse error. The last argument names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Answers, KurvatoBadAnswers,
    ::testing::Values(
        BadAnswer{"Status500", {500, "{\"daten\":[]}", "application/json", {}},
                  "api request failed: 500 Internal Server Error", "api request failed: 500 Internal Server Error"},
        BadAnswer{"Status404", {404, "", "text/plain", {}}, "api request failed: 404 Not Found",
                  "api request failed: 404 Not Found"},
        BadAnswer{"InvalidJSON", {200, "{\"daten\": [", "application/json", {}}, kParse, kParse},
        BadAnswer{"HTML", {200, "<html>Wartung</html>", "text/html", {}}, kParse, kParse},
        BadAnswer{"TopLevelList", {200, "[]", "application/json", {}}, kParse, kParse},
        BadAnswer{"Empty", {200, "{}", "application/json", {}}, kEmpty, kEmpty},
        BadAnswer{"Null", {200, "null", "application/json", {}}, kEmpty, kEmpty},
        BadAnswer{"EmptyBody", {200, "", "application/json", {}}, kParse, kParse},
        // "wert" is a text in the school answer, "count" a whole number in the event answer.
        BadAnswer{"CountTypes", {200, "{\"wert\":3,\"count\":\"3\",\"daten\":null}", "application/json", {}}, kParse,
                  kParse},
        BadAnswer{"DatenEmptyList", {200, "{\"daten\":[]}", "application/json", {}}, kEmpty, kParse},
        BadAnswer{"DatenEmptyObject", {200, "{\"daten\":{}}", "application/json", {}}, kParse, kEmpty},
        BadAnswer{"DatenString", {200, "{\"daten\":\"x\"}", "application/json", {}}, kParse, kParse},
        BadAnswer{"MemberTypes", {200, "{\"daten\":[{\"NAME\":1}]}", "application/json", {}}, kParse, kParse},
        BadAnswer{"EventMemberTypes", {200, "{\"daten\":{\"a\":{\"TERMINE\":[{\"tanfang\":1.5}]}}}",
                                       "application/json", {}},
                  kParse, kParse},
        BadAnswer{"FiftyMegabytes", {200, huge(50u << 20), "application/json", {}}, "failed to read api response: ",
                  "failed to read api response: "}),
    [](const auto& info) { return std::string(info.param.name); });

// 1u << 20 is 1,048,576 nested brackets. The expected outcome is an ordinary parse error, not a
// crash from unbounded recursion.
TEST_F(KurvatoClient, DeeplyNestedAnswerDoesNotCrash) {
  fake.SetSchoolResponse(fake::FakeResponse{200, std::string(1u << 20, '[') + std::string(1u << 20, ']'),
                                            "application/json", {}});
  auto schools = kurvato::GetSchool("Goethe");
  ASSERT_FALSE(schools.has_value());
  EXPECT_TRUE(schools.error().message().starts_with(kParse));
}

// This test has no fixture, so it sets both base URLs itself and resets them at the end. A refused
// connection is reported as a "perform" failure and keeps the underlying error as its cause.
TEST(KurvatoUnreachable, ClosedPortFailsToPerform) {
  kurvato::SetSchoolDatabaseBaseURL(fake::ClosedPortURL());
  kurvato::SetCourseBookingBaseURL(fake::ClosedPortURL());
  auto schools = kurvato::GetSchool("Goethe");
  ASSERT_FALSE(schools.has_value());
  EXPECT_TRUE(schools.error().message().starts_with("failed to perform api request for school database: "))
      << schools.error().message();
  ASSERT_NE(schools.error().cause(), nullptr);
  auto events = kurvato::GetKurvatoEvent("ABC1");
  ASSERT_FALSE(events.has_value());
  EXPECT_TRUE(events.error().message().starts_with("failed to perform api request for kurvato event: "));
  kurvato::SetSchoolDatabaseBaseURL("");
  kurvato::SetCourseBookingBaseURL("");
}

// A redirect to a place that does not answer is no answer at all, not the redirect's status.
TEST(KurvatoUnreachable, RedirectToAClosedPortFailsToPerform) {
  // Every connection gets the same raw 301 reply, pointing at a closed port.
  fake::RawServer moved("HTTP/1.1 301 Moved Permanently\r\nLocation: " + fake::ClosedPortURL() +
                        "/schulen\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  kurvato::SetSchoolDatabaseBaseURL(moved.BaseURL());
  kurvato::SetCourseBookingBaseURL(moved.BaseURL());
  auto schools = kurvato::GetSchool("Goethe");
  auto events = kurvato::GetKurvatoEvent("ABC1");
  // Reset before the assertions, so a failing ASSERT cannot leave the process-wide URLs pointing
  // at this local server.
  kurvato::SetSchoolDatabaseBaseURL("");
  kurvato::SetCourseBookingBaseURL("");
  // The redirect is followed, and the failed connection to its target is what gets reported, not
  // the 301 itself.
  ASSERT_FALSE(schools.has_value());
  EXPECT_TRUE(schools.error().message().starts_with("failed to perform api request for school database: "))
      << schools.error().message();
  ASSERT_FALSE(events.has_value());
  EXPECT_TRUE(events.error().message().starts_with("failed to perform api request for kurvato event: "))
      << events.error().message();
  // One connection per call: each call reached the raw server exactly once before following the
  // redirect elsewhere.
  EXPECT_EQ(moved.Connections(), 2);
}

TEST(KurvatoUnreachable, BadBaseAddressFailsToCreate) {
  // An unsupported scheme fails while the request is being built, before any connection, hence the
  // "create" prefix.
  kurvato::SetSchoolDatabaseBaseURL("ftp://schulen.example");
  auto schools = kurvato::GetSchool("Goethe");
  ASSERT_FALSE(schools.has_value());
  EXPECT_TRUE(schools.error().message().starts_with("failed to create api request for school database: "))
      << schools.error().message();
  kurvato::SetSchoolDatabaseBaseURL("");
}

TEST_F(KurvatoClient, ServerThatNeverAnswersEndsAtTheTimeLimit) {
  // The fake waits 30 s before answering.
  fake.SetSchoolResponse(fake::FakeResponse{200, "{\"daten\":[]}", "application/json", 30s});
  // steady_clock is used because it cannot jump while the call is being timed.
  auto begin = std::chrono::steady_clock::now();
  auto schools = kurvato::GetSchool("Goethe");
  auto took = std::chrono::steady_clock::now() - begin;
  ASSERT_FALSE(schools.has_value());
  EXPECT_TRUE(schools.error().message().starts_with("failed to perform api request for school database: "))
      << schools.error().message();
  // Failing well under the 30 s delay shows that the client gives up on its own time limit, which
  // must stay below 8 s.
  EXPECT_LT(took, 8s);
}

}  // namespace
