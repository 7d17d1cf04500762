/*
 * Keeps the user profile in a QSettings store, created lazily in native format under names derived
 * from the application identifier, or replaced through SetPreferencesStore. setUserPreferences
 * writes each profile field under a fixed key and syncs, GetUserPreferences reads the same keys
 * back with most texts trimmed, and ClearUserPreferences overwrites every key in kPreferenceKeys
 * with false or an empty text.
 */
#include "screens/user/preferences.h"

#include <algorithm>

#include "config/settings.h"
#include "core/numeric.h"

namespace screens {

namespace {

std::unique_ptr<QSettings>& storeSlot() {
  static std::unique_ptr<QSettings> store;
  return store;
}

// The string_view need not be null-terminated, so the length is passed explicitly.
QString key(std::string_view k) { return QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size())); }

void setText(QSettings& s, std::string_view k, const std::string& v) { s.setValue(key(k), QString::fromStdString(v)); }
void setBool(QSettings& s, std::string_view k, bool v) { s.setValue(key(k), v); }
// A missing key reads as empty text here and as false in yes.
std::string text(QSettings& s, std::string_view k) { return s.value(key(k), QString()).toString().toStdString(); }
bool yes(QSettings& s, std::string_view k) { return s.value(key(k), false).toBool(); }

}  // namespace

// Splits at the last dot: "a.b.c" gives organisation "a.b", application "c" and domain "b.a".
// Without a dot all three are the whole identifier.
AppIdentity appIdentity(std::string_view identifier) {
  QString id = QString::fromUtf8(identifier.data(), static_cast<qsizetype>(identifier.size()));
  AppIdentity out;
  qsizetype dot = id.lastIndexOf('.');
  if (dot < 0) {
    out.organisation = id;
    out.domain = id;
    out.application = id;
    return out;
  }
  out.organisation = id.left(dot);
  out.application = id.mid(dot + 1);
  QStringList parts = out.organisation.split('.');
  std::reverse(parts.begin(), parts.end());
  out.domain = parts.join('.');
  return out;
}

QSettings& preferencesStore() {
  auto& slot = storeSlot();
  // Created on first use; after SetPreferencesStore with null, the default store is created again
  // on the next call.
  if (!slot) {
    AppIdentity id = appIdentity(config::kAppID);
    slot = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, id.organisation,
                                       id.application);
  }
  return *slot;
}

// Replaces the store for all later calls; the previous one is destroyed.
void SetPreferencesStore(std::unique_ptr<QSettings> store) { storeSlot() = std::move(store); }

void setUserPreferences(const core::UserData& u) {
  QSettings& s = preferencesStore();
  setText(s, "firstName", core::TrimSpace(u.FirstName));
  setText(s, "lastName", core::TrimSpace(u.LastName));
  // The IBAN is stored as IBAN.String() and read back untrimmed into IBAN.text.
  setText(s, "iban", u.IBAN.String());
  setBool(s, "useCustomAccountHolder", u.UseCustomAccountHolder);
  setText(s, "accountHolder", core::TrimSpace(u.AccountHolder));
  setText(s, "taxNumber", core::TrimSpace(u.TaxNumber));
  setBool(s, "taxVAT", u.VAT);
  setText(s, "birthDate", core::TrimSpace(u.BirthDate.text));
  setText(s, "homeAddress", core::TrimSpace(u.HomeAddress));
  setText(s, "homeCity", core::TrimSpace(u.HomeCity));
  setText(s, "homeZip", core::TrimSpace(u.HomeZip));
  setText(s, "emailAddress", core::TrimSpace(u.EMail.text));
  setText(s, "schoolName", core::TrimSpace(u.SchoolName));
  setText(s, "schoolCity", core::TrimSpace(u.SchoolCity));
  setText(s, "schoolZip", core::TrimSpace(u.SchoolZip));
  // sync writes the values to permanent storage now instead of at a later moment chosen by Qt.
  s.sync();
}

core::UserData GetUserPreferences() {
  QSettings& s = preferencesStore();
  core::UserData u;
  u.FirstName = core::TrimSpace(text(s, "firstName"));
  u.LastName = core::TrimSpace(text(s, "lastName"));
  u.IBAN.text = text(s, "iban");
  u.UseCustomAccountHolder = yes(s, "useCustomAccountHolder");
  u.AccountHolder = core::TrimSpace(text(s, "accountHolder"));
  u.TaxNumber = core::TrimSpace(text(s, "taxNumber"));
  u.VAT = yes(s, "taxVAT");
  u.BirthDate.text = core::TrimSpace(text(s, "birthDate"));
  u.HomeAddress = core::TrimSpace(text(s, "homeAddress"));
  u.HomeCity = core::TrimSpace(text(s, "homeCity"));
  u.HomeZip = core::TrimSpace(text(s, "homeZip"));
  u.EMail.text = core::TrimSpace(text(s, "emailAddress"));
  u.SchoolName = core::TrimSpace(text(s, "schoolName"));
  u.SchoolCity = core::TrimSpace(text(s, "schoolCity"));
  u.SchoolZip = core::TrimSpace(text(s, "schoolZip"));
  return u;
}

void ClearUserPreferences() {
  QSettings& s = preferencesStore();
  for (std::string_view k : kPreferenceKeys) {
    // The two flags are written as false and every other key as an empty text; the keys stay in
    // the store.
    if (k == "useCustomAccountHolder" || k == "taxVAT") {
      setBool(s, k, false);
    } else {
      setText(s, k, "");
    }
  }
  s.sync();
}

}  // namespace screens
