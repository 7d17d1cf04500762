#pragma once
// The claim payload: the compact JSON record in every claim's QR code and the input of the
// e-invoice builder. Writers live here; the reader is in scanned.h.
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/error.h"
#include "core/userdata.h"

namespace invoice {

// One cost line of a claim. Codes: "ho" fee, "rz" travel-time fee, "fk" car travel,
// "oe" public transport, "sa" other expenses, "vp" meals.
struct LineItem {
  std::string Code;
  double Amount = 0;
  double Km = 0;
  bool Manual = false;  // carried, never written into the payload
};

// Payload records, one per claim type. Members are in key order; CountryCode, EndpointScheme
// and BuyerReference are constants.
struct SpeakerQRCode {
  std::string Name;            // "na"
  std::string SellerName;      // "seller_name"
  std::string IBAN;            // "ib"
  std::string Number;          // "nu"
  std::string Sum;             // "su"
  bool VatLiable = false;      // "vl"
  std::string Street;          // "ss"
  std::string Postcode;        // "pc"
  std::string City;            // "ci"
  std::string CountryCode = "DE";     // "cc"
  std::string Endpoint;               // "ep"
  std::string EndpointScheme = "EM";  // "es"
  std::string TaxID;                  // "ti"
  std::string InvoiceNumber;          // "in"
  std::string BuyerReference = "ORBEK";  // "br"
  std::string ItemName;                  // "it"
  std::string Items;                     // "li", left out when empty
  bool ManualKm = false;                 // "mk", left out when false
};

struct TranslatorQRCode {
  std::string Name;
  std::string SellerName;
  std::string IBAN;
  std::string Number;
  std::string Sum;
  bool VatLiable = false;
  std::string Street;
  std::string Postcode;
  std::string City;
  std::string CountryCode = "DE";
  std::string Endpoint;
  std::string EndpointScheme = "EM";
  std::string TaxID;
  std::string InvoiceNumber;
  std::string BuyerReference = "ORBEK";
  std::string ItemName;
  std::string Items;
  bool ManualKm = false;
};

struct CoachingQRCode {
  std::string Name;
  std::string SellerName;
  std::string IBAN;
  std::string Number;
  std::string Sum;
  bool VatLiable = false;
  std::string Street;
  std::string Postcode;
  std::string City;
  std::string CountryCode = "DE";
  std::string Endpoint;
  std::string EndpointScheme = "EM";
  std::string TaxID;
  std::string InvoiceNumber;
  std::string BuyerReference = "ORBEK";
  std::string ItemName;
  std::string PaymentReference;  // "pr", left out when empty
  std::string Items;
  bool ManualKm = false;
};

// A further-training claim carries no "vl"; the reader takes it as not liable to VAT.
struct FurtherTrainingQRCode {
  std::string Name;
  std::string SellerName;
  std::string IBAN;
  std::string Number;
  std::string Sum;
  std::string Street;
  std::string Postcode;
  std::string City;
  std::string CountryCode = "DE";
  std::string Endpoint;
  std::string EndpointScheme = "EM";
  std::string TaxID;
  std::string InvoiceNumber;
  std::string BuyerReference = "ORBEK";
  std::string ItemName;
  std::string Items;
  bool ManualKm = false;
};

// Tax identifier written when the profile holds none.
inline constexpr const char* kFallbackTaxID = "DE999999999";

// Fills the claimant's members of a payload record from the profile copy of a claim:
// name, IBAN as stored, address, liability to VAT (where the type has it), e-mail address
// (trimmed, a placeholder when empty) and tax identifier (the fallback when empty).
template <class T>
void fillPayloadSeller(T& r, const core::UserData& u);

// Items text: "ho:150.00,fk:24.00:120" (kilometres only when above 0); each amount in whole
// cents, rounded half away from zero as the claim's documents print it.
std::string toItemsString(const std::vector<LineItem>& items);

// Every "{" written as "[", then every "}" as "]".
std::string escapeForQR(std::string text);

// Compact JSON of a payload record (members in key order, "pr"/"li"/"mk" left out when empty).
core::Result<std::string> MarshalPayload(const SpeakerQRCode& r);
core::Result<std::string> MarshalPayload(const TranslatorQRCode& r);
core::Result<std::string> MarshalPayload(const CoachingQRCode& r);
core::Result<std::string> MarshalPayload(const FurtherTrainingQRCode& r);

// Longest framed QR text that keeps its items.
inline constexpr std::size_t kMaxQRTextBytes = 600;

// "#" + JSON with braces as brackets + "#"; written once more without "li" when longer than
// 600 bytes. Error: "QR-Code-Daten konnten nicht serialisiert werden: %w".
core::Result<std::string> PayloadQRText(const SpeakerQRCode& r);
core::Result<std::string> PayloadQRText(const TranslatorQRCode& r);
core::Result<std::string> PayloadQRText(const CoachingQRCode& r);
core::Result<std::string> PayloadQRText(const FurtherTrainingQRCode& r);

// The unframed JSON with "li", for the e-invoice builder.
// Error: "QR-Daten konnten nicht serialisiert werden: %w".
core::Result<std::string> PayloadFullJSON(const SpeakerQRCode& r);
core::Result<std::string> PayloadFullJSON(const TranslatorQRCode& r);
core::Result<std::string> PayloadFullJSON(const CoachingQRCode& r);
core::Result<std::string> PayloadFullJSON(const FurtherTrainingQRCode& r);

// Compact JSON writer used for the payload: strings escaped with \u003c, \u003e, \u0026,
// \u2028, \u2029, invalid UTF-8 bytes as U+FFFD, other non-ASCII letters as they are.
class JSONWriter {
 public:
  void beginObject();
  void endObject();
  void key(std::string_view k);
  void string(std::string_view v);
  void boolean(bool v);
  const std::string& text() const { return out_; }

 private:
  void separator();
  std::string out_;
  bool first_ = true;
};

// Appends v as a JSON string literal.
void appendJSONString(std::string& out, std::string_view v);

std::string payloadEndpoint(const std::string& email);

template <class T>
void fillPayloadSeller(T& r, const core::UserData& u) {
  r.Name = u.AccountHolderName();
  r.SellerName = r.Name;
  r.IBAN = u.IBAN.text;
  if constexpr (requires { r.VatLiable; }) r.VatLiable = u.VAT;
  r.Street = u.HomeAddress;
  r.Postcode = u.HomeZip;
  r.City = u.HomeCity;
  r.Endpoint = payloadEndpoint(u.EMail.text);
  r.TaxID = u.TaxNumber.empty() ? std::string(kFallbackTaxID) : u.TaxNumber;
}

}  // namespace invoice
