#pragma once
// Reading a claim payload back: from the full payload or from a scanned QR text.
#include <initializer_list>
#include <string>
#include <vector>

#include "core/error.h"

namespace invoice {

// The payload as read: short keys and their long alternatives; the seller members are
// resolved from their candidates after decoding.
struct ScannedData {
  std::string Name;                  // "name"
  std::string IBAN;                  // "iban"
  std::string Number;                // "number"
  std::string Sum;                   // "sum"
  std::string NameShort;             // "na"
  std::string IBANShort;             // "ib"
  std::string NumberShort;           // "nu"
  std::string SumShort;              // "su"
  bool VatLiable = false;            // "vl"
  std::string Street;                // "ss"
  std::string Postcode;              // "pc"
  std::string City;                  // "ci"
  std::string CountryCode;           // "cc"
  std::string Endpoint;              // "ep"
  std::string EndpointScheme;        // "es"
  std::string SellerName;            // "seller_name"
  std::string SellerIBAN;            // "seller_iban"
  std::string SellerStreet;          // "seller_street"
  std::string SellerPostcode;        // "seller_postcode"
  std::string SellerCity;            // "seller_city"
  std::string SellerCountryCode;     // "seller_country_code"
  std::string SellerEndpoint;        // "seller_endpoint"
  std::string SellerEndpointScheme;  // "seller_endpoint_scheme"
  std::string SellerTaxID;           // "seller_tax_id"
  std::string TaxID;                 // "ti"
  std::string InvoiceNumber;         // "in"
  std::string BuyerReference;        // "br"
  std::string ItemName;              // "it"
  std::string PaymentReference;      // "pr"
  std::string Items;                 // "li"
  bool ManualKm = false;             // "mk"

  bool operator==(const ScannedData&) const = default;
};

// One item of the items text, amount as written.
struct lineItemEntry {
  std::string code;
  std::string amount;
  double km = 0;
  bool operator==(const lineItemEntry&) const = default;
};

// First candidate that is not empty after trimming, trimmed; empty when none.
std::string firstNonEmpty(std::initializer_list<std::string> candidates);

// Decodes, resolves and checks a payload; a failure carries no partial record.
core::Result<ScannedData> parseScannedData(const std::string& jsonText);

std::vector<lineItemEntry> parseLineItems(const std::string& items);
std::string lineItemLabel(const std::string& code, bool manual, double km);
std::string buildItemName(const std::string& itemName, const std::string& reference);
// Same as buildItemName; the line's description never carries the manual marker.
std::string buildItemDescription(const std::string& itemName, const std::string& reference);
std::string extractAmount(const std::string& amount);

}  // namespace invoice
