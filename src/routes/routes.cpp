/*
 * Turns free-text addresses into coordinates and a driving route by building request URLs against
 * a base address, fetching them through the shared HTTP helper and decoding the JSON features of
 * each answer. GetRoute resolves start and destination through GetCoordinates, which may send a
 * second geocoding request with the region's name appended when the first match lies outside the
 * region, and then asks for directions between the two points. The only shared state is the
 * base-address override, guarded by a mutex.
 */
#include "routes/routes.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "core/json_read.h"
#include "core/registries.h"
#include "http/http.h"

namespace routes {

// Compared with Is: GetCoordinates stops at once, without the retry, when a geocoding failure
// carries it.
const core::Error ErrRoutingUnreachable = core::Error::Sentinel("routing service unreachable");

namespace {

using nlohmann::json;

constexpr long kTimeoutMs = 5000;
// Matches up to this many km from the focus point are accepted without a second request; see
// withinRegion.
constexpr double kRegionKm = 300;
// Mean earth radius used by the haversine formula in distanceKM.
constexpr double kEarthRadiusKm = 6371;

// Guards baseOverride; an empty override means the configured base address.
std::mutex baseMutex;
std::string baseOverride;

// Locale-independent: the UI may run under a locale with a decimal comma. Room for every digit
// of the largest double, so an absurd coordinate is sent as it is rather than as zero.
std::string fixed6(double x) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
  // A failed conversion sends zero.
  if (res.ec != std::errc()) return "0.000000";
  return std::string(buf, res.ptr);
}

// from_chars rejects a leading plus, so it is dropped first; text that does not parse leaves 0,
// e.g. "abc" gives 0.0.
double parseDecimal(std::string_view text) {
  double x = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::from_chars(text.data(), text.data() + text.size(), x);
  return x;
}

// A feature without geometry or coordinates succeeds and leaves c at its defaults; a null
// coordinate keeps 0, and a non-numeric one fails the feature.
core::Status readGeocodeFeature(const json& f, Coordinates& c) {
  auto geometry = core::ReadMember(f, "geometry", false);
  if (!geometry) return geometry.error();
  if (!*geometry) return std::nullopt;
  std::string type;
  if (auto err = core::ReadString(**geometry, "type", type)) return err;
  auto coords = core::ReadMember(**geometry, "coordinates", true);
  if (!coords) return coords.error();
  if (!*coords) return std::nullopt;
  // Only the first two elements count; further ones (an elevation, say) are skipped unread.
  for (std::size_t i = 0; i < 2 && i < (*coords)->size(); ++i) {
    const auto& x = (**coords)[i];
    if (!x.is_null() && !x.is_number()) return core::Error("coordinate is not a number");
    if (x.is_number()) c.v[i] = x.get<double>();
  }
  return std::nullopt;
}

// A feature without properties or summary succeeds with a zero route; otherwise distance and
// duration are read from the summary.
core::Status readDirectionsFeature(const json& f, Route& r) {
  auto props = core::ReadMember(f, "properties", false);
  if (!props) return props.error();
  if (!*props) return std::nullopt;
  auto summary = core::ReadMember(**props, "summary", false);
  if (!summary) return summary.error();
  if (!*summary) return std::nullopt;
  if (auto err = core::ReadNumber(**summary, "distance", r.Distance)) return err;
  return core::ReadNumber(**summary, "duration", r.Duration);
}

// The coordinates of each feature of a geocoding answer.
core::Result<std::vector<Coordinates>> decodeGeocode(const std::string& body) {
  auto j = core::ParseJSONObject(body);
  if (!j) return std::unexpected(j.error());
  return core::ReadEach<Coordinates>(*j, "features", true, "feature", readGeocodeFeature);
}

// The route summary of each feature of a directions answer.
core::Result<std::vector<Route>> decodeDirections(const std::string& body) {
  auto j = core::ParseJSONObject(body);
  if (!j) return std::unexpected(j.error());
  return core::ReadEach<Route>(*j, "features", true, "feature", readDirectionsFeature);
}

// The service's best match comes first.
template <class T, class Decode>
core::Result<T> bestMatch(const std::string& url, const char* what, const core::Error* unreachable, Decode decode) {
  // Only the URL and the module's time limit are set; the unreachable error, when given, goes
  // along to http::Fetch.
  http::Request request;
  request.url = url;
  request.timeoutMs = kTimeoutMs;
  auto list = http::Fetch<T>(request, what, decode, unreachable);
  if (!list) return std::unexpected(list.error());
  return list->front();
}

}  // namespace

