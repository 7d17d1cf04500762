/*
 * Exercises the routing client against local fake servers. It covers coordinate formatting, the
 * distance from the configured focus point and the region bound, the exact geocoding and
 * directions requests, and the choice between an address match and its regional retry. It also
 * covers how failures are reported. The RoutingClient fixture stores an API key in the registries
 * and points the client at a FakeRouting server whose recorded requests the tests inspect. Tests
 * that use a dropping, raw or closed server set and reset the base URL themselves. Errors are
 * checked both by message and by whether they carry the ErrRoutingUnreachable sentinel.
 */
#include "routes/routes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "config/settings.h"
#include "core/registries.h"
#include "support/fake_routing.h"

namespace {

using namespace std::chrono_literals;

// 120 characters of the base64 alphabet, "+" and "/" included: inserted unchanged.
const std::string kKey = [] {
  std::string k;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // 7 and 64 share no factor, so the first 64 indices hit every alphabet position once. The key
  // therefore contains "+" and "/", characters a URL encoder would change.
  for (int i = 0; i < 120; ++i) k.push_back(alphabet[(i * 7) % 64]);
  return k;
}();

// The focus point is kept as text in the configuration, so the tests parse it to build positions
// and to compare results.
double focusLon() { return std::stod(std::string(config::kRoutingFocusLon)); }
double focusLat() { return std::stod(std::string(config::kRoutingFocusLat)); }

// A position dLat degrees north of the focus point (1 degree is about 111 km).
routes::Coordinates north(double dLat) { return routes::Coordinates{{focusLon(), focusLat() + dLat}}; }

class RoutingClient : public ::testing::Test {
 protected:
  void SetUp() override {
    core::registries().RoutingAPIKey = kKey;
    routes::SetBaseURL(fake.BaseURL());
  }
  // An empty base URL makes the client fall back to its default, as the last test shows, so later
  // tests do not reach this fixture's server after it is gone.
  void TearDown() override { routes::SetBaseURL(""); }

  void place(const std::string& text, const routes::Coordinates& c) { fake.SetPlace(text, c.Lon(), c.Lat()); }
  std::vector<std::string> geocodedTexts() const {
    std::vector<std::string> texts;
    // Param gives the decoded query value, so these are the texts as passed in, before URL
    // encoding.
    for (const auto& r : fake.GeocodeRequests()) texts.push_back(r.Param("text"));
    return texts;
  }

