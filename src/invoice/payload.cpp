/*
 * Writes claim payloads: the items text, a small compact JSON writer, and marshalling shared by
 * the four record types through templates. marshal emits members in a fixed key order.
 * Requires-expressions add "vl" only for types that have VatLiable and "pr" only for types that
 * have PaymentReference; "li" and "mk" are left out when empty or false. PayloadQRText frames the
 * JSON between "#" with braces turned into brackets, and drops the items once when the result
 * exceeds kMaxQRTextBytes. PayloadFullJSON returns the unframed JSON with its items.
 */
#include "invoice/payload.h"

#include <cstdio>

#include "core/money.h"
#include "core/utf8.h"

namespace invoice {

std::string payloadEndpoint(const std::string& email) {
  std::string trimmed = core::TrimSpace(email);
  // An address that is empty after trimming, including one made only of spaces, gives the
  // configured placeholder.
  return trimmed.empty() ? std::string(config::kPlaceholderEmail) : trimmed;
}

std::string toItemsString(const std::vector<LineItem>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const LineItem& it = items[i];
    if (i > 0) out += ',';
    // The cents the documents print: half away from zero on the decimal figures. An amount
    // beyond any cents keeps its plain text ("inf"), which the e-invoice refuses.
    core::Cents cents = core::EuroCents(it.Amount);
    std::string amount = cents ? core::CentsDecimal(*cents) : core::Sprintf("%.2f", it.Amount);
    out += it.Code + ":" + amount;
    // Kilometres are written rounded to a whole number, so 120.4 km gives ":120"; a value of 0 or
    // below writes nothing.
    if (it.Km > 0) out += core::Sprintf(":%.0f", it.Km);
  }
  return out;
}

std::string escapeForQR(std::string text) {
  for (char& c : text)
    if (c == '{') c = '[';
  for (char& c : text)
    if (c == '}') c = ']';
  return text;
}

void appendJSONString(std::string& out, std::string_view v) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < v.size();) {
    const auto b = static_cast<unsigned char>(v[i]);
    // ASCII is handled byte by byte here, and anything from 0x80 upwards is decoded as UTF-8
    // below.
    if (b < 0x80) {
      switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<': case '>': case '&':
          out += "\\u00";
          out += hex[b >> 4];
          out += hex[b & 0xF];
          break;
        default:
          if (b < 0x20) {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
          } else {
            out += static_cast<char>(b);
          }
      }
      ++i;
      continue;
    }
    core::Rune r = core::DecodeRune(v, i);
    // An invalid sequence is written as U+FFFD, and U+2028 and U+2029 are escaped. Every other
    // character is copied as its original bytes.
    if (!r.valid)
      core::AppendRune(out, 0xFFFD);
    else if (r.cp == 0x2028)
      out += "\\u2028";
    else if (r.cp == 0x2029)
      out += "\\u2029";
    else
      out.append(v.substr(i, r.len));
    i += r.len;
  }
  out += '"';
}

void JSONWriter::separator() {
  // first_ is true right after "{" or a key, so the next item gets no comma: beginObject, key,
  // string, key, boolean yields {"a":"x","b":true}.
  if (!first_) out_ += ',';
  first_ = false;
}
void JSONWriter::beginObject() {
  separator();
  out_ += '{';
  first_ = true;
}
void JSONWriter::endObject() {
  out_ += '}';
  // Clearing first_ makes a following sibling get its comma.
  first_ = false;
}
void JSONWriter::key(std::string_view k) {
  separator();
  appendJSONString(out_, k);
  out_ += ':';
  first_ = true;  // the value follows without a comma
}
void JSONWriter::string(std::string_view v) {
  separator();
  appendJSONString(out_, v);
}
void JSONWriter::boolean(bool v) {
  separator();
  out_ += v ? "true" : "false";
}

namespace {

template <class T>
std::string marshal(const T& r) {
  JSONWriter w;
  auto text = [&w](const char* k, const std::string& v) {
    w.key(k);
    w.string(v);
  };
  w.beginObject();
  text("na", r.Name);
  text("seller_name", r.SellerName);
  text("ib", r.IBAN);
  text("nu", r.Number);
  text("su", r.Sum);
  // FurtherTrainingQRCode has no VatLiable, so its JSON carries no "vl".
  if constexpr (requires { r.VatLiable; }) {
    w.key("vl");
    w.boolean(r.VatLiable);
  }
  text("ss", r.Street);
  text("pc", r.Postcode);
  text("ci", r.City);
  text("cc", r.CountryCode);
  text("ep", r.Endpoint);
  text("es", r.EndpointScheme);
  text("ti", r.TaxID);
  text("in", r.InvoiceNumber);
  text("br", r.BuyerReference);
  text("it", r.ItemName);
  if constexpr (requires { r.PaymentReference; }) {
    // Of the four record types, only CoachingQRCode has PaymentReference. When set, it is written
    // after "it" and before "li".
    if (!r.PaymentReference.empty()) text("pr", r.PaymentReference);
  }
  if (!r.Items.empty()) text("li", r.Items);
  if (r.ManualKm) {
    w.key("mk");
    w.boolean(true);
  }
  w.endObject();
  return w.text();
}

template <class T>
core::Result<std::string> qrText(T r) {
  static const char* kErr = "QR-Code-Daten konnten nicht serialisiert werden: %w";
  auto first = MarshalPayload(r);
  if (!first) return core::Fail(core::Error::Wrap(kErr, first.error()));
  std::string framed = "#" + escapeForQR(*first) + "#";
  // The 600-byte limit counts the two "#" as well. A 700-byte framed text, for example, is written
  // again without "li".
  if (framed.size() <= kMaxQRTextBytes) return framed;
  // Too long for a reliable scan: drop the items once, whatever the second length.
  r.Items.clear();
  auto second = MarshalPayload(r);
  if (!second) return core::Fail(core::Error::Wrap(kErr, second.error()));
  return "#" + escapeForQR(*second) + "#";
}

template <class T>
core::Result<std::string> fullJSON(const T& r) {
  // Unlike the QR text, this JSON keeps its braces, is not framed, and always keeps "li" when
  // items are present.
  auto text = MarshalPayload(r);
  if (!text) return core::Fail(core::Error::Wrap("QR-Daten konnten nicht serialisiert werden: %w", text.error()));
  return *text;
}

}  // namespace

core::Result<std::string> MarshalPayload(const SpeakerQRCode& r) { return marshal(r); }
core::Result<std::string> MarshalPayload(const TranslatorQRCode& r) { return marshal(r); }
core::Result<std::string> MarshalPayload(const CoachingQRCode& r) { return marshal(r); }
core::Result<std::string> MarshalPayload(const FurtherTrainingQRCode& r) { return marshal(r); }

core::Result<std::string> PayloadQRText(const SpeakerQRCode& r) { return qrText(r); }
core::Result<std::string> PayloadQRText(const TranslatorQRCode& r) { return qrText(r); }
core::Result<std::string> PayloadQRText(const CoachingQRCode& r) { return qrText(r); }
core::Result<std::string> PayloadQRText(const FurtherTrainingQRCode& r) { return qrText(r); }

core::Result<std::string> PayloadFullJSON(const SpeakerQRCode& r) { return fullJSON(r); }
core::Result<std::string> PayloadFullJSON(const TranslatorQRCode& r) { return fullJSON(r); }
core::Result<std::string> PayloadFullJSON(const CoachingQRCode& r) { return fullJSON(r); }
core::Result<std::string> PayloadFullJSON(const FurtherTrainingQRCode& r) { return fullJSON(r); }

}  // namespace invoice
