#pragma once
// Helpers every test folder shares.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testutil {

// Folder named by ORBEK_TEST_OUTPUT joined with sub (created), or nothing when unset.
std::optional<std::filesystem::path> OutputDir(const std::string& sub);

// Writes data to OutputDir(sub)/name when ORBEK_TEST_OUTPUT is set; returns the path written.
std::optional<std::filesystem::path> SaveOutput(const std::string& sub, const std::string& name,
                                                const std::string& data);

// Copies file into OutputDir(sub), under its own name unless name is given, when
// ORBEK_TEST_OUTPUT is set: what a test produced, kept for a look.
void KeepOutput(const std::string& sub, const std::filesystem::path& file, const std::string& name = "");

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
// The same for many files in one run of xmllint (the schema is read once): empty text = all
// valid, otherwise xmllint's report, which names each file.
std::string ValidateUBLInvoices(const std::vector<std::filesystem::path>& xmlFiles);

// The LibreOffice command without a window and with its own profile folder under dir, so that
// tests can run it side by side.
std::string SofficeCommand(const std::filesystem::path& dir);

// Whether LibreOffice (soffice) is on the command search path.
bool SofficeAvailable();

// What LibreOffice makes of documents: one start of SofficeCommand(dir) converts them all into
// dir/converted, to format ("txt:Text", "pdf"). The converted files in the order given, or what
// went wrong (LibreOffice's output, the document it could not read).
std::expected<std::vector<std::filesystem::path>, std::string> SofficeConvert(
    const std::vector<std::filesystem::path>& documents, const std::filesystem::path& dir, const std::string& format);

// The plain text LibreOffice reads from each document, in order (SofficeConvert to "txt:Text").
std::expected<std::vector<std::string>, std::string> SofficeTexts(const std::vector<std::filesystem::path>& documents,
                                                                   const std::filesystem::path& dir);
std::expected<std::string, std::string> SofficeText(const std::filesystem::path& document,
                                                    const std::filesystem::path& dir);

// The content.xml of an ODT package as unzip reads it, or unzip's report.
std::expected<std::string, std::string> ODTContent(const std::filesystem::path& odt);

// Expects every piece in text; a missing piece is reported with the whole text.
void ExpectContains(const std::string& text, const std::vector<std::string>& pieces);
// Expects none of the pieces in text.
void ExpectLacks(const std::string& text, const std::vector<std::string>& pieces);

}  // namespace testutil
