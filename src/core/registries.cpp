/*
 * Builds the process registries and fills them from the embedded files. The first call to
 * registries() creates a fresh set with the built-in service contacts, the meal-cost message and
 * the travel-mode labels; initRegistries replaces it with another fresh set. The start-up readers
 * then write into that one object: the YAML config gives the routing key, and CSV tables read by
 * ReadCSV give the course list and the contact maps, all of which also feed contactEmails.
 * kurvatoContact and namedContact read the maps afterwards.
 */
#include "core/registries.h"

#include <yaml-cpp/yaml.h>

#include "config/settings.h"
#include "core/numeric.h"

namespace core {

// The same three keys that travelModeLabels maps to display labels.
const std::vector<std::string> travelModes = {"car", "transit", "bike"};

namespace {

// The state the screens initialisation creates: empty contact maps, the built-in service
// contacts, the meal-cost message and the travel-mode labels.
Registries freshRegistries() {
  Registries r;
  // Keys are lower case, as readNamedContacts writes them, so a table row of kind "coaching"
  // replaces this built-in entry.
  r.serviceContacts = {
      {"coaching",
       Contact{std::string(config::kBuiltinCoachingContact.name), std::string(config::kBuiltinCoachingContact.email)}},
      {"dolmetscher", Contact{std::string(config::kBuiltinInterpreterContact.name),
                              std::string(config::kBuiltinInterpreterContact.email)}},
  };
  // Numeric{14, 2, "€"}.String() prints the limit with a decimal comma, "14,00 €".
  r.foodExpensesLimitMessage = Sprintf("Die Verpflegungskosten dürfen höchstens %s pro Tag betragen.",
                                       Numeric{14, 2, "€"}.String().c_str());
  r.travelModeLabels = {
      {"car", "Anreise mit eigenem PKW"},
      {"transit", "Anreise mit öffentlichen Verkehrsmitteln"},
      {"bike", "Anreise mit Fahrrad"},
  };
  return r;
}

}  // namespace

Registries& registries() {
  // Built once, on the first call, and shared by every later call. initRegistries assigns new
  // contents to this same object, so references taken earlier stay valid and see the reset.
  static Registries r = freshRegistries();
  return r;
}

Contact defaultContact() {
  return Contact{std::string(config::kDefaultContact.name), std::string(config::kDefaultContact.email)};
}

// Also discards the routing key, courses and table contacts, so it must run before the readers,
// not after them.
void initRegistries() { registries() = freshRegistries(); }

// ---------------------------------------------------------------------------------------------
// CSV

Result<std::vector<std::vector<std::string>>> ReadCSV(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::size_t fieldsPerRecord = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Counts physical lines, newlines inside quoted fields included, so error messages can name the
  // line.
  int line = 1;

  // End of a line: "\n", "\r\n", or a lone "\r" right before the end of the text.
  auto atLineEnd = [&](std::size_t p) {
    return p >= n || text[p] == '\n' || (text[p] == '\r' && (p + 1 >= n || text[p + 1] == '\n'));
  };
  auto skipLineEnd = [&](std::size_t& p) {
    if (p < n && text[p] == '\r') ++p;
    if (p < n && text[p] == '\n') ++p, ++line;
  };

  while (i < n) {
    // Blank lines are skipped.
    if (atLineEnd(i)) {
      skipLineEnd(i);
      continue;
    }
    // A quoted field may span lines, so a field-count error names the line where the record began.
    int recordLine = line;
    std::vector<std::string> record;
    while (true) {
      std::string field;
      if (i < n && text[i] == '"') {
        ++i;
        while (true) {
          if (i >= n)
            return Fail(Sprintf("parse error on line %d: extraneous or missing \" in quoted-field", line));
          char c = text[i];
          if (c == '"') {
            // A doubled quote is one quote: "a""b" gives a"b.
            if (i + 1 < n && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // CRLF inside quotes is stored as "\n"; a lone "\r" is kept as it is.
          if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            field += '\n';
            i += 2;
            ++line;
            continue;
          }
          if (c == '\n') ++line;
          field += c;
          ++i;
        }
        // After a closing quote only a comma, a line end or the end of the text may follow, so
        // "a"b fails.
        if (!(i >= n || text[i] == ',' || atLineEnd(i)))
          return Fail(Sprintf("parse error on line %d: extraneous or missing \" in quoted-field", line));
      } else {
        while (i < n && text[i] != ',' && !atLineEnd(i)) {
          if (text[i] == '"') return Fail(Sprintf("parse error on line %d: bare \" in non-quoted-field", line));
          field += text[i++];
        }
      }
      record.push_back(std::move(field));
      // A comma at the end of a line yields an empty last field: a, gives ["a", ""].
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      skipLineEnd(i);
      break;
    }
    // Empty text gives zero records. With a first record of 3 fields, a later one of 2 fails with
    // its own starting line.
    if (records.empty()) {
      fieldsPerRecord = record.size();
    } else if (record.size() != fieldsPerRecord) {
      return Fail(Sprintf("record on line %d: wrong number of fields", recordLine));
    }
    records.push_back(std::move(record));
  }
  return records;
}

// ---------------------------------------------------------------------------------------------
// Start-up readers

namespace {

Result<std::string> openFile(const config::EmbeddedFS& fs, const char* path) {
  auto data = fs.Read(path);
  if (!data) return Fail(Sprintf("open %s: file does not exist", path));
  return std::string(*data);
}

Result<std::vector<std::vector<std::string>>> readTable(const config::EmbeddedFS& fs, const char* path) {
  auto data = openFile(fs, path);
  if (!data) return Fail(data.error());
  return ReadCSV(*data);
}

}  // namespace

Status readConfigFile(const config::EmbeddedFS& fs) {
  auto data = openFile(fs, "config/config.yml");
  if (!data) return Error::Wrap("could not open file: %w", data.error());
  std::string key;
  try {
    YAML::Node root = YAML::Load(*data);
    // An empty or null document is accepted and leaves the key empty.
    if (root.IsDefined() && !root.IsNull()) {
      if (!root.IsMap()) return Error::Wrap("could not parse file: %w", Error("configuration is not a mapping"));
      YAML::Node value = root["openroutemap"];
      if (value && !value.IsNull()) {
        if (!value.IsScalar())
          return Error::Wrap("could not parse file: %w", Error("openroutemap is not a text"));
        key = value.Scalar();
      }
    }
  } catch (const std::exception& e) {
    return Error::Wrap("could not parse file: %w", Error(e.what()));
  }
  // Written only after a parse without error, so a failed read keeps the earlier key, while a
  // successful read without openroutemap clears it.
  registries().RoutingAPIKey = key;
  return std::nullopt;
}

Status readFurtherTrainingData(const config::EmbeddedFS& fs) {
  auto data = openFile(fs, "config/wb.csv");
  if (!data) return Error::Wrap("could not open file: %w", data.error());
  auto records = ReadCSV(*data);
  if (!records) return Error::Wrap("could not read file: %w", records.error());
  // Returns before the clear, so a rejected file leaves the old course list in place.
  if (records->empty()) return Error("empty dataset");
  if (records->front().size() < 3)
    return Error(Sprintf("invalid dataset: expected at least 3 columns, got %d",
                         static_cast<int>(records->front().size())));
  Registries& r = registries();
  // Clearing keeps repeated calls from duplicating courses; contactEmails is not cleared, and a
  // later entry of the same name overwrites an earlier one.
  r.furtherTrainingCourses.clear();
  for (const auto& rec : *records) {
    if (rec.size() < 3) continue;
    // Column 0 is the code (Number), 1 the title, 2 the contact name, optional 3 the trimmed
    // e-mail. Every record is taken, the first one included.
    FurtherTraining course{rec[1], rec[0], rec[2], rec.size() > 3 ? TrimSpace(rec[3]) : std::string()};
    r.furtherTrainingCourses.push_back(course);
    if (!course.Email.empty()) r.contactEmails[ToLowerUTF8(TrimSpace(rec[2]))] = course.Email;
  }
  return std::nullopt;
}

void readKurvatoContacts(const config::EmbeddedFS& fs) {
  auto records = readTable(fs, "config/kurvato.csv");
  // A missing or unreadable table is ignored and leaves the registries unchanged.
  if (!records) return;
  Registries& r = registries();
  for (const auto& rec : *records) {
    if (rec.size() < 3) continue;
    std::string code = ToUpperUTF8(TrimSpace(rec[0]));
    std::string name = TrimSpace(rec[1]);
    std::string email = TrimSpace(rec[2]);
    // A later row with the same code overwrites an earlier one.
    if (code.empty() || name.empty() || name == "?" || email.empty()) continue;
    r.kurvatoContacts[code] = Contact{name, email};
    r.contactEmails[ToLowerUTF8(name)] = email;
  }
}

void readNamedContacts(const config::EmbeddedFS& fs) {
  auto records = readTable(fs, "config/kontakte.csv");
  if (!records) return;
  Registries& r = registries();
  for (const auto& rec : *records) {
    if (rec.size() < 3) continue;
    std::string kind = ToLowerUTF8(TrimSpace(rec[0]));
    std::string name = TrimSpace(rec[1]);
    std::string email = TrimSpace(rec[2]);
    // The name may be empty; the entry still replaces a built-in one, and namedContact then
    // answers that kind with the default contact.
    if (kind.empty() || email.empty()) continue;
    r.serviceContacts[kind] = Contact{name, email};
    r.contactEmails[ToLowerUTF8(name)] = email;
  }
}

KurvatoContactResult kurvatoContact(const std::string& eventNumber) {
  // Needs at least three bytes, so "AB" is never found.
  if (eventNumber.size() <= 2) return {};
  // Bytes, not characters: "abc-17" gives "ABC", and " ab1" gives "AB" after trimming.
  std::string code = ToUpperUTF8(TrimSpace(eventNumber.substr(0, 3)));
  const auto& contacts = registries().kurvatoContacts;
  auto it = contacts.find(code);
  if (it == contacts.end() || it->second.Email.empty()) return {};
  return {it->second.Name, it->second.Email, true};
}

Contact namedContact(const std::string& kind) {
  const auto& contacts = registries().serviceContacts;
  // The kind is looked up as given, without lower-casing.
  if (auto it = contacts.find(kind); it != contacts.end() && !it->second.Name.empty()) return it->second;
  return defaultContact();
}

}  // namespace core
