#pragma once
// The values a content template reads: a name-to-value table whose names are the ones the
// placeholders use ("User.FullName", "Event.DateFormat", "KmMarker", "Rides", ...). A dotted name
// becomes a nested object, so "{{User.FullName}}" and "{{#User.VAT}}" find their values.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <kainjow/mustache.hpp>

#include "core/numeric.h"
#include "core/userdata.h"

namespace odt {

class Record {
 public:
  // A text prints as it is. An empty text also counts as "no" in a conditional part, so
  // "{{#Event.Contact}}…{{/Event.Contact}}" stays closed for a missing contact.
  void Set(const std::string& name, std::string text);
  void Set(const std::string& name, const char* text) { Set(name, std::string(text)); }
  // Yes/no: prints nothing, opens or closes a conditional part.
  void Set(const std::string& name, bool flag);
  // Whole numbers print in decimal.
  void Set(const std::string& name, int whole) { Set(name, static_cast<std::int64_t>(whole)); }
  void Set(const std::string& name, std::int64_t whole);
  // An amount, distance or duration prints as its String(): "12,50 €". The name with
  // "AboveZero" appended answers yes when its value is greater than 0.
  void Set(const std::string& name, const core::Numeric& value);
  // A list of texts: "{{#Lines}}{{.}}{{/Lines}}".
  void Set(const std::string& name, std::vector<std::string> lines);
  // A list of records: "{{#Rides}}{{Label}}{{/Rides}}".
  // Every list also answers "Has" + its last name part ("Event.HasAttachments") with yes when it
  // has elements, for a part printed once before the list.
  void Set(const std::string& name, std::vector<Record> items);

  bool Has(const std::string& name) const { return values_.count(name) > 0; }

  // The engine's view of the table.
  kainjow::mustache::data ToData() const;

 private:
  struct Amount {
    std::string text;
    double value = 0;
  };
  using Value = std::variant<std::string, bool, Amount, std::vector<std::string>, std::vector<Record>>;
  std::map<std::string, Value> values_;
};

// The profile texts every content template prints, under "User.": FullName, AccountHolderName,
// FullAddress, FullSchool, DateAndPlace, BirthDate (as entered), IBAN (groups of four), TaxNumber,
// and the yes/no VAT.
void SetUser(Record& record, const core::UserData& user);

}  // namespace odt
