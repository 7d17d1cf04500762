#pragma once
// Our e-invoice document model: a document with parties, lines, taxes and payment, the
// computation of line sums, tax subtotals and totals in whole cents, and an envelope.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace invoice::model {

struct Date {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  std::string String() const;  // YYYY-MM-DD
  static Date Today();         // the local calendar date of core::Now()
  bool operator==(const Date&) const = default;
};

// A money amount in whole cents of the currency (two decimals).
struct Amount {
  std::int64_t Cents = 0;
  std::string String() const;  // "150.00", "-3.05"
  bool operator==(const Amount&) const = default;
};

// Reads a decimal with a point ("123.45", "-0", "7"); more than two decimals are rounded
// half away from zero. Exponents, NaN, infinities and blanks are refused.
core::Result<Amount> ParseAmount(std::string_view text);

struct TaxIdentity {
  std::string Country;
  std::string Code;
};

struct Address {
  std::string Street;
  std::string Locality;
  std::string Code;  // postcode
  std::string Country;
};

struct Inbox {
  std::string Scheme;
  std::string Code;
};

struct Person {
  std::string GivenName;
};

struct Party {
  std::string Name;
  std::optional<TaxIdentity> TaxID;
  std::vector<Address> Addresses;
  std::vector<std::string> Emails;
  std::vector<std::string> Telephones;
  std::vector<Person> People;
  std::vector<Inbox> Inboxes;
};

// A tax combination of a line: category "VAT", rate key "standard" (19 %) or "zero" (0 %).
struct TaxCombo {
  std::string Category = "VAT";
  std::string Rate;
  int Percent = 0;
};

struct Item {
  std::string Name;
  std::string Description;
  std::string Ref;
  std::string Key;   // "services"
  Amount Price;
  std::string Unit;  // "one"
};

struct Line {
  int Index = 0;      // set by Calculate, from 1
  int Quantity = 1;
  model::Item Item;
  std::vector<TaxCombo> Taxes;
  Amount Sum;         // set by Calculate
};

struct Period {
  Date Start;
  Date End;
};

struct Ordering {
  std::string Code;
  std::optional<model::Period> Period;
};

struct CreditTransfer {
  std::string IBAN;
};

struct PaymentInstructions {
  std::string Key;  // "credit-transfer"
  std::map<std::string, std::string> Ext;
  std::string Ref;
  std::vector<CreditTransfer> CreditTransfers;
};

struct DueDate {
  model::Date Date;
  std::optional<model::Amount> Amount;
};

struct Payment {
  std::optional<PaymentInstructions> Instructions;
  std::vector<DueDate> DueDates;
};

struct TaxSubtotal {
  std::string Category;
  std::string Rate;
  int Percent = 0;
  Amount Base;
  Amount Tax;
};

struct Totals {
  Amount Sum;           // of the line sums
  Amount Total;         // without tax (no allowances or charges)
  std::vector<TaxSubtotal> Taxes;
  Amount Tax;
  Amount TotalWithTax;
  Amount Payable;
};

struct TaxOptions {
  std::string Rounding;  // "currency"
  std::map<std::string, std::string> Ext;
};

struct Invoice {
  std::string Regime;                // "DE"
  std::vector<std::string> Addons;   // "de-xrechnung-v3"
  std::string Type;                  // "standard"
  std::string Code;
  std::string Currency;              // "EUR"
  Date IssueDate;
  TaxOptions Tax;
  Party Supplier;
  Party Customer;
  model::Ordering Ordering;
  std::vector<Line> Lines;
  model::Payment Payment;
  model::Totals Totals;

  // Numbers the lines, computes line sums, tax subtotals by category and rate, totals
  // and the payable amount.
  core::Status Calculate();
};

struct Header {
  std::string UUID;
};

struct Envelope {
  Header Head;
  std::optional<Invoice> Document;

  static core::Result<Envelope> New(Invoice doc);
  core::Status Calculate();
};

// UBL invoice text of an envelope (see ubl.cpp).
struct UBLContext {
  std::string CustomizationID;
  std::string ProfileID;
};
extern const UBLContext kXRechnung30;
core::Result<std::string> ToUBL(const Envelope& env, const UBLContext& ctx);

// Tax category code of a rate key: "S" for "standard", "Z" for "zero".
core::Result<std::string> TaxCategoryCode(const std::string& rate);

}  // namespace invoice::model
