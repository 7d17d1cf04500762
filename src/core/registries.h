#pragma once
// Process-wide registries filled once at start-up from the embedded tables, then only read.
#include <map>
#include <string>
#include <vector>

#include "config/embedded.h"
#include "core/error.h"

namespace core {

struct Contact {
  std::string Name;
  std::string Email;
};

struct FurtherTraining {
  std::string Name;     // course title
  std::string Number;   // course code
  std::string Contact;  // contact person's name
  std::string Email;

  // "Title (CODE)": how the course select shows and matches a course.
  std::string String() const { return Name + " (" + Number + ")"; }
};

struct Registries {
  std::string RoutingAPIKey;
  std::vector<FurtherTraining> furtherTrainingCourses;
  std::map<std::string, Contact> kurvatoContacts;  // by upper-case subject code
  std::map<std::string, Contact> serviceContacts;  // by lower-case service kind
  std::map<std::string, std::string> contactEmails;  // lower-case contact name -> e-mail
  std::string foodExpensesLimitMessage;
  std::map<std::string, std::string> travelModeLabels;
};

// The one set of registries of this process.
Registries& registries();
// Creates the fixed registries (before start-up): empty contact maps, the built-in service
// contacts, the meal-cost message and the travel-mode labels. Also resets what start-up filled.
void initRegistries();

extern const std::vector<std::string> travelModes;  // "car", "transit", "bike"
Contact defaultContact();

Status readConfigFile(const config::EmbeddedFS& fs);
Status readFurtherTrainingData(const config::EmbeddedFS& fs);
void readKurvatoContacts(const config::EmbeddedFS& fs);
void readNamedContacts(const config::EmbeddedFS& fs);

// CSV reader for the embedded tables: separator ",", quotes, no comments, blank lines skipped,
// the first record fixes the field count.
Result<std::vector<std::vector<std::string>>> ReadCSV(const std::string& text);

struct KurvatoContactResult {
  std::string Name;
  std::string Email;
  bool Found = false;
};
// Contact by the subject code (first three bytes) of an event number; found only with an address.
KurvatoContactResult kurvatoContact(const std::string& eventNumber);
// Contact of a service kind ("dolmetscher", "coaching"), else the default contact.
Contact namedContact(const std::string& kind);

}  // namespace core
