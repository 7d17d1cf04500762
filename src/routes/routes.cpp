#include "routes/routes.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "core/json_read.h"
#include "core/registries.h"
#include "routes/http.h"

namespace routes {

const core::Error ErrRoutingUnreachable = core::Error::Sentinel("routing service unreachable");

namespace {

using nlohmann::json;

constexpr long kTimeoutMs = 5000;
constexpr double kRegionKm = 300;
constexpr double kEarthRadiusKm = 6371;

std::mutex baseMutex;
std::string baseOverride;

// Locale-independent: the UI may run under a locale with a decimal comma. Room for every digit
// of the largest double, so an absurd coordinate is sent as it is rather than as zero.
std::string fixed6(double x) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
  if (res.ec != std::errc()) return "0.000000";
  return std::string(buf, res.ptr);
}

double parseDecimal(std::string_view text) {
  double x = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::from_chars(text.data(), text.data() + text.size(), x);
  return x;
}

// Decodes a geocoding answer into the coordinates of each feature.
core::Result<std::vector<Coordinates>> decodeGeocode(const std::string& body) {
  auto j = core::ParseJSONObject(body);
  if (!j) return std::unexpected(j.error());
  std::vector<Coordinates> out;
  if (j->is_null()) return out;
  auto features = core::ReadMember(*j, "features", true);
  if (!features) return std::unexpected(features.error());
  if (!*features) return out;
  for (const auto& f : **features) {
    Coordinates c;
    if (!f.is_null()) {
      if (!f.is_object()) return core::Fail("feature is not an object");
      auto geometry = core::ReadMember(f, "geometry", false);
      if (!geometry) return std::unexpected(geometry.error());
      if (*geometry) {
        std::string type;
        if (auto err = core::ReadString(**geometry, "type", type)) return core::Fail(*err);
        auto coords = core::ReadMember(**geometry, "coordinates", true);
        if (!coords) return std::unexpected(coords.error());
        if (*coords) {
          // Only the first two elements count; further ones (an elevation, say) are skipped unread.
          for (std::size_t i = 0; i < 2 && i < (*coords)->size(); ++i) {
            const auto& x = (**coords)[i];
            if (!x.is_null() && !x.is_number()) return core::Fail("coordinate is not a number");
            if (x.is_number()) c.v[i] = x.get<double>();
          }
        }
      }
    }
    out.push_back(c);
  }
  return out;
}

core::Result<std::vector<Route>> decodeDirections(const std::string& body) {
  auto j = core::ParseJSONObject(body);
  if (!j) return std::unexpected(j.error());
  std::vector<Route> out;
  if (j->is_null()) return out;
  auto features = core::ReadMember(*j, "features", true);
  if (!features) return std::unexpected(features.error());
  if (!*features) return out;
  for (const auto& f : **features) {
    Route r;
    if (!f.is_null()) {
      if (!f.is_object()) return core::Fail("feature is not an object");
      auto props = core::ReadMember(f, "properties", false);
      if (!props) return std::unexpected(props.error());
      if (*props) {
        auto summary = core::ReadMember(**props, "summary", false);
        if (!summary) return std::unexpected(summary.error());
        if (*summary) {
          if (auto err = core::ReadNumber(**summary, "distance", r.Distance)) return core::Fail(*err);
          if (auto err = core::ReadNumber(**summary, "duration", r.Duration)) return core::Fail(*err);
        }
      }
    }
    out.push_back(r);
  }
  return out;
}

// One request with the error texts both steps share; what names the step ("coordinates",
// "directions"). A geocoding request without any answer also carries ErrRoutingUnreachable.
template <class T, class Decode>
core::Result<T> request(const std::string& url, const char* what, bool markUnreachable, Decode decode) {
  HttpRequest req;
  req.url = url;
  req.timeoutMs = kTimeoutMs;
  auto response = HttpGet(req);
  if (!response) {
    const auto& f = response.error();
    switch (f.stage) {
      case HttpStage::Create:
        return core::Fail(core::Error::Wrap(core::Sprintf("failed to create api request for %s: %%w", what), f.error));
      case HttpStage::Perform: {
        std::string prefix = core::Sprintf("failed to perform api request for %s: %%w", what);
        if (!markUnreachable) return core::Fail(core::Error::Wrap(prefix, f.error));
        // "…: routing service unreachable: <cause>", testable for the sentinel.
        auto inner = core::Error::Wrap("%w: " + f.error.message(), ErrRoutingUnreachable);
        return core::Fail(core::Error::Wrap(prefix, inner));
      }
      case HttpStage::Read:
        return core::Fail(core::Error::Wrap("failed to read api response: %w", f.error));
    }
  }
  if (response->status != 200)
    return core::Fail(core::Sprintf("api request failed: %s", response->statusLine.c_str()));
  auto decoded = decode(response->body);
  if (!decoded) return core::Fail(core::Error::Wrap("failed to parse api response: %w", decoded.error()));
  if (decoded->empty()) return core::Fail("empty api response");
  return decoded->front();
}

}  // namespace

std::string Coordinates::String() const { return fixed6(Lon()) + "," + fixed6(Lat()); }

void SetBaseURL(std::string url) {
  std::lock_guard lock(baseMutex);
  baseOverride = std::move(url);
}

std::string BaseURL() {
  std::lock_guard lock(baseMutex);
  return baseOverride.empty() ? std::string(config::kRoutingBaseURL) : baseOverride;
}

core::Result<Coordinates> geocode(const std::string& query) {
  std::string url = BaseURL() + "/geocode/search?api_key=" + core::registries().RoutingAPIKey +
                    "&text=" + QueryEscape(query) + "&focus.point.lon=" + std::string(config::kRoutingFocusLon) +
                    "&focus.point.lat=" + std::string(config::kRoutingFocusLat);
  return request<Coordinates>(url, "coordinates", true, decodeGeocode);
}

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
  std::string url = BaseURL() + "/v2/directions/driving-car?api_key=" + core::registries().RoutingAPIKey +
                    "&start=" + from->String() + "&end=" + to->String();
  return request<Route>(url, "directions", false, decodeDirections);
}

}  // namespace routes
