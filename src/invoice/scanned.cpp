/*
 * Reads a claim payload from JSON text into ScannedData and provides helpers for its items text. A
 * strict reader walks the bytes once: decode accepts only an object or null, object looks each key
 * up in a table of pointers into the record, member stores strings and booleans there, and
 * skipValue passes over everything else with its own stack. parseScannedData then fills each
 * seller field from the first non-blank of its alternatives, adds defaults and rejects records
 * that lack required data. parseLineItems, lineItemLabel and the build and extract helpers turn
 * the items text and amounts into invoice lines.
 */
#include "invoice/scanned.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string_view>

#include "core/utf8.h"

namespace invoice {

namespace {

// This is the upper bound on open containers that skipValue checks before opening another.
constexpr int kMaxDepth = 10000;

// Where a key's value goes.
struct Target {
  std::string* text = nullptr;
  bool* flag = nullptr;
};

// The map is built for each decode and points into d, so it must not outlive d. Every key is lower
// case, which the case-insensitive lookup in object relies on.
std::map<std::string, Target, std::less<>> targets(ScannedData& d) {
  return {
      {"name", {&d.Name}},
      {"iban", {&d.IBAN}},
      {"number", {&d.Number}},
      {"sum", {&d.Sum}},
      {"na", {&d.NameShort}},
      {"ib", {&d.IBANShort}},
      {"nu", {&d.NumberShort}},
      {"su", {&d.SumShort}},
      {"vl", {nullptr, &d.VatLiable}},
      {"ss", {&d.Street}},
      {"pc", {&d.Postcode}},
      {"ci", {&d.City}},
      {"cc", {&d.CountryCode}},
      {"ep", {&d.Endpoint}},
      {"es", {&d.EndpointScheme}},
      {"seller_name", {&d.SellerName}},
      {"seller_iban", {&d.SellerIBAN}},
      {"seller_street", {&d.SellerStreet}},
      {"seller_postcode", {&d.SellerPostcode}},
      {"seller_city", {&d.SellerCity}},
      {"seller_country_code", {&d.SellerCountryCode}},
      {"seller_endpoint", {&d.SellerEndpoint}},
      {"seller_endpoint_scheme", {&d.SellerEndpointScheme}},
      {"seller_tax_id", {&d.SellerTaxID}},
      {"ti", {&d.TaxID}},
      {"in", {&d.InvoiceNumber}},
      {"br", {&d.BuyerReference}},
      {"it", {&d.ItemName}},
      {"pr", {&d.PaymentReference}},
      {"li", {&d.Items}},
      {"mk", {nullptr, &d.ManualKm}},
  };
}

// Folds only A to Z. Bytes of multibyte UTF-8 characters pass through unchanged.
std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A strict JSON reader that decodes one object into ScannedData. Invalid UTF-8 inside strings
// becomes U+FFFD; values of unknown keys are skipped without recursion.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  // Only an object fills d. A top-level null is accepted and leaves d default-constructed. Any
  // other value is skipped and the trailing input checked first, so a syntax error is reported
  // before the complaint about its kind.
  core::Status decode(ScannedData& d) {
    auto map = targets(d);
    ws();
    if (pos_ >= in_.size()) return fail("unexpected end of JSON input");
    char c = in_[pos_];
    if (c == 'n') {
      if (auto e = literal("null")) return e;
    } else if (c == '{') {
      if (auto e = object(map)) return e;
    } else {
      // The kind is taken from the first byte: '[' is an array, '"' a string, 't' or 'f' a
      // boolean, anything else a number. It is only reported after skipValue and end have
      // succeeded.
      const char* kind = c == '[' ? "array" : c == '"' ? "string" : (c == 't' || c == 'f') ? "boolean" : "number";
      if (auto e = skipValue()) return e;
      if (auto e = end()) return e;
      return core::Error(core::Sprintf("cannot read a JSON %s as a payload object", kind));
    }
    return end();
  }

 private:
  // Only JSON whitespace may follow the top-level value.
  core::Status end() {
    ws();
    if (pos_ != in_.size()) return fail("invalid character after top-level value");
    return std::nullopt;
  }

  // The message carries the byte offset where reading stopped, e.g. "invalid literal (offset 12)".
  core::Error fail(const std::string& what) const {
    return core::Error(core::Sprintf("%s (offset %zu)", what.c_str(), pos_));
  }

