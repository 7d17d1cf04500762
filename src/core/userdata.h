/*
 * Declares the claimant profile. Thin text wrappers for IBAN, e-mail, birth date and tax number
 * each check their own format. The UserData record carries formatting helpers and per-activity
 * checks, and those checks produce the availability entries.
 */
#pragma once
// The claimant's profile and its checks.
#include <string>
#include <vector>

#include "core/error.h"

namespace core {

struct ibanNumber {
  std::string text;
  std::string String() const;  // blanks removed, groups of four each followed by a blank
  Status validate() const;
};

struct emailAddress {
  std::string text;
  std::string String() const { return text; }
  Status validate() const;
};

struct birthDate {
  std::string text;
  std::string String() const { return text; }
};

struct taxNumber {
  std::string text;
  Status validate() const;
};

// ISO 13616 check of an IBAN without blanks.
Status ValidateIBAN(const std::string& iban);

// One entry per accounting kind: an empty Reason means the kind is available, and Short is the
// label availabilityShort gives that reason.
struct accountingAvailability {
  std::string Name;
  std::string Reason;
  std::string Short;
};

struct UserData {
  std::string FirstName;
  std::string LastName;
  birthDate BirthDate;
  ibanNumber IBAN;
  // When set, AccountHolder must be non-blank and replaces the full name as account holder.
  bool UseCustomAccountHolder = false;
  std::string AccountHolder;
  std::string TaxNumber;
  // When set, a tax number must be present for the base check to pass.
  bool VAT = false;
  std::string HomeAddress;
  std::string HomeCity;
  std::string HomeZip;
  emailAddress EMail;
  std::string SchoolName;
  std::string SchoolCity;
  std::string SchoolZip;
  std::string ValidationSecret;
  std::string ValidationEMail;

  std::string FullName() const;
  std::string AccountHolderName() const;
  std::string FullAddress() const;
  std::string FullSchool() const;
  std::string DateAndPlace() const;

  std::string validationError() const;
  bool Valid() const;
  bool validSchool() const;
  std::string speakerValidationError() const;
  std::string translatorValidationError() const;
  std::string coachingValidationError() const;
  bool validSpeaker() const;
  bool validTranslator() const;
  bool validCoaching() const;
  std::vector<accountingAvailability> availability() const;
  bool anyAccountingAvailable() const;
};

// Short label of an availability reason ("Name fehlt", ...).
std::string availabilityShort(const std::string& reason);

}  // namespace core
