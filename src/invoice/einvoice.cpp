/*
 * Turns a scanned claim payload into an XRechnung invoice. The payload is parsed, and one model
 * invoice is filled with the claimant as supplier and the institute from the configuration as
 * customer. The seller's country and address scheme are then checked, totals are computed, and the
 * invoice is wrapped in an envelope. Lines come from the items text when it yields entries;
 * otherwise a single line carries the parsed sum. ToXML renders the envelope as UBL behind an XML
 * declaration, and XMLFromJSON chains both steps.
 */
#include "invoice/einvoice.h"

#include "config/settings.h"
#include "core/utf8.h"
#include "invoice/codelists.h"
#include "invoice/scanned.h"

namespace invoice {

const core::Error ErrUnreadableItem = core::Error::Sentinel("invalid items: an item's amount cannot be carried");

namespace {
// At most 40 bytes of an outside value for a message.
std::string clipped(const std::string& s) { return core::ClipUTF8(s, 40); }
}  // namespace

core::Result<EInvoice> CreateEInvoiceFromScannedData(const std::string& jsonText) {
  // The day of the conversion, read once.
  const model::Date today = model::Date::Today();
  auto parsed = parseScannedData(jsonText);
  if (!parsed) return core::Fail(parsed.error());
  const ScannedData& d = *parsed;

  // This reference is also the second candidate for the ordering code and the payment reference,
  // and it becomes the item reference of every line.
  const std::string reference = firstNonEmpty({d.InvoiceNumber, d.Number, d.NumberShort});
  const std::string itemName = core::TrimSpace(d.ItemName);
  const std::string orderingCode = firstNonEmpty({d.BuyerReference, reference});
  const std::string paymentReference = firstNonEmpty({d.PaymentReference, reference});
  // "EM" is the last candidate, and whichever scheme is chosen is checked against the scheme list
  // further down.
  const std::string inboxScheme = firstNonEmpty({d.SellerEndpointScheme, d.EndpointScheme, "EM"});
  const std::string sumText = firstNonEmpty({d.Sum, d.SumShort});
  // The liability flag alone picks the tax: 19 % "standard" or 0 % "zero". The same combination
  // goes on every line.
  const model::TaxCombo tax = d.VatLiable ? model::TaxCombo{"VAT", "standard", 19} : model::TaxCombo{"VAT", "zero", 0};

  const std::vector<lineItemEntry> entries = parseLineItems(d.Items);
  model::Amount sum;
  // The sum is parsed only when no item entries come out, so an unreadable sum does not block an
  // invoice built from its items.
  if (entries.empty()) {
    auto a = model::ParseAmount(extractAmount(sumText));
    if (!a) return core::Fail(core::Error::Wrap("invalid sum: %w", a.error()));
    sum = *a;
  }

  model::Invoice inv;
  inv.Regime = "DE";
  inv.Addons = {"de-xrechnung-v3"};
  inv.Type = "standard";
  inv.Code = reference;
  inv.Currency = "EUR";
  inv.IssueDate = today;
  inv.Tax.Rounding = "currency";
  inv.Tax.Ext["untdid-document-type"] = "380";  // commercial invoice

  model::Party& s = inv.Supplier;
  s.Name = d.SellerName;
  s.TaxID = model::TaxIdentity{d.SellerCountryCode, d.SellerTaxID};
  s.Addresses.push_back({d.SellerStreet, d.SellerCity, d.SellerPostcode, d.SellerCountryCode});
  s.Emails.push_back(d.SellerEndpoint);
  s.Telephones.push_back("0000-0000");
  s.People.push_back({d.SellerName});
  s.Inboxes.push_back({inboxScheme, d.SellerEndpoint});

  model::Party& c = inv.Customer;
  // The customer comes wholly from configuration constants: an empty street, a German address, and
  // the invoice e-mail address used both as e-mail and as inbox.
  c.Name = std::string(config::kInstituteFullName);
  c.Addresses.push_back({"", std::string(config::kInstituteCity), std::string(config::kInstituteZip), "DE"});
  c.Emails.push_back(std::string(config::kInstituteInvoiceEmail));
  c.Inboxes.push_back({"EM", std::string(config::kInstituteInvoiceEmail)});

  inv.Ordering.Code = orderingCode;
  // The ordering period is the single day of the conversion, from today to today.
  inv.Ordering.Period = model::Period{today, today};

  if (!entries.empty()) {
    // Each entry becomes one line priced by its own amount, and the lines keep the order of the
    // entries.
    for (const lineItemEntry& e : entries) {
      auto amount = model::ParseAmount(extractAmount(e.amount));
      // Leaving the line out would state another amount than the claim's documents: refuse.
      if (!amount)
        return core::Fail(core::Error::WithCause(
            core::Sprintf("invalid items: item %d \"%s\": %s", int(inv.Lines.size()) + 1, clipped(e.code).c_str(),
                          amount.error().message().c_str()),
            ErrUnreadableItem));
      model::Line l;
      l.Item.Name = lineItemLabel(e.code, d.ManualKm, e.km);
      l.Item.Ref = reference;
      l.Item.Key = "services";
      l.Item.Price = *amount;
      l.Item.Unit = "one";
      l.Taxes = {tax};
      inv.Lines.push_back(std::move(l));
    }
  } else {
    model::Line l;
    const std::string name = buildItemName(itemName, reference);
    // For a manual-kilometre claim, the single line is marked by a leading "*" on its name, but
    // not on its description.
    l.Item.Name = d.ManualKm ? "*" + name : name;
    l.Item.Description = buildItemDescription(itemName, reference);
    l.Item.Ref = reference;
    l.Item.Key = "services";
    l.Item.Price = sum;
    l.Item.Unit = "one";
    l.Taxes = {tax};
    inv.Lines.push_back(std::move(l));
  }

  model::PaymentInstructions pi;
  pi.Key = "credit-transfer";
  pi.Ext["untdid-payment-means"] = "30";  // credit transfer
  // The payment reference is the chosen reference, then " vom ", then today's date as YYYY-MM-DD.
  pi.Ref = core::Sprintf("%s vom %04d-%02d-%02d", paymentReference.c_str(), today.Year, today.Month, today.Day);
  // The profile keeps the IBAN in groups of four; the account identifier is its electronic
  // form without blanks.
  std::string iban;
  // Blanks, tabs and line breaks are dropped, so "DE00 1234 5678" becomes "DE0012345678".
  for (char ch : d.SellerIBAN)
    if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') iban += ch;
  pi.CreditTransfers.push_back({iban});
  inv.Payment.Instructions = std::move(pi);
  inv.Payment.DueDates.push_back({today, std::nullopt});

  // A validator refuses the whole invoice for a code outside its lists; say so instead.
  if (!model::IsCountryCode(d.SellerCountryCode))
    return core::Fail(core::Sprintf("invalid seller_country_code \"%s\": not an ISO 3166-1 alpha-2 code",
                                    clipped(d.SellerCountryCode).c_str()));
  // The scheme checked is the chosen one, so the "EM" fallback passes through the same test.
  if (!model::IsAddressScheme(inboxScheme))
    return core::Fail(core::Sprintf("invalid seller_endpoint_scheme \"%s\": not an electronic address scheme",
                                    clipped(inboxScheme).c_str()));

  // Calculating here reports the invoice's errors before any envelope exists. Envelope::Calculate
  // then recomputes the same totals and assigns the identifier.
  if (auto e = inv.Calculate()) return core::Fail(*e);
  auto env = model::Envelope::New(std::move(inv));
  if (!env) return core::Fail(env.error());
  if (auto e = env->Calculate()) return core::Fail(*e);
  return EInvoice{std::make_shared<model::Envelope>(std::move(*env))};
}

core::Result<std::string> EInvoice::ToXML() const { return invoice::ToXML(this); }

core::Result<std::string> ToXML(const EInvoice* e) {
  // A null pointer, an empty envelope pointer and an envelope without a document all give the same
  // error.
  if (!e || !e->Envelope || !e->Envelope->Document) return core::Fail("missing invoice");
  auto xml = model::ToUBL(*e->Envelope, model::kXRechnung30);
  if (!xml) return core::Fail(xml.error());
  // The declaration and a line break are prepended to the converter's text.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + *xml;
}

core::Result<std::string> XMLFromJSON(const std::string& jsonText) {
  auto inv = CreateEInvoiceFromScannedData(jsonText);
  if (!inv) return core::Fail(inv.error());
  return inv->ToXML();
}

}  // namespace invoice