// Longitude first, e.g. {7.1, 50.7} gives "7.100000,50.700000".
std::string Coordinates::String() const { return fixed6(Lon()) + "," + fixed6(Lat()); }

void SetBaseURL(std::string url) {
  std::lock_guard lock(baseMutex);
  baseOverride = std::move(url);
}

std::string BaseURL() {
  std::lock_guard lock(baseMutex);
  // An empty override falls back to the setting, so SetBaseURL("") restores it.
  return baseOverride.empty() ? std::string(config::kRoutingBaseURL) : baseOverride;
}

core::Result<Coordinates> geocode(const std::string& query) {
  // Only the user's text is escaped; API key and focus coordinates are inserted as configured.
  std::string url = BaseURL() + "/geocode/search?api_key=" + core::registries().RoutingAPIKey +
                    "&text=" + http::QueryEscape(query) + "&focus.point.lon=" + std::string(config::kRoutingFocusLon) +
                    "&focus.point.lat=" + std::string(config::kRoutingFocusLat);
  // Only a geocoding request without an answer marks the service as unreachable.
  return bestMatch<Coordinates>(url, "coordinates", &ErrRoutingUnreachable, decodeGeocode);
}

// The focus point is parsed again on every call. Example: two points one degree of latitude apart
// on one meridian give 6371 × π/180 ≈ 111.2 km.
double distanceKM(const Coordinates& c) {
  constexpr double rad = M_PI / 180;
  double phi0 = parseDecimal(config::kRoutingFocusLat) * rad;
  double lambda0 = parseDecimal(config::kRoutingFocusLon) * rad;
  double phi = c.Lat() * rad;
  double lambda = c.Lon() * rad;
  double s1 = std::sin((phi0 - phi) / 2);
  double s2 = std::sin((lambda0 - lambda) / 2);
  double a = s1 * s1 + std::cos(phi) * std::cos(phi0) * s2 * s2;
  return 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)) * kEarthRadiusKm;
}

bool withinRegion(double km) { return km <= kRegionKm; }

// Choice: if the first request failed, the second result, or the first error when both failed; if
// only the second failed, the far first match; otherwise the second when it is inside the region
// or nearer, e.g. first at 450 km and second at 320 km gives the second.
core::Result<Coordinates> GetCoordinates(const std::string& address) {
  auto first = geocode(address);
  double d1 = 0;
  if (first) {
    d1 = distanceKM(*first);
    if (withinRegion(d1)) return first;
  } else if (first.error().Is(ErrRoutingUnreachable)) {
    return first;
  }
  auto second = geocode(address + ", " + std::string(config::kRoutingRegionName));
  if (!first) return second ? second : first;
  if (!second) return first;
  double d2 = distanceKM(*second);
  if (withinRegion(d2) || d2 < d1) return second;
  return first;
}

core::Result<Route> GetRoute(const std::string& start, const std::string& destination) {
  // The address texts are the user's: a "%w" in them stays literal.
  auto coordinatesFailed = [](const std::string& address, const core::Error& cause) {
    return core::Fail(core::Error::WithCause("failed to get coordinates for " + address + ": " + cause.message(), cause));
  };
  auto from = GetCoordinates(start);
  if (!from) return coordinatesFailed(start, from.error());
  auto to = GetCoordinates(destination);
  if (!to) return coordinatesFailed(destination, to.error());
  // Directions are requested only after both addresses resolved, with both points in
  // Coordinates::String form.
  std::string url = BaseURL() + "/v2/directions/driving-car?api_key=" + core::registries().RoutingAPIKey +
                    "&start=" + from->String() + "&end=" + to->String();
  return bestMatch<Route>(url, "directions", nullptr, decodeDirections);
}

}  // namespace routes
