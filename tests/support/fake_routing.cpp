/*
 * Fakes the geocoding and directions endpoints of a routing service on a FakeHttpServer. The
 * constructor registers geocode and directions as path handlers, the setters store answers under
 * mutex_, and each handler reads that state under the same lock while it builds its JSON. Both
 * handlers prefer a fixed response when one is set. Otherwise geocode tries a per-text answer,
 * then a known place, and directions tries a per-start route, then the default route.
 */
#include "support/fake_routing.h"

#include <charconv>
#include <tuple>

namespace fake {

namespace {

// Formats with exactly six decimals, e.g. 8.5 gives "8.500000". SetRouteFrom builds its keys and
// geocode its coordinates through this, so a route key matches a start parameter only when that
// text has this exact form.
std::string number(double x) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
  return std::string(buf, res.ptr);
}

}  // namespace

FakeRouting::FakeRouting() {
  // The handlers capture this; server_ is the last member, so it stops and joins before the maps
  // these handlers read are destroyed.
  server_.Handle(kGeocodePath, [this](const RecordedRequest& r) { return geocode(r); });
  server_.Handle(kDirectionsPath, [this](const RecordedRequest& r) { return directions(r); });
}

void FakeRouting::SetPlace(const std::string& text, double lon, double lat) {
  std::lock_guard lock(mutex_);
  places_[text] = {lon, lat};
}

void FakeRouting::SetGeocodeResponse(const std::string& text, FakeResponse response) {
  std::lock_guard lock(mutex_);
  geocodeByText_[text] = std::move(response);
}

void FakeRouting::SetGeocodeResponse(std::optional<FakeResponse> response) {
  std::lock_guard lock(mutex_);
  geocodeResponse_ = std::move(response);
}

void FakeRouting::SetRoute(double distanceMetres, double durationSeconds) {
  std::lock_guard lock(mutex_);
  distance_ = distanceMetres;
  duration_ = durationSeconds;
}

void FakeRouting::SetDirectionsResponse(std::optional<FakeResponse> response) {
  std::lock_guard lock(mutex_);
  directionsResponse_ = std::move(response);
}

// Filters the shared request log by exact path, in arrival order; ClearRequests empties both
// views.
std::vector<RecordedRequest> FakeRouting::GeocodeRequests() const {
  std::vector<RecordedRequest> out;
  for (auto& r : server_.Requests())
    if (r.path == kGeocodePath) out.push_back(r);
  return out;
}

std::vector<RecordedRequest> FakeRouting::DirectionsRequests() const {
  std::vector<RecordedRequest> out;
  for (auto& r : server_.Requests())
    if (r.path == kDirectionsPath) out.push_back(r);
  return out;
}

FakeResponse FakeRouting::geocode(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  if (geocodeResponse_) return *geocodeResponse_;
  std::string text = r.Param("text");
  // A per-text answer wins over SetPlace for the same text.
  if (auto it = geocodeByText_.find(text); it != geocodeByText_.end()) return it->second;
  std::string features;
  // An unknown text yields an empty features array, not an error status.
  if (auto it = places_.find(text); it != places_.end()) {
    auto [lon, lat] = it->second;
    features = "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[" + number(lon) + "," +
               number(lat) + "]},\"properties\":{\"id\":\"node/1\",\"gid\":\"openstreetmap:venue:node/1\",\"label\":" +
               JSONString(text) + ",\"confidence\":1}}";
  }
  std::string body = "{\"geocoding\":{\"version\":\"0.2\",\"query\":{\"text\":" + JSONString(text) +
                     "}},\"type\":\"FeatureCollection\",\"features\":[" + features + "],\"bbox\":[0,0,0,0]}";
  return FakeResponse{200, body, "application/json", {}};
}

void FakeRouting::SetRouteFrom(double lon, double lat, double distanceMetres, double durationSeconds) {
  std::lock_guard lock(mutex_);
  routeFrom_[number(lon) + "," + number(lat)] = {distanceMetres, durationSeconds};
}

FakeResponse FakeRouting::directions(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  if (directionsResponse_) return *directionsResponse_;
  double distance = distance_, duration = duration_;
  // The raw start parameter is the key, e.g. "8.500000,49.000000"; any other start keeps distance_
  // and duration_, which are 12345 m and 1234 s unless SetRoute changed them.
  if (auto it = routeFrom_.find(r.Param("start")); it != routeFrom_.end()) std::tie(distance, duration) = it->second;
  std::string body =
      "{\"type\":\"FeatureCollection\",\"bbox\":[0,0,0,0],\"features\":[{\"bbox\":[0,0,0,0],\"type\":\"Feature\","
      "\"properties\":{\"segments\":[{\"distance\":" + number(distance) + ",\"duration\":" + number(duration) +
      ",\"steps\":[]}],\"summary\":{\"distance\":" + number(distance) + ",\"duration\":" + number(duration) +
      "},\"way_points\":[0,1]},\"geometry\":{\"coordinates\":[[0,0],[1,1]],\"type\":\"LineString\"}}],"
      "\"metadata\":{\"service\":\"routing\"}}";
  return FakeResponse{200, body, "application/json", {}};
}

}  // namespace fake
