/*
 * Shared test helpers for files, shell commands and optional kept output. RunCommand is the hub:
 * it runs a line through popen with stderr merged into the output. The UBL schema check, the
 * LibreOffice conversions and the ODT reader build their shell lines with quoted() and judge the
 * result by its exit code and output. ORBEK_TEST_OUTPUT, through OutputDir, decides whether
 * SaveOutput and KeepOutput write anything. SofficeText rests on SofficeTexts, which rests on
 * SofficeConvert and through it on SofficeCommand.
 */
#include "support/testutil.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/xrechnung_check.h"

namespace testutil {

namespace {

// One shell word, whatever the path holds.
std::string quoted(const std::string& s) {
  // Nothing is special between single quotes except the quote itself, which becomes '\''; a'b
  // becomes 'a'\''b'.
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

// An unset and an empty variable both mean no output. create_directories makes every missing level
// and does nothing when the folder exists.
std::optional<std::filesystem::path> OutputDir(const std::string& sub) {
  const char* root = std::getenv("ORBEK_TEST_OUTPUT");
  if (!root || !*root) return std::nullopt;
  std::filesystem::path p = std::filesystem::path(root) / sub;
  std::filesystem::create_directories(p);
  return p;
}

// The returned path lets a caller write more beside the file, as SaveForInspection does with its
// PNGs.
std::optional<std::filesystem::path> SaveOutput(const std::string& sub, const std::string& name,
                                                const std::string& data) {
  auto dir = OutputDir(sub);
  if (!dir) return std::nullopt;
  auto p = *dir / name;
  WriteFile(p, data);
  return p;
}

// An empty name keeps the file's own name. An existing copy is overwritten, so a rerun replaces
// old output.
void KeepOutput(const std::string& sub, const std::filesystem::path& file, const std::string& name) {
  auto dir = OutputDir(sub);
  if (!dir) return;
  std::filesystem::copy_file(file, *dir / (name.empty() ? file.filename().string() : name),
                             std::filesystem::copy_options::overwrite_existing);
}

// create_directory returns false when the folder already exists, so a name taken by another run is
// retried with a new random number instead of being shared.
std::filesystem::path TempDir(const std::string& prefix) {
  std::random_device rd;
  for (;;) {
    auto p = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
    if (std::filesystem::create_directory(p)) return p;
  }
}

CommandResult RunCommand(const std::string& commandLine) {
  CommandResult r;
  // With stderr merged, a tool's complaints reach the caller. Callers that want stdout only add
  // their own redirection inside the line.
  std::string cmd = commandLine + " 2>&1";
  FILE* f = popen(cmd.c_str(), "r");
  // When popen fails, the result keeps exitCode -1 and empty output.
  if (!f) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) r.output.append(buf.data(), n);
  // pclose waits for the shell. A normal exit gives its code, which is 127 when the shell found no
  // such command; a signal gives -1.
  int status = pclose(f);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string ReadFile(const std::filesystem::path& p) {
  // Binary mode keeps bytes such as NUL and CR unchanged, which the fakes' logs and PDFs need.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << data;
}

std::string ValidateUBLInvoices(const std::vector<std::filesystem::path>& xmlFiles) {
  // GTEST_SKIP returns from a void function, hence the lambda called at once. It marks the test
  // skipped but leaves only the lambda, so the explicit return follows.
  if (auto why = testsupport::UBLSchemaCheckUnavailable(); !why.empty()) {
    // Nothing to check against here: the running test is marked skipped with the reason.
    [&] { GTEST_SKIP() << why; }();
    return "";
  }
  auto xsd = std::filesystem::path(testsupport::SharedDir()) / "ubl-2.1/xsd/maindoc/UBL-Invoice-2.1.xsd";
  // --nonet keeps xmllint off the network, so schema imports must resolve from the local folder.
  // --noout leaves only the report. All files go into one run, so the schema is parsed once.
  std::string cmd = "xmllint --nonet --noout --schema " + quoted(xsd.string());
  for (const auto& f : xmlFiles) cmd += " " + quoted(f.string());
  auto r = RunCommand(cmd);
  if (r.exitCode == 0) return "";
  // A failing run with no output still gives nonempty text, so an empty result always means valid.
  return r.output.empty() ? "xmllint failed" : r.output;
}

std::string ValidateUBLInvoice(const std::filesystem::path& xmlFile) { return ValidateUBLInvoices({xmlFile}); }

std::string SofficeCommand(const std::filesystem::path& dir) {
  return "soffice -env:UserInstallation=file://" + (dir / "lo-profile").string() + " --headless --norestore";
}

// command -v exits with 0 only when the name resolves.
bool SofficeAvailable() { return RunCommand("command -v soffice >/dev/null").exitCode == 0; }

std::expected<std::vector<std::filesystem::path>, std::string> SofficeConvert(
    const std::vector<std::filesystem::path>& documents, const std::filesystem::path& dir, const std::string& format) {
  const auto out = dir / "converted";
  std::string cmd = SofficeCommand(dir) + " --convert-to " + quoted(format) + " --outdir " + quoted(out.string());
  for (const auto& d : documents) cmd += " " + quoted(d.string());
  auto run = RunCommand(cmd);
  if (run.exitCode != 0)
    return std::unexpected("soffice ended with exit code " + std::to_string(run.exitCode) + ":\n" + run.output);
  // "txt:Text" writes .txt files, "pdf" .pdf files.
  const std::string ending = "." + format.substr(0, format.find(':'));
  std::vector<std::filesystem::path> converted;
  for (const auto& d : documents) {
    // Exit code 0 alone is not taken as success: each expected file is checked, and the first one
    // missing ends the call with soffice's output.
    converted.push_back(out / (d.stem().string() + ending));
    if (!std::filesystem::exists(converted.back()))
      return std::unexpected("LibreOffice could not read " + d.string() + ":\n" + run.output);
  }
  return converted;
}

std::expected<std::vector<std::string>, std::string> SofficeTexts(const std::vector<std::filesystem::path>& documents,
                                                                   const std::filesystem::path& dir) {
  auto converted = SofficeConvert(documents, dir, "txt:Text");
  if (!converted) return std::unexpected(converted.error());
  std::vector<std::string> texts;
  for (const auto& f : *converted) texts.push_back(ReadFile(f));
  return texts;
}

std::expected<std::string, std::string> SofficeText(const std::filesystem::path& document,
                                                    const std::filesystem::path& dir) {
  // One document in gives one path out, so front() is that document's text.
  auto texts = SofficeTexts({document}, dir);
  if (!texts) return std::unexpected(texts.error());
  return texts->front();
}

std::expected<std::string, std::string> ODTContent(const std::filesystem::path& odt) {
  // -p writes the member to stdout without extracting it. A nonzero exit returns unzip's report
  // instead.
  auto run = RunCommand("unzip -p " + quoted(odt.string()) + " content.xml");
  if (run.exitCode != 0) return std::unexpected(run.output);
  return run.output;
}

void ExpectContains(const std::string& text, const std::vector<std::string>& pieces) {
  // On failure, the message shows the missing piece and then the whole text.
  for (const auto& p : pieces) EXPECT_NE(text.find(p), std::string::npos) << p << "\n" << text;
}

void ExpectLacks(const std::string& text, const std::vector<std::string>& pieces) {
  for (const auto& p : pieces) EXPECT_EQ(text.find(p), std::string::npos) << p << "\n" << text;
}

}  // namespace testutil
