#pragma once
// Helpers every test folder shares.
#include <filesystem>
#include <optional>
#include <string>

namespace testutil {

// Folder named by ORBEK_TEST_OUTPUT joined with sub (created), or nothing when unset.
std::optional<std::filesystem::path> OutputDir(const std::string& sub);

// Writes data to OutputDir(sub)/name when ORBEK_TEST_OUTPUT is set; returns the path written.
std::optional<std::filesystem::path> SaveOutput(const std::string& sub, const std::string& name,
                                                const std::string& data);

// A fresh empty temporary folder, removed by the caller or left for the OS.
std::filesystem::path TempDir(const std::string& prefix);

// Runs a command line through /bin/sh, returns exit code and captured stdout+stderr.
struct CommandResult {
  int exitCode = -1;
  std::string output;
};
CommandResult RunCommand(const std::string& commandLine);

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& data);

// Validates an XML file against the UBL 2.1 invoice schema in ../shared with xmllint; empty text =
// valid, otherwise xmllint's report. Where the schema or xmllint is missing
// (testsupport::UBLSchemaCheckUnavailable), it marks the running test skipped with the reason and
// returns empty text.
std::string ValidateUBLInvoice(const std::filesystem::path& xmlFile);

// The LibreOffice command without a window and with its own profile folder under dir, so that
// tests can run it side by side.
std::string SofficeCommand(const std::filesystem::path& dir);

}  // namespace testutil
