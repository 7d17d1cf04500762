/*
 * Finds the external XRechnung checker and runs it. SharedDir locates the shared folder, and
 * findUnavailable checks for the checker's scripts, the UBL schema, java, the Saxon jar and
 * xmllint. XRechnungCheckUnavailable caches that answer. CheckXRechnung runs validate.sh once over
 * all files through a quoted shell command and filters its output into a per-file report;
 * ExpectXRechnungRules and CheckXRechnungTexts wrap it. UBLSchemaCheckUnavailable repeats the
 * smaller schema-only check each time it is called.
 */
#include "support/xrechnung_check.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/testutil.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Splits PATH at ':' and tests each entry for an executable file named program. Empty entries are
// skipped, and an unset PATH yields false.
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// Single-quotes s for a POSIX shell, where each embedded quote closes, escapes and reopens, so
// it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Separates the parts with ", ", so {"a", "b"} gives "a, b".
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

std::string sharedMissing() {
  return "no folder " + fs::path(ORBEK_DEFAULT_SHARED_DIR).lexically_normal().string() +
         " beside the project (it holds xrechnung-check and ubl-2.1)";
}

const char* const kUBLSchema = "ubl-2.1/xsd/maindoc/UBL-Invoice-2.1.xsd";

// Collects every missing piece rather than stopping at the first, so a single message names them
// all. A non-empty SAXON_JAR replaces the default jar path.
std::string findUnavailable() {
  const std::string shared = SharedDir();
  if (shared.empty()) return "official XRechnung rules not checked: " + sharedMissing();
  std::vector<std::string> missing;
  for (const char* part : {"xrechnung-check/validate.sh", "xrechnung-check/xsl/run-schematron.xsl", kUBLSchema})
    if (!fs::exists(fs::path(shared) / part)) missing.push_back(shared + "/" + part);
  if (!onPath("java")) missing.push_back("java (default-jre-headless)");
  const char* jar = std::getenv("SAXON_JAR");
  if (!fs::exists(jar && *jar ? jar : "/usr/share/java/Saxon-HE.jar")) missing.push_back("Saxon-HE (libsaxonhe-java)");
  if (!onPath("xmllint")) missing.push_back("xmllint (libxml2-utils)");
  if (missing.empty()) return "";
  return "official XRechnung rules not checked, missing: " + joined(missing) +
         " (scripts/test.sh installs the packages)";
}

}  // namespace

// Resolves the configured path through weakly_canonical; a resolution error or a non-directory
// gives the empty string that callers treat as absent.
std::string SharedDir() {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(ORBEK_DEFAULT_SHARED_DIR, ec);
  if (ec || !fs::is_directory(p, ec)) return "";
  return p.string();
}

std::string XRechnungCheckUnavailable() {
  // The function-local static is computed on the first call only, so later changes on disk are not
  // seen by this process.
  static const std::string why = findUnavailable();
  return why;
}

XRechnungCheckResult CheckXRechnung(const std::vector<std::string>& files) {
  XRechnungCheckResult result;
  // An empty list passes without starting Java.
  if (files.empty()) {
    result.ok = true;
    return result;
  }
  // The reason goes into report, and ok stays false.
  if (auto why = XRechnungCheckUnavailable(); !why.empty()) {
    result.report = why + "\n";
    return result;
  }
  std::string cmd = quoted(SharedDir() + "/xrechnung-check/validate.sh");
  for (const auto& f : files) cmd += " " + quoted(f);
  const auto run = testutil::RunCommand(cmd);

  // Per file: its FILE line, the lines that make it fail (schema errors, fatal and error rules)
  // and its RESULT line; warnings and valid files stay out of the report.
  std::istringstream lines(run.output);
  std::string line, block;
  std::size_t results = 0, invalid = 0;
  // Each FILE line starts a new block and each RESULT line closes it; a block reaches the report
  // only when its result is not VALID.
  while (std::getline(lines, line)) {
    if (line.rfind("FILE: ", 0) == 0) {
      block = line + "\n";
    } else if (line.rfind("RESULT: ", 0) == 0) {
      ++results;
      if (line.rfind("RESULT: VALID", 0) != 0) {
        ++invalid;
        result.report += block + line + "\n";
      }
      block.clear();
    } else if (line.rfind("XSD ", 0) == 0 || line.find(" [fatal] ") != std::string::npos ||
               line.find(" [error] ") != std::string::npos) {
      block += "  " + line + "\n";
    }
  }
  // All three conditions are needed: 3 files with only 2 RESULT lines fail even if both say VALID.
  result.ok = run.exitCode == 0 && results == files.size() && invalid == 0;
  // Exit code 1 is taken as an ordinary rule failure; any other nonzero code, or a missing RESULT,
  // also appends the raw output.
  if ((run.exitCode != 0 && run.exitCode != 1) || results != files.size())
    result.report += "validate.sh did not check every file (exit code " + std::to_string(run.exitCode) +
                     "):\n" + run.output;
  return result;
}

void ExpectXRechnungRules(const std::vector<std::string>& files) {
  if (auto why = XRechnungCheckUnavailable(); !why.empty()) {
    std::cout << why << "\n";
    return;
  }
  auto check = CheckXRechnung(files);
  EXPECT_TRUE(check.ok) << check.report;
}

XRechnungCheckResult CheckXRechnungTexts(const std::vector<std::pair<std::string, std::string>>& named) {
  const auto kept = testutil::OutputDir("xrechnung");
  // Files written to the kept output folder stay on disk; a temporary folder is removed after the
  // check.
  const fs::path dir = kept ? *kept : testutil::TempDir("xrechnung");
  std::vector<std::string> files;
  for (const auto& [name, xml] : named) {
    files.push_back((dir / name).string());
    testutil::WriteFile(files.back(), xml);
  }
  auto result = CheckXRechnung(files);
  if (!kept) fs::remove_all(dir);
  return result;
}

std::string UBLSchemaCheckUnavailable() {
  const std::string shared = SharedDir();
  if (shared.empty()) return "UBL 2.1 schema not checked: " + sharedMissing();
  std::vector<std::string> missing;
  if (!fs::exists(fs::path(shared) / kUBLSchema)) missing.push_back(shared + "/" + kUBLSchema);
  if (!onPath("xmllint")) missing.push_back("xmllint (libxml2-utils)");
  if (missing.empty()) return "";
  return "UBL 2.1 schema not checked, missing: " + joined(missing);
}

}  // namespace testsupport
