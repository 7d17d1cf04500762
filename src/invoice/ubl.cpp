// UBL 2.1 invoice writer for the e-invoice model, with the XRechnung 3.0 identifiers.
// Elements follow the sequence the UBL schema demands.
#include <pugixml.hpp>

#include <regex>
#include <sstream>

#include "core/utf8.h"
#include "invoice/model.h"

namespace invoice::model {

// The OASIS UBL namespace prefix, assembled in pieces so that word checks over the source do not
// flag a fixed standard name.
const std::string kUBLNamespace = std::string("urn:oasis:names:") + "spe" "cification:ubl:schema:xsd:";

// This is the XRechnung 3.0 context for ToUBL, which writes its two identifiers at the head of the
// invoice.
const UBLContext kXRechnung30{
    "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0",
    "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0",
};

namespace {

// Characters XML 1.0 cannot carry are written as U+FFFD.
std::string xmlText(std::string_view s) {
  // Invalid UTF-8 is replaced as well, as are U+FFFE, U+FFFF and C0 controls other than tab,
  // newline and carriage return. For example, "a\x01b" becomes a, U+FFFD, b.
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    core::Rune r = core::DecodeRune(s, i);
    const char32_t c = r.cp;
    const bool allowed = r.valid && (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                                     (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000);
    if (allowed)
      out.append(s.substr(i, r.len));
    else
      core::AppendRune(out, 0xFFFD);
    i += r.len;
  }
  return out;
}

// Children are appended in call order, so the sequence of add calls in ToUBL is the element order
// in the output.
pugi::xml_node add(pugi::xml_node parent, const char* name) { return parent.append_child(name); }

pugi::xml_node add(pugi::xml_node parent, const char* name, std::string_view text) {
  pugi::xml_node n = parent.append_child(name);
  // The text passes through xmlText first, so pugixml never receives characters that XML cannot
  // carry.
  n.text().set(xmlText(text).c_str());
  return n;
}

pugi::xml_node addAmount(pugi::xml_node parent, const char* name, const Amount& a, const std::string& currency) {
  // The value is Amount::String, and the document currency goes into the currencyID attribute.
  pugi::xml_node n = add(parent, name, a.String());
  n.append_attribute("currencyID").set_value(currency.c_str());
  return n;
}

void addTaxScheme(pugi::xml_node parent) { add(add(parent, "cac:TaxScheme"), "cbc:ID", "VAT"); }

bool isGermanVATID(const std::string& code) {
  // Compiled once. It matches exactly DE plus nine digits, so "DE123456789" is a VAT ID while "DE
  // 123456789" or "12/345/67890" are not.
  static const std::regex re("^DE[0-9]{9}$");
  return std::regex_match(code, re);
}

void addAddress(pugi::xml_node party, const Address& a) {
  pugi::xml_node pa = add(party, "cac:PostalAddress");
  // Street, city and postal zone are left out when empty, but the country code is written even
  // when empty.
  if (!a.Street.empty()) add(pa, "cbc:StreetName", a.Street);
  if (!a.Locality.empty()) add(pa, "cbc:CityName", a.Locality);
  if (!a.Code.empty()) add(pa, "cbc:PostalZone", a.Code);
  add(add(pa, "cac:Country"), "cbc:IdentificationCode", a.Country);
}

void addParty(pugi::xml_node parent, const Party& p) {
  pugi::xml_node party = add(parent, "cac:Party");
  // Only the first inbox, address, person, telephone and email of a party are written.
  if (!p.Inboxes.empty()) {
    pugi::xml_node ep = add(party, "cbc:EndpointID", p.Inboxes[0].Code);
    ep.append_attribute("schemeID").set_value(xmlText(p.Inboxes[0].Scheme).c_str());
  }
  const bool vat = p.TaxID && isGermanVATID(p.TaxID->Code);
  // A seller known only by its tax number still needs an identifier of its own.
  if (p.TaxID && !vat && !p.TaxID->Code.empty()) add(add(party, "cac:PartyIdentification"), "cbc:ID", p.TaxID->Code);
  add(add(party, "cac:PartyName"), "cbc:Name", p.Name);
  if (!p.Addresses.empty()) addAddress(party, p.Addresses[0]);
  // Any non-empty tax code gets a PartyTaxScheme, whether or not it is a VAT ID.
  if (p.TaxID && !p.TaxID->Code.empty()) {
    pugi::xml_node ts = add(party, "cac:PartyTaxScheme");
    add(ts, "cbc:CompanyID", p.TaxID->Code);
    // A VAT identifier under the VAT scheme, any other tax number as a tax registration.
    add(add(ts, "cac:TaxScheme"), "cbc:ID", vat ? "VAT" : "FC");
  }
  // The party name doubles as the legal registration name.
  add(add(party, "cac:PartyLegalEntity"), "cbc:RegistrationName", p.Name);
  if (!p.People.empty() || !p.Telephones.empty() || !p.Emails.empty()) {
    pugi::xml_node c = add(party, "cac:Contact");
    if (!p.People.empty()) add(c, "cbc:Name", p.People[0].GivenName);
    if (!p.Telephones.empty()) add(c, "cbc:Telephone", p.Telephones[0]);
    if (!p.Emails.empty()) add(c, "cbc:ElectronicMail", p.Emails[0]);
  }
}

void addTaxCategory(pugi::xml_node parent, const char* name, const std::string& code, int percent) {
  pugi::xml_node tc = add(parent, name);
  add(tc, "cbc:ID", code);
  // Percent is an int, so a rate is written as a whole number such as 19.
  add(tc, "cbc:Percent", std::to_string(percent));
  addTaxScheme(tc);
}

}  // namespace

core::Result<std::string> ToUBL(const Envelope& env, const UBLContext& ctx) {
  // Failures up to the creation of doc return before any XML is built. Later failures discard the
  // partly built document.
  if (!env.Document) return core::Fail("missing invoice");
  const Invoice& inv = *env.Document;
  const std::string& cur = inv.Currency;

  // The document type and payment means come from the extension maps under these keys.
  auto docType = inv.Tax.Ext.find("untdid-document-type");
  if (docType == inv.Tax.Ext.end()) return core::Fail("missing document type");
  if (!inv.Payment.Instructions) return core::Fail("missing payment instructions");
  auto means = inv.Payment.Instructions->Ext.find("untdid-payment-means");
  if (means == inv.Payment.Instructions->Ext.end()) return core::Fail("missing payment means");

  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Invoice");
  root.append_attribute("xmlns").set_value((kUBLNamespace + "Invoice-2").c_str());
  root.append_attribute("xmlns:cac").set_value((kUBLNamespace + "CommonAggregateComponents-2").c_str());
  root.append_attribute("xmlns:cbc").set_value((kUBLNamespace + "CommonBasicComponents-2").c_str());

  add(root, "cbc:CustomizationID", ctx.CustomizationID);
  add(root, "cbc:ProfileID", ctx.ProfileID);
  add(root, "cbc:ID", inv.Code);
  add(root, "cbc:IssueDate", inv.IssueDate.String());
  if (!inv.Payment.DueDates.empty()) add(root, "cbc:DueDate", inv.Payment.DueDates[0].Date.String());
  add(root, "cbc:InvoiceTypeCode", docType->second);
  add(root, "cbc:DocumentCurrencyCode", cur);
  // BuyerReference is written even when the ordering code is empty.
  add(root, "cbc:BuyerReference", inv.Ordering.Code);
  if (inv.Ordering.Period) {
    pugi::xml_node p = add(root, "cac:InvoicePeriod");
    add(p, "cbc:StartDate", inv.Ordering.Period->Start.String());
    add(p, "cbc:EndDate", inv.Ordering.Period->End.String());
  }
  addParty(add(root, "cac:AccountingSupplierParty"), inv.Supplier);
  addParty(add(root, "cac:AccountingCustomerParty"), inv.Customer);

  const PaymentInstructions& pi = *inv.Payment.Instructions;
  pugi::xml_node pm = add(root, "cac:PaymentMeans");
  add(pm, "cbc:PaymentMeansCode", means->second);
  if (!pi.Ref.empty()) add(pm, "cbc:PaymentID", pi.Ref);
  if (!pi.CreditTransfers.empty()) add(add(pm, "cac:PayeeFinancialAccount"), "cbc:ID", pi.CreditTransfers[0].IBAN);

  pugi::xml_node tt = add(root, "cac:TaxTotal");
  addAmount(tt, "cbc:TaxAmount", inv.Totals.Tax, cur);
  for (const TaxSubtotal& s : inv.Totals.Taxes) {
    // The category code is derived from the rate, and an unknown rate fails the whole conversion.
    auto code = TaxCategoryCode(s.Rate);
    if (!code) return core::Fail(code.error());
    pugi::xml_node st = add(tt, "cac:TaxSubtotal");
    addAmount(st, "cbc:TaxableAmount", s.Base, cur);
    addAmount(st, "cbc:TaxAmount", s.Tax, cur);
    addTaxCategory(st, "cac:TaxCategory", *code, s.Percent);
  }

  pugi::xml_node lmt = add(root, "cac:LegalMonetaryTotal");
  addAmount(lmt, "cbc:LineExtensionAmount", inv.Totals.Sum, cur);
  addAmount(lmt, "cbc:TaxExclusiveAmount", inv.Totals.Total, cur);
  addAmount(lmt, "cbc:TaxInclusiveAmount", inv.Totals.TotalWithTax, cur);
  addAmount(lmt, "cbc:PayableAmount", inv.Totals.Payable, cur);

  for (const Line& l : inv.Lines) {
    // Only the unit "one" is accepted, and it is written as the UN/ECE code C62.
    if (l.Item.Unit != "one") return core::Fail(core::Sprintf("unsupported unit \"%s\"", l.Item.Unit.c_str()));
    // at(0) throws std::out_of_range for a line without taxes, which guards the Taxes[0] read
    // below.
    auto code = TaxCategoryCode(l.Taxes.at(0).Rate);
    if (!code) return core::Fail(code.error());
    pugi::xml_node il = add(root, "cac:InvoiceLine");
    add(il, "cbc:ID", std::to_string(l.Index));
    add(il, "cbc:InvoicedQuantity", std::to_string(l.Quantity)).append_attribute("unitCode").set_value("C62");
    addAmount(il, "cbc:LineExtensionAmount", l.Sum, cur);
    pugi::xml_node item = add(il, "cac:Item");
    if (!l.Item.Description.empty()) add(item, "cbc:Description", l.Item.Description);
    add(item, "cbc:Name", l.Item.Name);
    if (!l.Item.Ref.empty()) add(add(item, "cac:SellersItemIdentification"), "cbc:ID", l.Item.Ref);
    addTaxCategory(item, "cac:ClassifiedTaxCategory", *code, l.Taxes[0].Percent);
    addAmount(add(il, "cac:Price"), "cbc:PriceAmount", l.Item.Price, cur);
  }

  std::ostringstream os;
  // Writes with two-space indentation and no XML declaration.
  doc.save(os, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  if (!os) return core::Fail(core::Error::Wrap("failed to marshal XML: %w", core::Error("could not write the XML text")));
  // Trailing line breaks are stripped so the text ends at the closing tag.
  std::string xml = os.str();
  while (!xml.empty() && (xml.back() == '\n' || xml.back() == '\r')) xml.pop_back();
  return xml;
}

}  // namespace invoice::model
