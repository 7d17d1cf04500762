#include "support/pdf_tools.h"

#include "support/testutil.h"

namespace pdftest {

namespace fs = std::filesystem;

namespace {

std::string quote(const fs::path& p) { return "'" + p.string() + "'"; }

}  // namespace

fs::path WritePDF(const std::string& bytes, const std::string& name) {
  fs::path dir = testutil::TempDir("pdf-test");
  fs::path file = dir / (name + ".pdf");
  testutil::WriteFile(file, bytes);
  return file;
}

std::string PDFText(const fs::path& pdf, int page, bool layout) {
  std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return testutil::RunCommand(std::string("(pdftotext -enc UTF-8") + (layout ? " -layout" : "") + range + " " + quote(pdf) + " -) 2>/dev/null").output;
}

int PDFPages(const fs::path& pdf) {
  std::string info = testutil::RunCommand("(pdfinfo " + quote(pdf) + ") 2>/dev/null").output;
  auto pos = info.find("Pages:");
  if (pos == std::string::npos) return -1;
  return std::stoi(info.substr(pos + 6));
}

std::string DecodeQR(const fs::path& pdf, int page, bool cropToQRPlace) {
  fs::path prefix = pdf.parent_path() / ("qr-page" + std::to_string(page));
  std::string crop;
  if (cropToQRPlace) {
    // The QR code sits at 149/241 mm, 41 mm wide: at 150 dpi about 880/1423 px, 242 px wide.
    crop = " -x 860 -y 1403 -W 285 -H 285";
  }
  testutil::RunCommand("pdftoppm -r 150 -png -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) +
                       crop + " " + quote(pdf) + " " + quote(prefix));
  auto r = testutil::RunCommand("(zbarimg --nodbus --quiet --raw -Sbinary " + quote(prefix.string() + ".png") + ") 2>/dev/null");
  std::string out = r.output;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

int Count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + needle.size()))
    ++n;
  return n;
}

void SaveForInspection(const std::string& bytes, const std::string& name) {
  auto saved = testutil::SaveOutput("pdf", name + ".pdf", bytes);
  if (!saved) return;
  fs::path png = saved->parent_path() / name;
  testutil::RunCommand("pdftoppm -r 100 -png " + quote(*saved) + " " + quote(png));
}

}  // namespace pdftest