  fake::FakeRouting fake;
};

TEST(Coordinates, StringHasSixDecimalsLongitudeFirst) {
  EXPECT_EQ((routes::Coordinates{{9.73201, 52.37589}}.String()), "9.732010,52.375890");
  EXPECT_EQ((routes::Coordinates{{-0.1, -33.8688197}}.String()), "-0.100000,-33.868820");
  EXPECT_EQ((routes::Coordinates{{0, 0}}.String()), "0.000000,0.000000");
  // An absurd value from the service is written out in full, not replaced by zero.
  EXPECT_EQ((routes::Coordinates{{1e300, -1e300}}.String()), core::Sprintf("%f,%f", 1e300, -1e300));
  routes::Coordinates c{{1, 2}};
  EXPECT_EQ(c.Lon(), 1);
  EXPECT_EQ(c.Lat(), 2);
}

TEST(DistanceKM, IsTheHaversineDistanceFromTheFocusPoint) {
  EXPECT_DOUBLE_EQ(routes::distanceKM(north(0)), 0);
  // Along a meridian the haversine distance is exactly R·Δφ. One degree with R = 6371 km is
  // therefore 6371·π/180 ≈ 111.19 km, up to rounding.
  EXPECT_NEAR(routes::distanceKM(north(1)), 6371 * M_PI / 180, 1e-9);
  EXPECT_NEAR(routes::distanceKM(north(-1)), 6371 * M_PI / 180, 1e-9);
  // Hannover to Berlin (13.40495, 52.52001) is about 250 km as the crow flies.
  EXPECT_NEAR(routes::distanceKM(routes::Coordinates{{13.40495, 52.52001}}), 250, 5);
}

TEST(WithinRegion, IncludesTheBound) {
  EXPECT_TRUE(routes::withinRegion(0));
  EXPECT_TRUE(routes::withinRegion(300));
  // nextafter gives the smallest double above 300, so exactly 300 km is inside the region and
  // anything beyond it is outside.
  EXPECT_FALSE(routes::withinRegion(std::nextafter(300.0, 400.0)));
}

TEST_F(RoutingClient, GeocodingRequestHasTheExactAddress) {
  const std::string address = "Musterstraße 1, 12345 Köln & Co=x";
  place(address, north(0.5));
  auto c = routes::GetCoordinates(address);
  ASSERT_TRUE(c.has_value()) << c.error().message();
  EXPECT_NEAR(c->Lat(), focusLat() + 0.5, 1e-6);
  auto requests = fake.GeocodeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  // The text is form-encoded as UTF-8: "ß" becomes %C3%9F, "ö" %C3%B6, a space "+", "," %2C, "&"
  // %26 and "=" %3D. This keeps the address from spilling into other parameters. The key and the
  // focus values go in unchanged.
  EXPECT_EQ(requests[0].target, "/geocode/search?api_key=" + kKey +
                                    "&text=Musterstra%C3%9Fe+1%2C+12345+K%C3%B6ln+%26+Co%3Dx&focus.point.lon=" +
                                    std::string(config::kRoutingFocusLon) +
                                    "&focus.point.lat=" + std::string(config::kRoutingFocusLat));
  EXPECT_EQ(requests[0].ParamOrder(),
            (std::vector<std::string>{"api_key", "text", "focus.point.lon", "focus.point.lat"}));
  EXPECT_EQ(requests[0].Param("text"), address);
  // The request must carry no cookie.
  EXPECT_EQ(requests[0].Header("Cookie"), "");
}

TEST_F(RoutingClient, EmptyAddressIsSentAsEmptyText) {
  auto c = routes::GetCoordinates("");
  ASSERT_FALSE(c.has_value());
  EXPECT_EQ(c.error().message(), "empty api response");
  auto requests = fake.GeocodeRequests();
  // The check is for at least one request, because the empty answer may be followed by the
  // regional retry.
  ASSERT_GE(requests.size(), 1u);
  EXPECT_NE(requests[0].target.find("&text=&focus.point.lon="), std::string::npos) << requests[0].target;
}

// The regional retry, row by row. "near" lies inside the region, the far ones outside.
enum class Answer { Near, Far1000, Far800, Far1200, SameAsFirst, Error, None };

struct RetryCase {
  const char* name;
  Answer first;
  Answer second;  // None: the second request must not be sent
  Answer expected;
};

class RegionalRetry : public RoutingClient, public ::testing::WithParamInterface<RetryCase> {};

// The latitude offsets give great-circle distances of about 278 km for Near, inside the 300 km
// bound, 1001 km for Far1000, 834 km for Far800 and 1223 km for Far1200; the names round these.
// SameAsFirst repeats the first answer's offset, while Error and None need no position.
routes::Coordinates position(Answer a, double firstLat) {
  switch (a) {
    case Answer::Near: return north(2.5);  // about 278 km
    case Answer::Far1000: return north(9);
    case Answer::Far800: return north(-7.5);
    case Answer::Far1200: return north(11);
    case Answer::SameAsFirst: return north(firstLat);
    default: return {};
  }
}

TEST_P(RegionalRetry, PicksTheRightMatch) {
  const auto& c = GetParam();
  const std::string address = "Bahnhofstraße 1, Neustadt";
  // The retry text is the address followed by a comma and the region name.
  const std::string retry = address + ", " + std::string(config::kRoutingRegionName);
  auto first = position(c.first, 0);
  if (c.first == Answer::Error)
    fake.SetGeocodeResponse(address, fake::FakeResponse{500, "boom", "text/plain", {}});
  else
    place(address, first);
  if (c.second == Answer::Error)
    fake.SetGeocodeResponse(retry, fake::FakeResponse{200, "{\"features\":[]}", "application/json", {}});
  else if (c.second != Answer::None)
    place(retry, position(c.second, first.Lat() - focusLat()));

  auto result = routes::GetCoordinates(address);
  // None in the second column means the first match lay inside the region, so only the plain
  // address may have been geocoded.
  if (c.second == Answer::None)
    EXPECT_EQ(geocodedTexts(), std::vector<std::string>{address});
  else
    EXPECT_EQ(geocodedTexts(), (std::vector<std::string>{address, retry}));

  // When both requests fail, the first request's 500 is reported, not the retry's empty answer.
  if (c.expected == Answer::Error) {
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message(), "api request failed: 500 Internal Server Error");
    return;
  }
  ASSERT_TRUE(result.has_value()) << result.error().message();
  // For a tie the expected position is the retry's, which here equals the first one; the test
  // below uses two positions that differ.
  auto want = c.expected == Answer::SameAsFirst ? position(c.second, first.Lat() - focusLat())
                                                : position(c.expected, first.Lat() - focusLat());
  EXPECT_NEAR(result->Lat(), want.Lat(), 1e-6);
  EXPECT_NEAR(result->Lon(), want.Lon(), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RegionalRetry,
    ::testing::Values(RetryCase{"FirstInside", Answer::Near, Answer::None, Answer::Near},
                      RetryCase{"FirstFarSecondFails", Answer::Far1000, Answer::Error, Answer::Far1000},
                      RetryCase{"BothFail", Answer::Error, Answer::Error, Answer::Error},
                      RetryCase{"FirstFailsSecondFarStillWins", Answer::Error, Answer::Far1200, Answer::Far1200},
                      RetryCase{"SecondInside", Answer::Far1000, Answer::Near, Answer::Near},
                      RetryCase{"SecondFarButNearer", Answer::Far1000, Answer::Far800, Answer::Far800},
                      RetryCase{"SecondFarther", Answer::Far1000, Answer::Far1200, Answer::Far1000},
                      RetryCase{"TieKeepsFirst", Answer::Far1000, Answer::SameAsFirst, Answer::Far1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutingClient, TieKeepsTheFirstMatchEvenWhenItsPositionDiffers) {
  // Same distance, east and west of the focus point: the first one must come back.
  const std::string address = "Neustadt";
  // Offsets of +15 and −15 degrees of longitude at the focus latitude give exactly the same
  // haversine distance. The assertion below checks this with plain equality before the test relies
  // on it.
  routes::Coordinates east{{focusLon() + 15, focusLat()}}, west{{focusLon() - 15, focusLat()}};
  place(address, east);
  place(address + ", " + std::string(config::kRoutingRegionName), west);
  ASSERT_EQ(routes::distanceKM(east), routes::distanceKM(west));
  // Both positions must lie outside the region, or the retry would not be sent at all.
  ASSERT_GT(routes::distanceKM(east), 300);
  auto result = routes::GetCoordinates(address);
  ASSERT_TRUE(result.has_value());
  EXPECT_NEAR(result->Lon(), east.Lon(), 1e-6);
}

TEST(RoutingUnreachable, NoSecondRequestAndTheSentinelSurvivesTheWrapping) {
  core::registries().RoutingAPIKey = kKey;
  fake::DroppingServer dropping;
  routes::SetBaseURL(dropping.BaseURL());
  auto route = routes::GetRoute("Am Markt 1, Musterstadt", "Schulweg 2, Beispielheim");
  routes::SetBaseURL("");
  ASSERT_FALSE(route.has_value());
  // A single connection shows that neither the regional retry nor the destination lookup followed
  // the unreachable start.
  EXPECT_EQ(dropping.Connections(), 1);
  EXPECT_TRUE(route.error().Is(routes::ErrRoutingUnreachable));
  const std::string prefix =
      "failed to get coordinates for Am Markt 1, Musterstadt: failed to perform api request for coordinates: "
      "routing service unreachable: ";
  EXPECT_TRUE(route.error().message().starts_with(prefix)) << route.error().message();
  // Something must follow the prefix, namely the text of the underlying connection error.
  EXPECT_GT(route.error().message().size(), prefix.size());
}

TEST(RoutingUnreachable, ClosedPort) {
  core::registries().RoutingAPIKey = kKey;
  routes::SetBaseURL(fake::ClosedPortURL());
  auto c = routes::GetCoordinates("Musterstadt");
  routes::SetBaseURL("");
  ASSERT_FALSE(c.has_value());
  EXPECT_TRUE(c.error().Is(routes::ErrRoutingUnreachable));
  // Is matches the sentinel itself, not its message: a new error with identical text does not
  // count.
  EXPECT_FALSE(core::Error("routing service unreachable").Is(routes::ErrRoutingUnreachable));
}

// No answer arriving is unreachable, whichever hop of a redirect failed: the regional retry
// would not fare better.
TEST(RoutingUnreachable, RedirectToAClosedPort) {
  core::registries().RoutingAPIKey = kKey;
  // Each redirect points at a closed port, so the first hop answers and the second cannot connect.
  for (const char* status : {"301 Moved Permanently", "302 Found", "307 Temporary Redirect"}) {
    fake::RawServer moved(std::string("HTTP/1.1 ") + status + "\r\nLocation: " + fake::ClosedPortURL() +
                          "/geocode/search\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    routes::SetBaseURL(moved.BaseURL());
    auto route = routes::GetRoute("Am Markt 1, Musterstadt", "Schulweg 2, Beispielheim");
    routes::SetBaseURL("");
    ASSERT_FALSE(route.has_value()) << status;
    EXPECT_TRUE(route.error().Is(routes::ErrRoutingUnreachable)) << route.error().message();
    EXPECT_TRUE(route.error().message().starts_with(
        "failed to get coordinates for Am Markt 1, Musterstadt: failed to perform api request for coordinates: "
        "routing service unreachable: "))
        << route.error().message();
    EXPECT_EQ(moved.Connections(), 1) << "no regional retry after " << status;
  }
}

// A redirect whose target answers with an error status reports that status.
TEST_F(RoutingClient, RedirectToAnErrorReportsItsStatus) {
  // A default geocode response for every text, so the redirect target answers 403.
  fake.SetGeocodeResponse(fake::FakeResponse{403, "{}", "application/json", {}});
  fake::RawServer moved("HTTP/1.1 301 Moved Permanently\r\nLocation: " + fake.BaseURL() +
                        "/geocode/search?text=x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  routes::SetBaseURL(moved.BaseURL());
  auto c = routes::geocode("x");
  ASSERT_FALSE(c.has_value());
  EXPECT_EQ(c.error().message(), "api request failed: 403 Forbidden");
  EXPECT_FALSE(c.error().Is(routes::ErrRoutingUnreachable));
}

TEST_F(RoutingClient, RouteAsksDirectionsBetweenBothMatches) {
  place("Start & Ziel, 1", routes::Coordinates{{9.5, 52.25}});
  place("Ziel", routes::Coordinates{{10.123456789, 51.9}});
  fake.SetRoute(12345, 1234);
  auto route = routes::GetRoute("Start & Ziel, 1", "Ziel");
  ASSERT_TRUE(route.has_value()) << route.error().message();
  EXPECT_DOUBLE_EQ(route->Distance, 12345);
  EXPECT_DOUBLE_EQ(route->Duration, 1234);
  EXPECT_EQ(geocodedTexts(), (std::vector<std::string>{"Start & Ziel, 1", "Ziel"}));
  auto directions = fake.DirectionsRequests();
  ASSERT_EQ(directions.size(), 1u);
  EXPECT_EQ(directions[0].target,
            "/v2/directions/driving-car?api_key=" + kKey + "&start=9.500000,52.250000&end=10.123457,51.900000");
  // Two geocoding requests plus one directions request.
  EXPECT_EQ(fake.Requests().size(), 3u);
}

TEST_F(RoutingClient, FailedStartStopsEverything) {
  fake.SetGeocodeResponse(fake::FakeResponse{403, "{\"error\":\"Access to this API has been disallowed\"}",
                                             "application/json", {}});
  place("Ziel", north(0.1));
  // "%w" in the address checks that the text appears in the message literally and is not read as a
  // format directive.
  auto route = routes::GetRoute("Start %w", "Ziel");
  ASSERT_FALSE(route.has_value());
  EXPECT_EQ(route.error().message(), "failed to get coordinates for Start %w: api request failed: 403 Forbidden");
  // Unlike an unreachable service, an HTTP error on the first request still leads to the regional
  // retry. Once both fail, the destination is never geocoded.
  EXPECT_EQ(geocodedTexts(), (std::vector<std::string>{"Start %w", "Start %w, Wendmark"}));
  EXPECT_TRUE(fake.DirectionsRequests().empty());
}

TEST_F(RoutingClient, FailedDestinationSendsNoDirections) {
  place("Start", north(0.1));
  auto route = routes::GetRoute("Start", "Nirgendwo");
  ASSERT_FALSE(route.has_value());
  EXPECT_EQ(route.error().message(), "failed to get coordinates for Nirgendwo: empty api response");
  // The start lies inside the region and is not retried. The unknown destination gets its retry,
  // and both of its requests end in an empty answer.
  EXPECT_EQ(geocodedTexts(), (std::vector<std::string>{"Start", "Nirgendwo", "Nirgendwo, Wendmark"}));
  EXPECT_TRUE(fake.DirectionsRequests().empty());
}

TEST_F(RoutingClient, FiveRequestsWhenBothAddressesAreRetried) {
  place("A", north(9));
  place("A, Wendmark", north(1));
  place("B", north(-9));
  place("B, Wendmark", north(-1));
  auto route = routes::GetRoute("A", "B");
  ASSERT_TRUE(route.has_value());
  // Each plain address lies about 1000 km out and each retry about 111 km, so both addresses are
  // retried. That gives four geocoding requests plus one directions request, which uses the retry
  // positions.
  EXPECT_EQ(fake.Requests().size(), 5u);
  auto directions = fake.DirectionsRequests();
  ASSERT_EQ(directions.size(), 1u);
  EXPECT_EQ(directions[0].Param("start"), north(1).String());
  EXPECT_EQ(directions[0].Param("end"), north(-1).String());
}

std::string huge(std::size_t n) {
  // The padding spaces keep the body valid JSON, so any failure comes from its size alone. 50 MiB
  // plus two bytes must already fail while the body is read.
  std::string s = "{\"features\":[";
  s.resize(n, ' ');
  return s + "]}";
}

struct BadAnswer {
  const char* name;
  fake::FakeResponse response;
  const char* error;  // whole message, or its prefix when it ends in ": "
  bool geocodingOnly = false;  // directions answers have no geometry to decode
};

bool matches(const std::string& message, const std::string& want) {
  return want.ends_with(": ") ? message.starts_with(want) : message == want;
}

// The text ends in ": ", so matches() accepts any message that starts with it.
const char* kParse = "failed to parse api response: ";

// The same list feeds both the geocoding and the directions tests. It covers HTTP errors,
// malformed or mistyped JSON, empty or missing features, an oversized body and 1 MiB of nesting,
// each of which must give its error rather than a result.
const std::vector<BadAnswer> kBadAnswers = {
    {"Status500", {500, "{\"error\":\"internal\"}", "application/json", {}}, "api request failed: 500 Internal Server Error"},
    {"Status429", {429, "", "text/plain", {}}, "api request failed: 429 Too Many Requests"},
    {"InvalidJSON", {200, "{\"features\": [", "application/json", {}}, kParse},
    {"NotJSON", {200, "<html>", "text/html", {}}, kParse},
    {"TopLevelText", {200, "\"features\"", "application/json", {}}, kParse},
    {"FeaturesObject", {200, "{\"features\":{}}", "application/json", {}}, kParse},
    {"FeaturesText", {200, "{\"features\":\"none\"}", "application/json", {}}, kParse},
    {"FeatureNumber", {200, "{\"features\":[1]}", "application/json", {}}, kParse},
    {"NoFeatures", {200, "{\"features\":[]}", "application/json", {}}, "empty api response"},
    {"MissingFeatures", {200, "{}", "application/json", {}}, "empty api response"},
    {"GeometryList", {200, "{\"features\":[{\"geometry\":[],\"properties\":[]}]}", "application/json", {}}, kParse},
    {"CoordinatesText", {200, "{\"features\":[{\"geometry\":{\"coordinates\":\"9,52\"}}]}", "application/json", {}}, kParse, true},
    {"SummaryNumberAsText",
     {200, "{\"features\":[{\"geometry\":{\"coordinates\":[\"9\",52]},\"properties\":{\"summary\":{\"distance\":\"1\"}}}]}",
      "application/json", {}},
     kParse},
    {"FiftyMegabytes", {200, huge(50u << 20), "application/json", {}}, "failed to read api response: "},
    {"DeepNesting", {200, std::string(1u << 20, '[') + std::string(1u << 20, ']'), "application/json", {}}, kParse},
};

class GeocodingBadAnswers : public RoutingClient, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(GeocodingBadAnswers, GiveTheirError) {
  fake.SetGeocodeResponse(GetParam().response);
  auto c = routes::geocode("Musterstadt");
  ASSERT_FALSE(c.has_value());
  EXPECT_TRUE(matches(c.error().message(), GetParam().error)) << c.error().message();
  // None of these answers, the 5xx statuses included, counts as the service being unreachable.
  EXPECT_FALSE(c.error().Is(routes::ErrRoutingUnreachable));
}

INSTANTIATE_TEST_SUITE_P(Answers, GeocodingBadAnswers, ::testing::ValuesIn(kBadAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

class DirectionsBadAnswers : public RoutingClient, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(DirectionsBadAnswers, GiveTheirError) {
  // Both ends must geocode cleanly, so the error can only come from the directions answer.
  place("A", north(0.1));
  place("B", north(0.2));
  fake.SetDirectionsResponse(GetParam().response);
  auto route = routes::GetRoute("A", "B");
  ASSERT_FALSE(route.has_value());
  EXPECT_TRUE(matches(route.error().message(), GetParam().error)) << route.error().message();
}

std::vector<BadAnswer> directionsAnswers() {
  std::vector<BadAnswer> out;
  for (const auto& a : kBadAnswers)
    if (!a.geocodingOnly) out.push_back(a);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Answers, DirectionsBadAnswers, ::testing::ValuesIn(directionsAnswers()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutingClient, MissingMembersGiveZeros) {
  // Members that are missing are read as zeros rather than causing a failure.
  fake.SetGeocodeResponse(fake::FakeResponse{
      200, "{\"features\":[{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\"}}]}", "application/json", {}});
  auto c = routes::geocode("x");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->String(), "0.000000,0.000000");
  // Elements after longitude and latitude are not read.
  fake.SetGeocodeResponse(fake::FakeResponse{
      200, R"({"features":[{"geometry":{"coordinates":[9.5,52.25,"hoch",{}]}}]})", "application/json", {}});
  c = routes::geocode("x");
  ASSERT_TRUE(c.has_value()) << c.error().message();
  EXPECT_EQ(c->String(), "9.500000,52.250000");

  // nullopt removes the default geocode response, so the places set next answer again.
  fake.SetGeocodeResponse(std::nullopt);
  place("A", north(0.1));
  place("B", north(0.2));
  fake.SetDirectionsResponse(
      fake::FakeResponse{200, "{\"features\":[{\"properties\":{\"summary\":{\"distance\":5.5}}}]}", "application/json", {}});
  auto route = routes::GetRoute("A", "B");
  ASSERT_TRUE(route.has_value()) << route.error().message();
  EXPECT_DOUBLE_EQ(route->Distance, 5.5);
  // A summary without a duration gives 0.
  EXPECT_DOUBLE_EQ(route->Duration, 0);
}

TEST_F(RoutingClient, DirectionsWithoutAnswerEndAtTheTimeLimitWithoutTheSentinel) {
  place("A", north(0.1));
  place("B", north(0.2));
  // The fake delays its answer by 30 s, and the client must give up well before that, within 8 s
  // here.
  fake.SetDirectionsResponse(fake::FakeResponse{200, "{}", "application/json", 30s});
  auto begin = std::chrono::steady_clock::now();
  auto route = routes::GetRoute("A", "B");
  auto took = std::chrono::steady_clock::now() - begin;
  ASSERT_FALSE(route.has_value());
  EXPECT_TRUE(route.error().message().starts_with("failed to perform api request for directions: "))
      << route.error().message();
  // A timeout on directions is reported as a failed request without the sentinel, unlike a slow
  // geocoding answer in the next test.
  EXPECT_FALSE(route.error().Is(routes::ErrRoutingUnreachable));
  EXPECT_LT(took, 8s);
}

TEST_F(RoutingClient, SlowGeocodingCountsAsUnreachable) {
  fake.SetGeocodeResponse(fake::FakeResponse{200, "{}", "application/json", 30s});
  auto route = routes::GetRoute("A", "B");
  ASSERT_FALSE(route.has_value());
  EXPECT_TRUE(route.error().Is(routes::ErrRoutingUnreachable));
  // The slow start is reported as unreachable after one request, with no retry and no destination
  // lookup.
  EXPECT_EQ(fake.GeocodeRequests().size(), 1u);
}

// The status line as the error shows it: the server's own phrase, or the registered one when the
// line has none (as with HTTP/2, where only the code is sent).
TEST(RoutingStatusLine, NamesCodeAndPhrase) {
  // 599 has no registered phrase, so only the code appears. A line without a phrase, with or
  // without a trailing space, gets the registered phrase.
  struct Case {
    const char* statusLine;
    const char* want;
  } cases[] = {
      {"HTTP/1.1 404 Nicht gefunden", "api request failed: 404 Nicht gefunden"},
      {"HTTP/1.1 410 ", "api request failed: 410 Gone"},
      {"HTTP/1.1 422", "api request failed: 422 Unprocessable Entity"},
      {"HTTP/1.1 503 ", "api request failed: 503 Service Unavailable"},
      {"HTTP/1.1 599 ", "api request failed: 599"},
  };
  core::registries().RoutingAPIKey = kKey;
  for (const auto& c : cases) {
    // The 4-byte body "nein" matches the Content-Length header.
    fake::RawServer raw(std::string(c.statusLine) + "\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnein");
    routes::SetBaseURL(raw.BaseURL());
    auto coordinates = routes::geocode("Musterstadt");
    routes::SetBaseURL("");
    ASSERT_FALSE(coordinates.has_value()) << c.statusLine;
    EXPECT_EQ(coordinates.error().message(), c.want);
  }
}

TEST_F(RoutingClient, RedirectIsFollowed) {
  place("Musterstadt", north(0.2));
  fake::RawServer moved("HTTP/1.1 302 Found\r\nLocation: " + fake.BaseURL() +
                        "/geocode/search?text=Musterstadt\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved");
  routes::SetBaseURL(moved.BaseURL());
  auto c = routes::geocode("Musterstadt");
  ASSERT_TRUE(c.has_value()) << c.error().message();
  EXPECT_EQ(c->String(), north(0.2).String());
  // The redirecting server was contacted once, and the match came from the fake server it pointed
  // to.
  EXPECT_EQ(moved.Connections(), 1);
}

TEST(RoutingBaseURL, DefaultsToTheSetting) {
  routes::SetBaseURL("");
  // An empty setting yields the default base URL.
  EXPECT_EQ(routes::BaseURL(), "https://api.openrouteservice.org");
}

}  // namespace
