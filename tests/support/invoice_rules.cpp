/*
 * Checks a UBL invoice text against EN 16931 and German national rules and reports each broken
 * rule as "rule: reason". CheckInvoiceRules parses with pugixml and stops only when the XML is
 * malformed or the root is not Invoice; otherwise it runs every check, so one fault can give
 * several messages. Amounts go through cents() into integer cents so sums compare exactly. The
 * line loop builds lineSum and basePerCategory, which the totals and VAT breakdown checks then
 * compare. ValidateXRechnung stores the XML, runs ValidateUBLInvoice on that file and appends
 * these messages to its report.
 */
#include "support/invoice_rules.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <map>
#include <optional>
#include <regex>

#include "support/testutil.h"

namespace testutil {

namespace {

// Cents of an amount text with at most two decimals; nothing when it has more or is no number.
std::optional<long long> cents(const std::string& s) {
  // Sign, integer part and up to two decimals; "-12.5" gives -1250, and "3.456" and "1e3" give
  // nothing. The sign is applied last, so "-0.05" gives -5.
  static const std::regex re("^(-?)([0-9]+)(?:\\.([0-9]{1,2}))?$");
  std::smatch m;
  if (!std::regex_match(s, m, re)) return std::nullopt;
  long long v = std::stoll(m[2]) * 100;
  std::string frac = m[3];
  // One decimal counts as tens of cents: ".5" is 50, while ".05" is 5.
  if (frac.size() == 1) v += (frac[0] - '0') * 10;
  if (frac.size() == 2) v += std::stoi(frac);
  return m[1] == "-" ? -v : v;
}

std::string text(const pugi::xml_node& ctx, const char* xpath) {
  pugi::xpath_node n = ctx.select_node(xpath);
  if (!n) return {};
  // An XPath ending in an attribute step, such as "cbc:EndpointID/@schemeID", selects an
  // attribute, so its value is returned instead of node text; no match gives an empty string.
  return n.node() ? n.node().text().get() : n.attribute().value();
}

// An element that is present but empty counts as missing.
bool has(const pugi::xml_node& ctx, const char* xpath) { return !text(ctx, xpath).empty(); }

// Whole-word membership in a blank-separated list.
bool inList(const std::string& list, const std::string& code) {
  // A blank or empty code is rejected so that "S Z" cannot match two neighbouring entries; padding
  // both sides with blanks makes "S" match only the whole word in "S Z E".
  if (code.empty() || code.find(' ') != std::string::npos) return false;
  return (" " + list + " ").find(" " + code + " ") != std::string::npos;
}

// ISO 3166-1 alpha-2 with "1A" and "XI".
const std::string kCountries =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR BS BT BV BW BY BZ "
    "CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR "
    "GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO "
    "JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO MP MQ MR "
    "MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM PN PR PS PT PW PY QA RE RO "
    "RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV "
    "TW TZ UA UG UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT ZA ZM ZW 1A XI";

// Invoice type codes of UNTDID 1001 that EN 16931 admits.
const std::string kTypeCodes =
    "71 80 81 82 83 84 102 130 202 203 204 211 218 219 261 262 295 296 308 325 326 331 380 381 382 383 384 385 386 "
    "387 388 389 390 393 394 395 396 420 456 457 458 527 532 553 575 623 633 751 780 817 870 875 876 877 935";

// Electronic address schemes (EAS).
const std::string kAddressSchemes =
    "0002 0007 0009 0037 0060 0088 0096 0097 0106 0130 0135 0142 0147 0151 0170 0183 0184 0188 0190 0191 0192 0193 "
    "0194 0195 0196 0198 0199 0200 0201 0202 0203 0204 0205 0208 0209 0210 0211 0212 0213 0215 0216 0217 0218 0219 "
    "0220 0221 0225 0230 9901 9910 9913 9914 9915 9918 9919 9920 9922 9923 9924 9925 9926 9927 9928 9929 9930 9931 "
    "9932 9933 9934 9935 9936 9937 9938 9939 9940 9941 9942 9943 9944 9945 9946 9947 9948 9949 9950 9951 9952 9953 "
    "9957 9959 AN AQ AS AU EM";

// UNTDID 4461 payment means: 1-70, 74-78, 91-97 and ZZZ.
bool isPaymentMeans(const std::string& code) {
  if (code == "ZZZ") return true;
  // Only one or two digits without a leading zero pass, so "05", "0" and "100" are rejected before
  // stoi; "71" fails the ranges and "74" passes.
  if (!std::regex_match(code, std::regex("^[1-9][0-9]?$"))) return false;
  int n = std::stoi(code);
  return n <= 70 || (n >= 74 && n <= 78) || (n >= 91 && n <= 97);
}

// VAT category codes (UNTDID 5305 subset of EN 16931).
const std::string kVATCategories = "S Z E AE K G O L M";

// UNECE Rec 20 unit codes our kind of invoice may use (pieces, hours, kilometres, days, lump sum).
const std::string kUnitCodes = "C62 H87 EA HUR KMT DAY LS";

}  // namespace

std::vector<std::string> CheckInvoiceRules(const std::string& xml) {
  std::vector<std::string> broken;
  auto fail = [&](const std::string& rule, const std::string& why) { broken.push_back(rule + ": " + why); };
  pugi::xml_document doc;
  // Structural failures return a single message at once, since none of the rules below can be
  // evaluated.
  if (!doc.load_string(xml.c_str())) return {"XML: not well-formed"};
  pugi::xml_node inv = doc.child("Invoice");
  if (!inv) return {"XML: root is not Invoice"};

  // Every amount with at most two decimals.
  for (const auto& n : inv.select_nodes("//*[@currencyID]"))
    if (!cents(n.node().text().get())) fail("UBL-DT-01", std::string(n.node().name()) + " = " + n.node().text().get());

  if (text(inv, "cbc:CustomizationID") != "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0")
    fail("BR-DE-21", "customization identifier");
  if (text(inv, "cbc:ProfileID") != "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0") fail("BR-DE-21", "profile");
  if (!has(inv, "cbc:ID")) fail("BR-02", "invoice number");
  if (!has(inv, "cbc:IssueDate")) fail("BR-03", "issue date");
  // BR-DE-17 admits only this narrower set, so a code can fail it while still passing BR-CL-01
  // against the full kTypeCodes list.
  static const std::regex typeCodes("^(326|380|384|389|381|875|876|877)$");
  std::string type = text(inv, "cbc:InvoiceTypeCode");
  if (!std::regex_match(type, typeCodes)) fail("BR-DE-17", "type code " + type);
  if (!inList(kTypeCodes, type)) fail("BR-CL-01", "type code " + type);
  const std::string currency = text(inv, "cbc:DocumentCurrencyCode");
  if (currency != "EUR") fail("BR-05", "currency");
  // Every currencyID must equal the document currency; with no DocumentCurrencyCode, each amount
  // is reported.
  for (const auto& n : inv.select_nodes("//*[@currencyID]"))
    if (std::string(n.node().attribute("currencyID").value()) != currency)
      fail("BR-CL-03", std::string(n.node().name()) + " in " + n.node().attribute("currencyID").value());
  if (!has(inv, "cbc:BuyerReference")) fail("BR-DE-15", "buyer reference");
  if (auto p = inv.child("cac:InvoicePeriod")) {
    // Dates are compared as text, which orders same-length yyyy-mm-dd values by date; a missing
    // end date reads as empty, so any non-empty start fails.
    if (text(p, "cbc:StartDate") > text(p, "cbc:EndDate")) fail("BR-29", "period");
  }

  pugi::xml_node seller = inv.select_node("cac:AccountingSupplierParty/cac:Party").node();
  pugi::xml_node buyer = inv.select_node("cac:AccountingCustomerParty/cac:Party").node();
  if (!has(seller, "cac:PartyLegalEntity/cbc:RegistrationName")) fail("BR-06", "seller name");
  if (!has(buyer, "cac:PartyLegalEntity/cbc:RegistrationName")) fail("BR-07", "buyer name");
  if (!seller.child("cac:PostalAddress")) fail("BR-08", "seller address");
  if (!has(seller, "cac:PostalAddress/cac:Country/cbc:IdentificationCode")) fail("BR-09", "seller country");
  if (!buyer.child("cac:PostalAddress")) fail("BR-10", "buyer address");
  if (!has(buyer, "cac:PostalAddress/cac:Country/cbc:IdentificationCode")) fail("BR-11", "buyer country");
  if (!has(seller, "cac:PostalAddress/cbc:CityName")) fail("BR-DE-3", "seller city");
  if (!has(seller, "cac:PostalAddress/cbc:PostalZone")) fail("BR-DE-4", "seller postcode");
  if (!seller.child("cac:Contact")) fail("BR-DE-2", "seller contact");
  if (!has(seller, "cac:Contact/cbc:Name")) fail("BR-DE-5", "seller contact name");
  std::string phone = text(seller, "cac:Contact/cbc:Telephone");
  if (phone.empty()) fail("BR-DE-6", "seller telephone");
  // Needs at least three digits anywhere in the number, with anything between them.
  if (!std::regex_search(phone, std::regex("[0-9].*[0-9].*[0-9]"))) fail("BR-DE-27", "telephone digits");
  std::string mail = text(seller, "cac:Contact/cbc:ElectronicMail");
  if (mail.empty()) fail("BR-DE-7", "seller e-mail");
  // Needs exactly one @ and no blanks; an empty address fails here as well as under BR-DE-7.
  if (!std::regex_match(mail, std::regex("^[^@\\s]+@[^@\\s]+$"))) fail("BR-DE-28", "seller e-mail form");
  if (!has(buyer, "cac:PostalAddress/cbc:CityName")) fail("BR-DE-8", "buyer city");
  if (!has(buyer, "cac:PostalAddress/cbc:PostalZone")) fail("BR-DE-9", "buyer postcode");
  if (!has(seller, "cbc:EndpointID")) fail("BT-34", "seller electronic address");
  if (!has(buyer, "cbc:EndpointID")) fail("BT-49", "buyer electronic address");
  if (has(seller, "cbc:EndpointID") && !has(seller, "cbc:EndpointID/@schemeID")) fail("BR-62", "seller scheme");
  if (has(buyer, "cbc:EndpointID") && !has(buyer, "cbc:EndpointID/@schemeID")) fail("BR-63", "buyer scheme");
  // Code-list checks run only on values that are present, since absent ones were reported above.
  for (const auto& [who, party] : {std::pair{"seller", seller}, std::pair{"buyer", buyer}}) {
    std::string country = text(party, "cac:PostalAddress/cac:Country/cbc:IdentificationCode");
    if (!country.empty() && !inList(kCountries, country)) fail("BR-CL-14", std::string(who) + " country " + country);
    std::string scheme = text(party, "cbc:EndpointID/@schemeID");
    if (!scheme.empty() && !inList(kAddressSchemes, scheme)) fail("BR-CL-25", std::string(who) + " scheme " + scheme);
  }

  // The tax scheme predicate separates the VAT identifier from any other registration; either one
  // later satisfies BR-S-02 and BR-Z-02.
  std::string vatID = text(seller, "cac:PartyTaxScheme[cac:TaxScheme/cbc:ID='VAT']/cbc:CompanyID");
  std::string taxReg = text(seller, "cac:PartyTaxScheme[cac:TaxScheme/cbc:ID!='VAT']/cbc:CompanyID");
  // The first two characters must be a country code, with EL also accepted; an identifier shorter
  // than two characters yields a shorter prefix that matches nothing.
  if (!vatID.empty() && !inList(kCountries + " EL", vatID.substr(0, 2))) fail("BR-CO-09", "VAT identifier prefix");
  if (vatID.empty() && !has(seller, "cac:PartyIdentification/cbc:ID") && !has(seller, "cac:PartyLegalEntity/cbc:CompanyID"))
    fail("BR-CO-26", "seller identifier");

  // Payment.
  pugi::xml_node pm = inv.child("cac:PaymentMeans");
  if (!pm) fail("BR-DE-1", "payment instructions");
  std::string code = text(pm, "cbc:PaymentMeansCode");
  if (!isPaymentMeans(code)) fail("BR-CL-16", "payment means " + code);
  // Codes 30 and 58 require the account. The format test accepts two capital letters, two digits
  // and 11 to 30 letters or digits, so a value written with blanks fails.
  if (code == "30" || code == "58") {
    if (!has(pm, "cac:PayeeFinancialAccount/cbc:ID")) fail("BR-61", "payment account");
    // Checked strictly here: the account identifier in its electronic form, no blanks.
    std::string account = text(pm, "cac:PayeeFinancialAccount/cbc:ID");
    if (!account.empty() && !std::regex_match(account, std::regex("^[A-Z]{2}[0-9]{2}[A-Za-z0-9]{11,30}$")))
      fail("BR-DE-19", "payment account not an IBAN in electronic form: " + account);
    if (pm.child("cac:CardAccount") || pm.child("cac:PaymentMandate")) fail("BR-DE-23-a", "other payment groups");
  }

  // Lines and sums.
  auto lines = inv.select_nodes("cac:InvoiceLine");
  if (lines.empty()) fail("BR-16", "no invoice line");
  long long lineSum = 0;
  std::map<std::pair<std::string, std::string>, long long> basePerCategory;
  for (const auto& ln : lines) {
    pugi::xml_node l = ln.node();
    if (!has(l, "cbc:ID")) fail("BR-21", "line id");
    if (!has(l, "cbc:InvoicedQuantity")) fail("BR-22", "quantity");
    std::string unit = text(l, "cbc:InvoicedQuantity/@unitCode");
    if (unit.empty()) fail("BR-23", "unit code");
    if (!unit.empty() && !inList(kUnitCodes, unit)) fail("BR-CL-23", "unit code " + unit);
    if (!has(l, "cac:Item/cbc:Name")) fail("BR-25", "item name");
    auto price = cents(text(l, "cac:Price/cbc:PriceAmount"));
    if (!price) fail("BR-26", "price");
    if (price && *price < 0) fail("BR-27", "negative price");
    auto net = cents(text(l, "cbc:LineExtensionAmount"));
    // An unparsable net skips the rest of the line, so the line adds nothing to lineSum or
    // basePerCategory and the totals checks may report again.
    if (!net) {
      fail("BR-24", "line net amount");
      continue;
    }
    // The quantity text goes through atoll; e.g. quantity "3" at price 25.00 (2500 cents) needs a
    // net of 7500 cents.
    if (price && *price * std::atoll(text(l, "cbc:InvoicedQuantity").c_str()) != *net) fail("BR-24", "line net != quantity x price");
    lineSum += *net;
    std::string cat = text(l, "cac:Item/cac:ClassifiedTaxCategory/cbc:ID");
    std::string pct = text(l, "cac:Item/cac:ClassifiedTaxCategory/cbc:Percent");
    if (cat.empty()) fail("BR-CO-04", "line VAT category");
    if (!cat.empty() && !inList(kVATCategories, cat)) fail("BR-CL-18", "line VAT category " + cat);
    if (pct.empty()) fail("BR-DE-14", "line VAT rate");
    // Rates are parsed with atof, so an empty or non-numeric rate counts as 0: it fails BR-S-05
    // for S but passes BR-Z-05 for Z.
    if (cat == "S" && std::atof(pct.c_str()) <= 0) fail("BR-S-05", "standard rate not above 0");
    if (cat == "Z" && std::atof(pct.c_str()) != 0) fail("BR-Z-05", "zero rate not 0");
    // The rule name is built from the category, giving BR-S-02 or BR-Z-02, and each such line
    // reports again.
    if ((cat == "S" || cat == "Z") && vatID.empty() && taxReg.empty()) {
      fail("BR-" + cat + "-02", "seller tax identity");
      fail("BR-DE-16", "seller tax identity");
    }
    // Grouped by category and by the rate text as written, so "19" and "19.00" form separate
    // groups.
    basePerCategory[{cat, pct}] += *net;
  }

  pugi::xml_node lmt = inv.child("cac:LegalMonetaryTotal");
  auto lineExt = cents(text(lmt, "cbc:LineExtensionAmount"));
  auto taxExcl = cents(text(lmt, "cbc:TaxExclusiveAmount"));
  auto taxIncl = cents(text(lmt, "cbc:TaxInclusiveAmount"));
  auto payable = cents(text(lmt, "cbc:PayableAmount"));
  if (!lineExt) fail("BR-12", "line extension total");
  if (!taxExcl) fail("BR-13", "total without VAT");
  if (!taxIncl) fail("BR-14", "total with VAT");
  if (!payable) fail("BR-15", "amount due");
  if (lineExt && *lineExt != lineSum) fail("BR-CO-10", "sum of lines");
  if (lineExt && taxExcl && *taxExcl != *lineExt) fail("BR-CO-13", "total without VAT");

  auto totals = inv.select_nodes("cac:TaxTotal");
  // Exactly one TaxTotal is expected; only the first is read below.
  if (totals.size() != 1) fail("BR-CO-14", "one tax total in document currency expected");
  pugi::xml_node tt = inv.child("cac:TaxTotal");
  auto taxTotal = cents(text(tt, "cbc:TaxAmount"));
  if (text(tt, "cbc:TaxAmount/@currencyID") != text(inv, "cbc:DocumentCurrencyCode")) fail("BR-CO-14", "currency");
  long long subSum = 0;
  auto subs = tt.select_nodes("cac:TaxSubtotal");
  if (subs.empty()) fail("BR-CO-18", "no VAT breakdown");
  for (const auto& sn : subs) {
    pugi::xml_node s = sn.node();
    auto base = cents(text(s, "cbc:TaxableAmount"));
    auto amount = cents(text(s, "cbc:TaxAmount"));
    std::string cat = text(s, "cac:TaxCategory/cbc:ID");
    std::string pct = text(s, "cac:TaxCategory/cbc:Percent");
    if (!inList(kVATCategories, cat)) fail("BR-CL-17", "breakdown VAT category " + cat);
    if (pct.empty() && cat != "O") fail("BR-48", "breakdown VAT rate");
    if (!base || !amount) {
      fail("BR-45/46", "subtotal amounts");
      continue;
    }
    subSum += *amount;
    // Tax in cents, rounded half up: base 100.00 at rate "19" gives (10000*1900 + 5000) / 10000 =
    // 1900.
    long long expected = (*base * static_cast<long long>(std::atof(pct.c_str()) * 100) + 5000) / 10000;
    if (*amount != expected) fail("BR-CO-17", "subtotal tax " + std::to_string(*amount) + " != " + std::to_string(expected));
    // operator[] adds a zero entry for a category and rate that no line used, so such a breakdown
    // fails unless its base is 0.
    if (basePerCategory[{cat, pct}] != *base) fail("BR-" + cat + "-08", "taxable amount of " + cat + " " + pct);
    if (cat == "Z" && *amount != 0) fail("BR-Z-09", "tax of zero rate");
    if (has(s, "cac:TaxCategory/cbc:TaxExemptionReason") || has(s, "cac:TaxCategory/cbc:TaxExemptionReasonCode"))
      fail("BR-" + cat + "-10", "exemption reason");
  }
  // Each line group needs a breakdown whose category and percent text match exactly; the XPath
  // string comparison does not equate "19" with "19.00".
  for (const auto& [key, base] : basePerCategory)
    if (!inv.select_node(("cac:TaxTotal/cac:TaxSubtotal[cac:TaxCategory/cbc:ID='" + key.first + "' and cac:TaxCategory/cbc:Percent='" + key.second + "']").c_str()))
      fail("BR-" + key.first + "-01", "no breakdown for " + key.first + " " + key.second);
  if (taxTotal && *taxTotal != subSum) fail("BR-CO-14", "tax total != subtotals");
  if (taxIncl && taxExcl && taxTotal && *taxIncl != *taxExcl + *taxTotal) fail("BR-CO-15", "total with VAT");
  if (payable && taxIncl && *payable != *taxIncl) fail("BR-CO-16", "amount due");
  // A due date is needed only for a positive amount due, and either DueDate or PaymentTerms
  // satisfies it.
  if (payable && *payable > 0 && !has(inv, "cbc:DueDate") && !inv.child("cac:PaymentTerms")) fail("BR-CO-25", "due date");
  return broken;
}

std::string ValidateXRechnung(const std::string& xml, const std::string& name) {
  std::filesystem::path file;
  // SaveOutput may give a kept path; otherwise the XML is written to a temporary directory, since
  // ValidateUBLInvoice takes a file path.
  if (auto saved = SaveOutput("xrechnung", name, xml)) {
    file = *saved;
  } else {
    file = TempDir("xrechnung") / name;
    WriteFile(file, xml);
  }
  std::string report = ValidateUBLInvoice(file);
  // Each rule message is appended as its own line after the validator's report.
  for (const std::string& r : CheckInvoiceRules(xml)) report += r + "\n";
  return report;
}

}  // namespace testutil
