#pragma once
// Driving distance and time between two free-text addresses, through the geocoding and
// directions API of openrouteservice. Synchronous; call it from a background task.
#include <array>
#include <string>

#include "core/error.h"

namespace routes {

// GeoJSON order: element 0 longitude, element 1 latitude, in degrees.
struct Coordinates {
  std::array<double, 2> v{0, 0};

  double Lon() const { return v[0]; }
  double Lat() const { return v[1]; }
  // "%f,%f" over longitude and latitude, always with a decimal point.
  std::string String() const;
};

// One way.
struct Route {
  double Distance = 0;  // metres
  double Duration = 0;  // seconds
};

// A geocoding request that got no answer at all (no connection, time-out, TLS refused).
extern const core::Error ErrRoutingUnreachable;

// Geocodes both addresses, then asks for one car route between them (one to five requests).
core::Result<Route> GetRoute(const std::string& start, const std::string& destination);

// Geocodes an address, retrying once with the region's name when the match lies far away.
core::Result<Coordinates> GetCoordinates(const std::string& address);

// Base address of the service ("https://host", no trailing slash). Empty restores the setting;
// tests point the client at a local server with it.
void SetBaseURL(std::string url);
std::string BaseURL();

// --- internal steps, exposed for tests ---

// Coordinates of the first match of one geocoding request.
core::Result<Coordinates> geocode(const std::string& query);
// Great-circle distance in km from the focus point.
double distanceKM(const Coordinates& c);
// A match counts as inside the region up to 300 km from the focus point, the bound included.
bool withinRegion(double km);

}  // namespace routes
