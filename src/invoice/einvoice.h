#pragma once
// The e-invoice builder: a claim payload becomes an XRechnung 3.0 invoice in UBL syntax.
#include <memory>
#include <string>

#include "core/error.h"
#include "invoice/model.h"

namespace invoice {

// The built e-invoice: the model's envelope.
struct EInvoice {
  std::shared_ptr<model::Envelope> Envelope;

  // Declaration line, a line break, then the UBL invoice indented by two blanks; no final
  // line break. Errors: "missing invoice", the converter's, "failed to marshal XML: %w".
  core::Result<std::string> ToXML() const;
};

// Issue, ordering, due and payment-reference dates are today's local date of core::Now().
core::Result<EInvoice> CreateEInvoiceFromScannedData(const std::string& jsonText);

// CreateEInvoiceFromScannedData, then ToXML; the first error unchanged.
core::Result<std::string> XMLFromJSON(const std::string& jsonText);

// ToXML of a possibly missing e-invoice.
core::Result<std::string> ToXML(const EInvoice* e);

// Sentinel of a refused items text: one of its entries has an amount the invoice cannot carry
// (unreadable or too large), and leaving its line out would change the invoice's amount.
extern const core::Error ErrUnreadableItem;

}  // namespace invoice