  void ws() {
    while (pos_ < in_.size() && (in_[pos_] == ' ' || in_[pos_] == '\t' || in_[pos_] == '\n' || in_[pos_] == '\r'))
      ++pos_;
  }

  core::Status literal(std::string_view word) {
    // substr clamps at the end of input, so a truncated word such as "nu" simply fails to match.
    if (in_.substr(pos_, word.size()) != word) return fail("invalid literal");
    pos_ += word.size();
    return std::nullopt;
  }

  static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Reads four hex digits starting at at without moving pos_, so "00e9" gives 0xE9. Returns false
  // on short input or any non-hex byte.
  bool hex4(std::size_t at, char32_t& out) const {
    if (at + 4 > in_.size()) return false;
    out = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int v = hexValue(in_[at + k]);
      if (v < 0) return false;
      out = (out << 4) | static_cast<char32_t>(v);
    }
    return true;
  }

  // Reads a string literal at pos_ into out (when given).
  core::Status string(std::string* out) {
    // Callers have already checked that pos_ sits on the opening quote. With out null, the text is
    // validated and discarded.
    ++pos_;  // opening quote
    while (true) {
      if (pos_ >= in_.size()) return fail("unexpected end of JSON input in string");
      const auto b = static_cast<unsigned char>(in_[pos_]);
      if (b == '"') {
        ++pos_;
        return std::nullopt;
      }
      // JSON requires raw bytes below 0x20 to be escaped.
      if (b < 0x20) return fail("invalid control character in string");
      if (b == '\\') {
        if (pos_ + 1 >= in_.size()) return fail("unexpected end of JSON input in string");
        char e = in_[pos_ + 1];
        char plain = 0;
        switch (e) {
          case '"': plain = '"'; break;
          case '\\': plain = '\\'; break;
          case '/': plain = '/'; break;
          case 'b': plain = '\b'; break;
          case 'f': plain = '\f'; break;
          case 'n': plain = '\n'; break;
          case 'r': plain = '\r'; break;
          case 't': plain = '\t'; break;
          case 'u': {
            char32_t cp;
            if (!hex4(pos_ + 2, cp)) return fail("invalid escape in string");
            pos_ += 6;
            if (cp >= 0xD800 && cp < 0xDC00) {
              char32_t lo;
              if (pos_ + 1 < in_.size() && in_[pos_] == '\\' && in_[pos_ + 1] == 'u' && hex4(pos_ + 2, lo) &&
                  lo >= 0xDC00 && lo < 0xE000) {
                pos_ += 6;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
              } else {
                cp = 0xFFFD;
              }
            } else if (cp >= 0xDC00 && cp < 0xE000) {
              // A low surrogate with no high one before it also becomes U+FFFD.
              cp = 0xFFFD;
            }
            if (out) core::AppendRune(*out, cp);
            continue;
          }
          default:
            return fail("invalid escape in string");
        }
        if (out) *out += plain;
        pos_ += 2;
        continue;
      }
      // Unescaped bytes are checked as UTF-8. Valid sequences are copied as they are and invalid
      // ones are replaced by U+FFFD.
      core::Rune r = core::DecodeRune(in_, pos_);
      if (out) {
        if (r.valid)
          out->append(in_.substr(pos_, r.len));
        else
          core::AppendRune(*out, 0xFFFD);
      }
      pos_ += r.len;
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // Checks the JSON number grammar without converting: an optional minus, a single 0 or digits not
  // starting with 0, then an optional fraction and exponent, each needing a digit. pos_ moves only
  // on success. In "012" only "0" is taken, and the 1 then fails as an unexpected character.
  core::Status number() {
    std::size_t p = pos_;
    if (p < in_.size() && in_[p] == '-') ++p;
    if (p >= in_.size() || !digit(in_[p])) return fail("invalid number");
    if (in_[p] == '0') {
      ++p;
    } else {
      while (p < in_.size() && digit(in_[p])) ++p;
    }
    if (p < in_.size() && in_[p] == '.') {
      ++p;
      if (p >= in_.size() || !digit(in_[p])) return fail("invalid number");
      while (p < in_.size() && digit(in_[p])) ++p;
    }
    if (p < in_.size() && (in_[p] == 'e' || in_[p] == 'E')) {
      ++p;
      if (p < in_.size() && (in_[p] == '+' || in_[p] == '-')) ++p;
      if (p >= in_.size() || !digit(in_[p])) return fail("invalid number");
      while (p < in_.size() && digit(in_[p])) ++p;
    }
    pos_ = p;
    return std::nullopt;
  }

  // A scalar value (string, number, literal) skipped.
  core::Status scalar() {
    // Callers guarantee that pos_ < in_.size().
    char c = in_[pos_];
    if (c == '"') return string(nullptr);
    if (c == 't') return literal("true");
    if (c == 'f') return literal("false");
    if (c == 'n') return literal("null");
    if (c == '-' || digit(c)) return number();
    return fail("invalid character looking for beginning of value");
  }

  core::Status key(std::string& k) {
    ws();
    if (pos_ >= in_.size() || in_[pos_] != '"') return fail("expected object key");
    if (auto e = string(&k)) return e;
    ws();
    if (pos_ >= in_.size() || in_[pos_] != ':') return fail("expected ':' after object key");
    ++pos_;
    return std::nullopt;
  }

  // Skips any value, however deeply nested, with an explicit stack.
  core::Status skipValue() {
    // closers is the stack of expected closing brackets for containers open inside the skipped
    // value, and ignored receives keys that are read and dropped. For [1,{"a":[]}] the stack grows
    // to "]" then "]}". The empty [] is closed at once without a push, and two pops end the walk.
    std::string closers;
    std::string ignored;
    while (true) {
      // A value is expected here.
      ws();
      if (pos_ >= in_.size()) return fail("unexpected end of JSON input");
      char c = in_[pos_];
      if (c == '{' || c == '[') {
        // Opening fails once closers plus depth_ reach kMaxDepth. Since depth_ is 1 inside the top
        // object, no more than kMaxDepth levels are open, counting that object.
        if (closers.size() + depth_ >= kMaxDepth) return fail("exceeded max depth");
        ++pos_;
        ws();
        const char closer = c == '{' ? '}' : ']';
        if (pos_ < in_.size() && in_[pos_] == closer) {
          ++pos_;
        } else {
          closers += closer;
          // An object's first member starts with a key, so the key is read here before the loop
          // expects a value.
          if (c == '{') {
            ignored.clear();
            if (auto e = key(ignored)) return e;
          }
          continue;
        }
      } else {
        if (auto e = scalar()) return e;
      }
      // After a value: close containers or move to the next element.
      while (true) {
        if (closers.empty()) return std::nullopt;
        ws();
        if (pos_ >= in_.size()) return fail("unexpected end of JSON input");
        char n = in_[pos_];
        if (n == ',') {
          ++pos_;
          // After a comma inside an object, the next key must come before the value.
          if (closers.back() == '}') {
            ignored.clear();
            if (auto e = key(ignored)) return e;
          }
          break;
        }
        if (n == closers.back()) {
          ++pos_;
          closers.pop_back();
          continue;
        }
        return fail("invalid character after value");
      }
    }
  }

  core::Status object(std::map<std::string, Target, std::less<>>& map) {
    ++pos_;
    // Tells skipValue that one level, this object, is already open.
    depth_ = 1;
    ws();
    if (pos_ < in_.size() && in_[pos_] == '}') {
      ++pos_;
      return std::nullopt;
    }
    while (true) {
      std::string k;
      if (auto e = key(k)) return e;
      ws();
      if (pos_ >= in_.size()) return fail("unexpected end of JSON input");
      // An exact match first, else one without regard to case.
      auto it = map.find(k);
      // Map keys are all lower case, so "IBAN" or "Seller_Name" still finds its field. Only ASCII
      // letters are folded.
      if (it == map.end()) it = map.find(asciiLower(k));
      // The value of an unknown key is skipped however deeply it nests. A repeated known key is
      // stored again, so its last non-null value wins.
      if (it == map.end()) {
        if (auto e = skipValue()) return e;
      } else if (auto e = member(k, it->second)) {
        return e;
      }
      ws();
      if (pos_ >= in_.size()) return fail("unexpected end of JSON input");
      // After a comma, key() requires a quoted key, so a trailing comma as in {"a":1,} is
      // rejected.
      if (in_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (in_[pos_] == '}') {
        ++pos_;
        return std::nullopt;
      }
      return fail("invalid character after object member");
    }
  }

  core::Status member(const std::string& k, Target t) {
    // object has already checked that pos_ < in_.size().
    char c = in_[pos_];
    if (c == 'n') return literal("null");  // null leaves the member as it is
    // Each Target in the table sets exactly one pointer, text or flag, and member tests text
    // first.
    if (t.text) {
      if (c == '"') {
        std::string v;
        if (auto e = string(&v)) return e;
        *t.text = std::move(v);
        return std::nullopt;
      }
      // A value of the wrong type is still skipped first, so a syntax error inside it is what gets
      // reported. Otherwise the message names the key, e.g. the value of "sum" must be a text.
      if (auto e = skipValue()) return e;
      return core::Error(core::Sprintf("the value of \"%s\" must be a text", k.c_str()));
    }
    if (c == 't' || c == 'f') {
      const bool v = c == 't';
      if (auto e = literal(v ? "true" : "false")) return e;
      *t.flag = v;
      return std::nullopt;
    }
    if (auto e = skipValue()) return e;
    return core::Error(core::Sprintf("the value of \"%s\" must be true or false", k.c_str()));
  }

  // This is a view of the caller's text, so the Reader must not outlive it.
  std::string_view in_;
  std::size_t pos_ = 0;
  std::size_t depth_ = 0;
};

}  // namespace

// Trims each candidate before testing it, so {" ", " ACME "} gives "ACME".
std::string firstNonEmpty(std::initializer_list<std::string> candidates) {
  for (const std::string& c : candidates) {
    std::string t = core::TrimSpace(c);
    if (!t.empty()) return t;
  }
  return {};
}

core::Result<ScannedData> parseScannedData(const std::string& jsonText) {
  ScannedData d;
  Reader reader(jsonText);
  // Any reader error is returned wrapped, and d is discarded.
  if (auto e = reader.decode(d)) return core::Fail(core::Error::Wrap("failed to parse scanned data: %w", *e));

  // Explicit seller_* keys win over the shorter payload keys. NameShort is tried before Name, but
  // IBAN before IBANShort.
  d.SellerName = firstNonEmpty({d.SellerName, d.NameShort, d.Name});
  d.SellerIBAN = firstNonEmpty({d.SellerIBAN, d.IBAN, d.IBANShort});
  d.SellerStreet = firstNonEmpty({d.SellerStreet, d.Street});
  d.SellerPostcode = firstNonEmpty({d.SellerPostcode, d.Postcode});
  d.SellerCity = firstNonEmpty({d.SellerCity, d.City});
  d.SellerCountryCode = firstNonEmpty({d.SellerCountryCode, d.CountryCode});
  d.SellerEndpoint = firstNonEmpty({d.SellerEndpoint, d.Endpoint});
  // The scheme and tax ID fall back to fixed values, so these two are never blank after resolving.
  d.SellerEndpointScheme = firstNonEmpty({d.SellerEndpointScheme, d.EndpointScheme, "EM"});
  d.SellerTaxID = firstNonEmpty({d.SellerTaxID, d.TaxID, "DE999999999"});
  // Each « in the endpoint becomes @, e.g. "a«b" becomes "a@b".
  d.SellerEndpoint = core::ReplaceAll(d.SellerEndpoint, "«", "@");

  auto blank = [](const std::string& s) { return core::TrimSpace(s).empty(); };
  if (blank(d.SellerName)) return core::Fail("missing seller_name");
  if (blank(d.SellerIBAN)) return core::Fail("missing seller_iban");
  // The invoice number and sum are only checked here, not resolved into one field. The sum may
  // instead come from a non-blank items text.
  if (blank(d.InvoiceNumber) && blank(d.Number) && blank(d.NumberShort)) return core::Fail("missing invoice_number");
  if (firstNonEmpty({d.Sum, d.SumShort}).empty() && blank(d.Items)) return core::Fail("missing sum or items");
  if (blank(d.SellerStreet)) return core::Fail("missing seller_street");
  if (blank(d.SellerPostcode)) return core::Fail("missing seller_postcode");
  if (blank(d.SellerCity)) return core::Fail("missing seller_city");
  if (blank(d.SellerCountryCode)) return core::Fail("missing seller_country_code");
  if (blank(d.SellerEndpoint)) return core::Fail("missing seller_endpoint");
  return d;
}

// Splits the items text at commas into code:amount[:km] entries. Each piece is trimmed at its
// ends. Pieces without a colon or with a blank code are dropped, and the amount is kept as
// written. For "ho:250, fk:30:120" the result is {ho, 250, 0} and {fk, 30, 120}.
std::vector<lineItemEntry> parseLineItems(const std::string& items) {
  std::vector<lineItemEntry> out;
  if (core::TrimSpace(items).empty()) return out;
  std::size_t start = 0;
  // The <= lets a text ending in a comma visit its empty last piece. The break below ends the loop
  // after the final piece.
  while (start <= items.size()) {
    std::size_t comma = items.find(',', start);
    if (comma == std::string::npos) comma = items.size();
    std::string part = core::TrimSpace(std::string_view(items).substr(start, comma - start));
    start = comma + 1;

    // At most three pieces; the third keeps any further ":".
    std::size_t c1 = part.find(':');
    if (c1 != std::string::npos) {
      std::string code = part.substr(0, c1);
      std::size_t c2 = part.find(':', c1 + 1);
      std::string amount = part.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
      double km = 0;
      if (c2 != std::string::npos) {
        std::string third = part.substr(c2 + 1);
        // A leading space is refused because strtod would otherwise skip it, so "fk:30: 12" keeps
        // km at 0.
        if (!third.empty() && !std::isspace(static_cast<unsigned char>(third[0]))) {
          core::CNumericScope pointDecimals;  // the toolkit may have set a comma locale
          errno = 0;
          char* end = nullptr;
          double v = std::strtod(third.c_str(), &end);
          // strtod must consume the whole piece and stay in range with a finite result, so "12km",
          // "1e999" or "inf" leave km at 0.
          if (end == third.c_str() + third.size() && errno != ERANGE && std::isfinite(v)) km = v;
        }
      }
      if (!core::TrimSpace(code).empty()) out.push_back({code, amount, km});
    }
    if (comma == items.size()) break;
  }
  return out;
}

namespace {
const std::map<std::string, std::string, std::less<>>& lineItemLabels() {
  // The map is built once on first use and shared by all later calls.
  static const std::map<std::string, std::string, std::less<>> labels = {
      {"ho", "Honorar"},
      {"fk", "Fahrtkosten"},
      {"oe", "Öffentliche Verkehrsmittel"},
      {"sa", "Sonstige Auslagen"},
      {"rz", "Reisezeitvergütung"},
      {"vp", "Verpflegung"},
  };
  return labels;
}
}  // namespace

// Unknown codes come back unchanged, and only "fk" uses km and manual. A km of 42.4 gives
// "Fahrtkosten (42 km)", or "*Fahrtkosten (42 km)" with manual. A km of 0 or less drops the
// distance.
std::string lineItemLabel(const std::string& code, bool manual, double km) {
  const auto& labels = lineItemLabels();
  auto it = labels.find(code);
  if (it == labels.end()) return code;
  if (code != "fk") return it->second;
  std::string label = km > 0 ? core::Sprintf("Fahrtkosten (%.0f km)", km) : std::string("Fahrtkosten");
  return manual ? "*" + label : label;
}

// A blank item name falls back to a fixed text with the reference appended untrimmed, so reference
// R-7 gives "Honorar für Veranstaltung R-7".
std::string buildItemName(const std::string& itemName, const std::string& reference) {
  std::string name = core::TrimSpace(itemName);
  if (!name.empty()) return name;
  return "Honorar für Veranstaltung " + reference;
}

std::string buildItemDescription(const std::string& itemName, const std::string& reference) {
  return buildItemName(itemName, reference);
}

// Drops the euro sign, trims, and turns decimal commas into points, so " 12,50 €" gives "12.50".
std::string extractAmount(const std::string& amount) {
  std::string s = core::ReplaceAll(amount, "€", "");
  s = core::TrimSpace(s);
  return core::ReplaceAll(s, ",", ".");
}

}  // namespace invoice
