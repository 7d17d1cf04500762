#pragma once
// The external oracles for e-invoices: the official XRechnung 3.0 rules (../shared/xrechnung-check)
// and the UBL 2.1 schema (../shared/ubl-2.1). Both live beside the project, not in it; a clone
// without them skips these checks with a message that names what is missing.
//
//   if (auto why = testsupport::XRechnungCheckUnavailable(); !why.empty()) GTEST_SKIP() << why;
//   auto r = testsupport::CheckXRechnung(files);
//   EXPECT_TRUE(r.ok) << r.report;
//
// The official checker starts Java (about 2 s), so collect a test's files and check them in one call.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The folder ../shared beside the project (from the source dir), or empty when absent.
std::string SharedDir();

// Empty when the official checker can be run here; else why not (names what is missing).
std::string XRechnungCheckUnavailable();

// Runs validate.sh once over all files; ok when every file passes; report holds the failing rule lines per file.
struct XRechnungCheckResult {
  bool ok = false;
  std::string report;
};
XRechnungCheckResult CheckXRechnung(const std::vector<std::string>& files);

// The three lines above as one: expects every file to pass where the checker can run here; where
// it cannot, says why on stdout and checks nothing.
void ExpectXRechnungRules(const std::vector<std::string>& files);

// Writes each (file name, XML) into ORBEK_TEST_OUTPUT/xrechnung when that is set (else a temporary
// folder) and checks them all with CheckXRechnung.
XRechnungCheckResult CheckXRechnungTexts(const std::vector<std::pair<std::string, std::string>>& named);

// Empty when xmllint and the UBL 2.1 invoice schema are here for testutil::ValidateUBLInvoice;
// else why not.
std::string UBLSchemaCheckUnavailable();

}  // namespace testsupport
