#pragma once
// Every value the application treats as a setting, in one place. Names, hosts and addresses
// are fictional (.example domains) except the routing service.
#include <string_view>

namespace config {

struct ContactSetting {
  std::string_view name;
  std::string_view email;
};

// --- Application ---
inline constexpr std::string_view kAppID = "example.orbek.abrechnungen";
inline constexpr std::string_view kAppName = "Fehlerfreie Abrechnungen im ORBEK";
inline constexpr std::string_view kAppVersion = "0.7.9";
inline constexpr int kAppBuild = 50;

// --- Maker, imprint, download portal ---
inline constexpr std::string_view kDownloadHost = "downloads.orbek-institut.example";
inline constexpr std::string_view kMakerAddress =
    "Orbek-Institut für Schulqualität\nund Lehrkräftebildung\nMusterallee 12\n12345 Musterstadt";
inline constexpr std::string_view kDirectorName = "Dr. Erika Beispiel";
inline constexpr ContactSetting kProgramContact{"Max Mustermann", "abrechnung-app@orbek-institut.example"};

// --- Institute (recipient of every claim) ---
inline constexpr std::string_view kInstituteAddress =
    "Orbek-Institut für Schulqualität\nund Lehrkräftebildung\nMusterallee 12\n12345 Musterstadt";
inline constexpr std::string_view kInstituteMailDomain = "orbek-institut.example";
// The institute as buyer of every e-invoice.
inline constexpr std::string_view kInstituteFullName = "Orbek-Institut für Schulqualität und Lehrkräftebildung";
inline constexpr std::string_view kInstituteCity = "Musterstadt";
inline constexpr std::string_view kInstituteZip = "12345";
inline constexpr std::string_view kInstituteInvoiceEmail = "rechnungseingang@orbek-institut.example";
inline constexpr std::string_view kPlaceholderEmail = "keine-angabe@orbek-institut.example";

// --- Contacts ---
inline constexpr ContactSetting kDefaultContact{"Abrechnungsstelle", "abrechnung@orbek-institut.example"};
inline constexpr ContactSetting kBuiltinCoachingContact{"Clara Coach", "clara.coach@orbek-institut.example"};
inline constexpr ContactSetting kBuiltinInterpreterContact{"Daniel Dolmetsch", "daniel.dolmetsch@orbek-institut.example"};

// --- Routing service (openrouteservice) ---
inline constexpr std::string_view kRoutingBaseURL = "https://api.openrouteservice.org";
// Focus point of the geocoding: a position inside the region the institute serves (Hannover),
// decimal texts sent unchanged in the query.
inline constexpr std::string_view kRoutingFocusLon = "9.73201";
inline constexpr std::string_view kRoutingFocusLat = "52.37589";
// Name of that region, appended to an address for the regional retry of the geocoding.
inline constexpr std::string_view kRoutingRegionName = "Wendmark";

// --- School database and course-booking service ---
inline constexpr std::string_view kSchoolDatabaseHost = "schulen.orbek-land.example";
inline constexpr std::string_view kCourseBookingHost = "kurvato.orbek-institut.example";
inline constexpr std::string_view kSchoolDatabaseCookie = "q3v8k2m9x4b7n1p6r5t0w8y2za";  // S_DBSID, 26 characters

}  // namespace config
