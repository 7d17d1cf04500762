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

std::optional<std::filesystem::path> OutputDir(const std::string& sub) {
  const char* root = std::getenv("ORBEK_TEST_OUTPUT");
  if (!root || !*root) return std::nullopt;
  std::filesystem::path p = std::filesystem::path(root) / sub;
  std::filesystem::create_directories(p);
  return p;
}

std::optional<std::filesystem::path> SaveOutput(const std::string& sub, const std::string& name,
                                                const std::string& data) {
  auto dir = OutputDir(sub);
  if (!dir) return std::nullopt;
  auto p = *dir / name;
  WriteFile(p, data);
  return p;
}

std::filesystem::path TempDir(const std::string& prefix) {
  std::random_device rd;
  for (;;) {
    auto p = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
    if (std::filesystem::create_directory(p)) return p;
  }
}

CommandResult RunCommand(const std::string& commandLine) {
  CommandResult r;
  std::string cmd = commandLine + " 2>&1";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) r.output.append(buf.data(), n);
  int status = pclose(f);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << data;
}

std::string ValidateUBLInvoice(const std::filesystem::path& xmlFile) {
  if (auto why = testsupport::UBLSchemaCheckUnavailable(); !why.empty()) {
    // Nothing to check against here: the running test is marked skipped with the reason.
    [&] { GTEST_SKIP() << why; }();
    return "";
  }
  auto xsd = std::filesystem::path(testsupport::SharedDir()) / "ubl-2.1/xsd/maindoc/UBL-Invoice-2.1.xsd";
  auto r = RunCommand("xmllint --nonet --noout --schema '" + xsd.string() + "' '" + xmlFile.string() + "'");
  if (r.exitCode == 0) return "";
  return r.output.empty() ? "xmllint failed" : r.output;
}

std::string SofficeCommand(const std::filesystem::path& dir) {
  return "soffice -env:UserInstallation=file://" + (dir / "lo-profile").string() + " --headless --norestore";
}

}  // namespace testutil
