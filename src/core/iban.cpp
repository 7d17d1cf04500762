// ISO 13616 IBAN check: country table with BBAN structure, MOD 97-10 check digits.
#include <string>
#include <string_view>

#include "core/userdata.h"

namespace core {
namespace {

// One row of the table: the two-letter country code, the total IBAN length including country code
// and check digits, and the BBAN pattern that matchesStructure reads.
struct IBANCountry {
  const char* code;
  int length;
  // BBAN structure: groups of <count><class>, class n = digits, a = upper-case letters,
  // c = upper-case letters and digits.
  const char* bban;
};

// Every country of the IBAN registry.
constexpr IBANCountry kCountries[] = {
    {"AD", 24, "4n4n12c"},          {"AE", 23, "3n16n"},
    {"AL", 28, "8n16c"},            {"AT", 20, "5n11n"},
    {"AZ", 28, "4a20c"},            {"BA", 20, "3n3n8n2n"},
    {"BE", 16, "3n7n2n"},           {"BG", 22, "4a4n2n8c"},
    {"BH", 22, "4a14c"},            {"BI", 27, "5n5n11n2n"},
    {"BR", 29, "8n5n10n1a1c"},      {"BY", 28, "4c4n16c"},
    {"CH", 21, "5n12c"},            {"CR", 22, "4n14n"},
    {"CY", 28, "3n5n16c"},          {"CZ", 24, "4n6n10n"},
    {"DE", 22, "8n10n"},            {"DJ", 27, "5n5n11n2n"},
    {"DK", 18, "4n9n1n"},           {"DO", 28, "4c20n"},
    {"EE", 20, "2n2n11n1n"},        {"EG", 29, "4n4n17n"},
    {"ES", 24, "4n4n1n1n10n"},      {"FI", 18, "3n11n"},
    {"FK", 18, "2a12n"},            {"FO", 18, "4n9n1n"},
    {"FR", 27, "5n5n11c2n"},        {"GB", 22, "4a6n8n"},
    {"GE", 22, "2a16n"},            {"GI", 23, "4a15c"},
    {"GL", 18, "4n9n1n"},           {"GR", 27, "3n4n16c"},
    {"GT", 28, "4c20c"},            {"HN", 28, "4a20n"},
    {"HR", 21, "7n10n"},            {"HU", 28, "3n4n1n15n1n"},
    {"IE", 22, "4a6n8n"},           {"IL", 23, "3n3n13n"},
    {"IQ", 23, "4a3n12n"},          {"IS", 26, "4n2n6n10n"},
    {"IT", 27, "1a5n5n12c"},        {"JO", 30, "4a4n18c"},
    {"KW", 30, "4a22c"},            {"KZ", 20, "3n13c"},
    {"LB", 28, "4n20c"},            {"LC", 32, "4a24c"},
    {"LI", 21, "5n12c"},            {"LT", 20, "5n11n"},
    {"LU", 20, "3n13c"},            {"LV", 21, "4a13c"},
    {"LY", 25, "3n3n15n"},          {"MC", 27, "5n5n11c2n"},
    {"MD", 24, "2c18c"},            {"ME", 22, "3n13n2n"},
    {"MK", 19, "3n10c2n"},          {"MN", 20, "4n12n"},
    {"MR", 27, "5n5n11n2n"},        {"MT", 31, "4a5n18c"},
    {"MU", 30, "4a2n2n12n3n3a"},    {"NI", 28, "4a20n"},
    {"NL", 18, "4a10n"},            {"NO", 15, "4n6n1n"},
    {"OM", 23, "3n16c"},            {"PK", 24, "4a16c"},
    {"PL", 28, "8n16n"},            {"PS", 29, "4a21c"},
    {"PT", 25, "4n4n11n2n"},        {"QA", 29, "4a21c"},
    {"RO", 24, "4a16c"},            {"RS", 22, "3n13n2n"},
    {"RU", 33, "9n5n15c"},          {"SA", 24, "2n18c"},
    {"SC", 31, "4a2n2n16n3a"},      {"SD", 18, "2n12n"},
    {"SE", 24, "3n16n1n"},          {"SI", 19, "5n8n2n"},
    {"SK", 24, "4n6n10n"},          {"SM", 27, "1a5n5n12c"},
    {"SO", 23, "4n3n12n"},          {"ST", 25, "4n4n11n2n"},
    {"SV", 28, "4a20n"},            {"TL", 23, "3n14n2n"},
    {"TN", 24, "2n3n13n2n"},        {"TR", 26, "5n1n16c"},
    {"UA", 29, "6n19c"},            {"VA", 22, "3n15n"},
    {"VG", 24, "4a16n"},            {"XK", 20, "4n10n2n"},
    {"YE", 30, "4a4n18c"},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Linear search over the table. It returns a pointer into the static array, valid for the
// program's life, or nullptr for an unknown code.
const IBANCountry* findCountry(std::string_view code) {
  for (const auto& c : kCountries)
    if (code == c.code) return &c;
  return nullptr;
}

// Walks the pattern group by group, consuming count characters of bban per group. For "3n7n2n" it
// checks 3, then 7, then 2 digits, 12 characters in all.
bool matchesStructure(std::string_view bban, const char* structure) {
  std::size_t pos = 0;
  for (const char* p = structure; *p;) {
    int count = 0;
    while (isDigit(*p)) count = count * 10 + (*p++ - '0');
    char cls = *p++;
    for (int i = 0; i < count; ++i, ++pos) {
      if (pos >= bban.size()) return false;
      char ch = bban[pos];
      // Any class letter other than n or a is checked as c.
      bool ok = cls == 'n' ? isDigit(ch) : cls == 'a' ? isUpper(ch) : (isDigit(ch) || isUpper(ch));
      if (!ok) return false;
    }
  }
  // Every character must be used. A bban longer than the pattern fails here, and a shorter one has
  // already failed inside the loop.
  return pos == bban.size();
}

// Remainder modulo 97 of the digits that BBAN + country code + check digits spell, letters
// counting as 10..35.
int mod97(std::string_view text) {
  // r stays below 97, so r * 100 + 35 never overflows an int, however long the text is.
  int r = 0;
  for (char ch : text) {
    if (isDigit(ch)) {
      r = (r * 10 + (ch - '0')) % 97;
    } else {
      // Letters take two decimal places, hence the factor 100; ValidateIBAN only passes upper-case
      // letters and digits here. Example: "DE" gives 13, then (1300 + 14) % 97 = 53.
      int v = ch - 'A' + 10;
      r = (r * 100 + v) % 97;
    }
  }
  return r;
}

}  // namespace

Status ValidateIBAN(const std::string& iban) {
  // 15 is the shortest length in the table. The check also keeps s[0] to s[3] in range for the
  // tests below.
  if (iban.size() < 15) return Error("iban too short");
  std::string_view s(iban);
  if (!isUpper(s[0]) || !isUpper(s[1])) return Error("invalid country code");
  const IBANCountry* country = findCountry(s.substr(0, 2));
  if (!country) return Error("unsupported country code: " + iban.substr(0, 2));
  // The total length is checked before the pattern, so a wrong length gets its own message with
  // both numbers.
  if (static_cast<int>(s.size()) != country->length)
    return Error(Sprintf("invalid iban length for %s: expected %d, got %d", country->code, country->length,
                         static_cast<int>(s.size())));
  if (!isDigit(s[2]) || !isDigit(s[3])) return Error("invalid check digits");
  std::string_view bban = s.substr(4);
  if (!matchesStructure(bban, country->bban)) return Error("invalid bban structure");
  // The country code and "00", standing in for the check digits, move behind the BBAN, as the MOD
  // 97-10 scheme requires.
  std::string rearranged = std::string(bban) + std::string(s.substr(0, 2)) + "00";
  // mod97 lies in 0..96, so expected runs from 2 to 98; given digits outside that range can never
  // match.
  int expected = 98 - mod97(rearranged);
  int given = (s[2] - '0') * 10 + (s[3] - '0');
  if (expected != given) return Error("invalid check digits");
  return std::nullopt;
}

}  // namespace core
