/*
 * Checks and formats a claimant's profile. The field wrappers normalize their text before checking
 * it. validationError runs the base checks in a fixed order and returns the first failing German
 * message, or an empty string when all pass. The translator, coaching and speaker checks extend
 * that base. availability turns their messages into one entry per accounting kind, each with a
 * short label found by matching the message text against the same constants.
 */
#include "core/userdata.h"

#include <ctime>

#include "core/clock.h"
#include "core/numeric.h"

namespace core {

namespace {

// These texts double as keys for availabilityShort, which compares by content, so editing one
// changes both the check's message and its lookup.
const char* const kMsgName = "Bitte geben Sie Ihren Vor- und Nachnamen an.";
const char* const kMsgIBANMissing = "Bitte geben Sie Ihre IBAN an.";
const char* const kMsgIBANInvalid = "Die IBAN ist ungültig. Bitte prüfen Sie Ihre Eingabe.";
const char* const kMsgAccountHolder = "Bitte geben Sie den abweichenden Kontoinhaber an.";
const char* const kMsgHome = "Bitte geben Sie Ihren Wohnort vollständig an (Straße, PLZ und Ort).";
const char* const kMsgEMailMissing = "Bitte geben Sie Ihre E-Mail-Adresse an.";
const char* const kMsgEMailInvalid = "Die E-Mail-Adresse ist ungültig. Bitte prüfen Sie Ihre Eingabe.";
const char* const kMsgTaxMissing =
    "Bei aktivierter Umsatzsteuerpflicht muss eine Steuernummer oder USt-IdNr. hinterlegt sein.";
const char* const kMsgTaxInvalid = "Bitte hinterlegen Sie eine gültige Steuernummer oder USt-IdNr.";
const char* const kMsgBirthDate = "Bitte hinterlegen Sie ein gültiges Geburtsdatum.";
const char* const kMsgSchool = "Bitte hinterlegen Sie Ihre Dienststelle (Schule, PLZ und Ort).";

std::string withoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool allDigits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Example: "AB12 345678" becomes "AB12 3456 78 ", where the short last group is also followed by a
// blank; empty text gives an empty string.
std::string ibanNumber::String() const {
  std::string s = withoutBlanks(text);
  std::string out;
  for (std::size_t i = 0; i < s.size(); i += 4) {
    out += s.substr(i, 4);
    out += ' ';
  }
  return out;
}

Status ibanNumber::validate() const { return ValidateIBAN(withoutBlanks(text)); }

// ^[\w\-\.]+@([\w-]+\.)+[\w-]{2,}$ with \w = [A-Za-z0-9_]
Status emailAddress::validate() const {
  const Error invalid("invalid email format");
  auto at = text.find('@');
  if (at == std::string::npos || at == 0) return invalid;
  for (std::size_t i = 0; i < at; ++i)
    if (!isWordChar(text[i]) && text[i] != '-' && text[i] != '.') return invalid;
  std::string domain = text.substr(at + 1);
  std::vector<std::string> labels;
  std::size_t start = 0;
  while (true) {
    auto dot = domain.find('.', start);
    // A trailing dot, as in "a@b.", leaves an empty last label, which fails.
    labels.push_back(domain.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (labels.size() < 2 || labels.back().size() < 2) return invalid;
  for (const auto& l : labels) {
    if (l.empty()) return invalid;
    for (char c : l)
      if (!isWordChar(c) && c != '-') return invalid;
  }
  return std::nullopt;
}

// After removing blanks, '/' and '-' and upper-casing, three forms pass: empty (absence is judged
// by the callers), "DE" with nine digits, and 10 to 13 digits. "12/345/67890" becomes ten digits
// and passes; "de 123456789" becomes "DE123456789" and passes.
Status taxNumber::validate() const {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '/' && c != '-') s += c;
  s = ToUpperUTF8(s);
  if (s.empty()) return std::nullopt;
  if (s.size() == 11 && s.compare(0, 2, "DE") == 0 && allDigits(s.substr(2))) return std::nullopt;
  if (allDigits(s)) {
    if (s.size() >= 10 && s.size() <= 13) return std::nullopt;
    return Error("invalid tax number length");
  }
  return Error("invalid tax number format");
}

std::string UserData::FullName() const { return FirstName + " " + LastName; }

// The custom holder is used only when the flag is set and the name is not blank after trimming.
std::string UserData::AccountHolderName() const {
  if (UseCustomAccountHolder) {
    std::string holder = TrimSpace(AccountHolder);
    if (!holder.empty()) return holder;
  }
  return FullName();
}

std::string UserData::FullAddress() const { return HomeAddress + ", " + HomeZip + " " + HomeCity; }
std::string UserData::FullSchool() const { return SchoolName + ", " + SchoolZip + " " + SchoolCity; }

// tm_mon counts from 0 and tm_year from 1900, so a tm_mon of 2 prints as month 03.
std::string UserData::DateAndPlace() const {
  std::time_t t = Clock::to_time_t(Now());
  std::tm tm{};
  localtime_r(&t, &tm);
  return Sprintf("%s, %02d.%02d.%04d", HomeCity.c_str(), tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
}

// The order decides which message shows when several fields are wrong; a set Status from validate
// means the value failed. The tax format check runs even without VAT, so a filled-in number must
// be well-formed.
std::string UserData::validationError() const {
  if (TrimSpace(FirstName).empty() || TrimSpace(LastName).empty()) return kMsgName;
  if (TrimSpace(IBAN.text).empty()) return kMsgIBANMissing;
  if (IBAN.validate()) return kMsgIBANInvalid;
  if (UseCustomAccountHolder && TrimSpace(AccountHolder).empty()) return kMsgAccountHolder;
  if (HomeAddress.empty() || HomeCity.empty() || HomeZip.empty()) return kMsgHome;
  if (TrimSpace(EMail.text).empty()) return kMsgEMailMissing;
  if (EMail.validate()) return kMsgEMailInvalid;
  if (VAT && TrimSpace(TaxNumber).empty()) return kMsgTaxMissing;
  if (taxNumber{TaxNumber}.validate()) return kMsgTaxInvalid;
  return "";
}

bool UserData::Valid() const { return validationError().empty(); }

// A complete school is not enough: the base profile must pass as well.
bool UserData::validSchool() const {
  return !SchoolName.empty() && !SchoolCity.empty() && !SchoolZip.empty() && validationError().empty();
}

// Requires a tax number whether or not VAT is set, once the base checks pass.
std::string UserData::translatorValidationError() const {
  std::string msg = validationError();
  if (!msg.empty()) return msg;
  if (TrimSpace(TaxNumber).empty()) return kMsgTaxMissing;
  return "";
}

std::string UserData::coachingValidationError() const { return translatorValidationError(); }

std::string UserData::speakerValidationError() const {
  std::string msg = translatorValidationError();
  if (!msg.empty()) return msg;
  // Fails whenever parseGermanDate finds no date in the text.
  if (!parseGermanDate(BirthDate.text)) return kMsgBirthDate;
  return "";
}

bool UserData::validSpeaker() const { return speakerValidationError().empty(); }
bool UserData::validTranslator() const { return translatorValidationError().empty(); }
bool UserData::validCoaching() const { return coachingValidationError().empty(); }

// An empty reason stays empty, meaning available; any text not in the table gets the generic
// label.
std::string availabilityShort(const std::string& reason) {
  static const std::pair<const char*, const char*> kShort[] = {
      {kMsgName, "Name fehlt"},
      {kMsgIBANMissing, "IBAN fehlt"},
      {kMsgIBANInvalid, "IBAN ungültig"},
      {kMsgAccountHolder, "Kontoinhaber fehlt"},
      {kMsgHome, "Wohnort fehlt"},
      {kMsgEMailMissing, "E-Mail fehlt"},
      {kMsgEMailInvalid, "E-Mail ungültig"},
      {kMsgTaxMissing, "Steuernummer fehlt"},
      {kMsgTaxInvalid, "Steuernummer fehlt"},
      {kMsgBirthDate, "Geburtsdatum fehlt"},
      {kMsgSchool, "Dienststelle fehlt"},
  };
  if (reason.empty()) return "";
  for (const auto& [r, s] : kShort)
    if (reason == r) return s;
  return "Benutzerdaten unvollständig";
}

std::vector<accountingAvailability> UserData::availability() const {
  std::vector<accountingAvailability> out;
  std::string training;
  // Training also needs the school. The base message takes precedence, and only a profile passing
  // the base checks gets the school message.
  if (!validSchool()) {
    training = validationError();
    if (training.empty()) training = kMsgSchool;
  }
  out.push_back({"Weiterbildung", training, ""});
  out.push_back({"Referent", speakerValidationError(), ""});
  out.push_back({"Dolmetscher", translatorValidationError(), ""});
  out.push_back({"Coaching", coachingValidationError(), ""});
  for (auto& a : out) a.Short = availabilityShort(a.Reason);
  return out;
}

bool UserData::anyAccountingAvailable() const {
  for (const auto& a : availability())
    if (a.Reason.empty()) return true;
  return false;
}

}  // namespace core
