#pragma once
// The stored profile: the one piece of data kept between runs, in the preferences store of
// this application (QSettings, keyed by the application identifier).
#include <QSettings>
#include <QString>
#include <memory>
#include <string_view>

#include "core/userdata.h"

namespace screens {

// Organisation, domain and application name derived from a reverse-domain identifier
// ("example.orbek.abrechnungen" gives "example.orbek", "orbek.example", "abrechnungen").
struct AppIdentity {
  QString organisation;
  QString domain;
  QString application;
};
AppIdentity appIdentity(std::string_view identifier);

// The store every profile operation uses. By default the user's store of this application;
// tests hand in their own (for example an INI file in a temporary folder). nullptr restores
// the default.
QSettings& preferencesStore();
void SetPreferencesStore(std::unique_ptr<QSettings> store);

// Keys in the order every operation visits them; the last two are only ever cleared.
inline constexpr std::string_view kPreferenceKeys[] = {
    "firstName",   "lastName",     "iban",      "useCustomAccountHolder", "accountHolder",
    "taxNumber",   "taxVAT",       "birthDate", "homeAddress",            "homeCity",
    "homeZip",     "emailAddress", "schoolName", "schoolCity",            "schoolZip",
    "validationSecret", "validationEMail"};

void setUserPreferences(const core::UserData& user);
core::UserData GetUserPreferences();
// Empties every key; none is removed.
void ClearUserPreferences();

}  // namespace screens
