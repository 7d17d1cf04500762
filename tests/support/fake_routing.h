#pragma once
// Fake openrouteservice on 127.0.0.1: geocoding answers with "features" holding
// "geometry.coordinates", directions with "properties.summary.distance/duration", both shaped
// like the real service's answers. Point the client at it with routes::SetBaseURL(fake.BaseURL()).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_server.h"

namespace fake {

inline constexpr const char* kGeocodePath = "/geocode/search";
inline constexpr const char* kDirectionsPath = "/v2/directions/driving-car";

class FakeRouting {
 public:
  FakeRouting();

  std::string BaseURL() const { return server_.BaseURL(); }
  FakeHttpServer& Server() { return server_; }

  // The match the geocoding gives for exactly this "text" (unknown texts: no feature).
  void SetPlace(const std::string& text, double lon, double lat);
  // A fixed answer for geocoding requests with this "text" (hostile answers).
  void SetGeocodeResponse(const std::string& text, FakeResponse response);
  // A fixed answer for every geocoding request; nothing = normal.
  void SetGeocodeResponse(std::optional<FakeResponse> response);
  // The route the directions request answers with.
  void SetRoute(double distanceMetres, double durationSeconds);
  void SetDirectionsResponse(std::optional<FakeResponse> response);
  // A route of its own for requests that start at this geocoded place (lon, lat as SetPlace
  // gave them); other starts get the route of SetRoute.
  void SetRouteFrom(double lon, double lat, double distanceMetres, double durationSeconds);

  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  std::vector<RecordedRequest> GeocodeRequests() const;
  std::vector<RecordedRequest> DirectionsRequests() const;
  void ClearRequests() { server_.ClearRequests(); }

 private:
  FakeResponse geocode(const RecordedRequest& r);
  FakeResponse directions(const RecordedRequest& r);

  mutable std::mutex mutex_;
  std::map<std::string, std::pair<double, double>> places_;
  std::map<std::string, FakeResponse> geocodeByText_;
  std::optional<FakeResponse> geocodeResponse_;
  double distance_ = 12345;
  double duration_ = 1234;
  std::optional<FakeResponse> directionsResponse_;
  std::map<std::string, std::pair<double, double>> routeFrom_;  // "lon,lat" -> distance, duration
  FakeHttpServer server_;  // last: stops before the data above goes away
};

}  // namespace fake
