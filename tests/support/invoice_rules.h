#pragma once
// Checks of an XRechnung UBL invoice against the EN 16931 and XRechnung business rules that
// our invoices can touch (mandatory content, sums, tax breakdown, seller and payment data).
#include <filesystem>
#include <string>
#include <vector>

namespace testutil {

// Rule identifiers with a short reason for every rule the invoice breaks; empty when it passes.
std::vector<std::string> CheckInvoiceRules(const std::string& xml);

// Schema check (xmllint) and rule check together; writes the XML to a temporary file, or to
// ORBEK_TEST_OUTPUT/xrechnung/<name> when that is set. Empty text when valid.
std::string ValidateXRechnung(const std::string& xml, const std::string& name);

}  // namespace testutil
