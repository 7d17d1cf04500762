/*
 * Reads PDFs back through command-line tools. WritePDF puts the bytes into a fresh numbered
 * folder, and the other functions run pdftotext, pdfinfo, pdftoppm and zbarimg through
 * testutil::RunCommand and parse what they print. Each PDF has its own folder, so DecodeQR can
 * render its PNG beside the PDF without clashing with another PDF's pictures. RunCommand merges
 * stderr into the output, so the parsed commands send stderr to /dev/null inside a subshell to
 * keep only what the tool wrote to stdout.
 */
#include "support/pdf_tools.h"

#include "support/testutil.h"

namespace pdftest {

namespace fs = std::filesystem;

namespace {

std::string quote(const fs::path& p) { return "'" + p.string() + "'"; }

// One folder for the whole test program, removed when it ends; each PDF gets a folder of its
// own inside, for the pictures rendered beside it.
class Scratch {
 public:
  // The root is made on first use, so a program that writes no PDF creates no folder. The folders
  // are numbered 1, 2, 3 and so on.
  fs::path NextFolder() {
    if (root_.empty()) root_ = testutil::TempDir("pdf-test");
    fs::path dir = root_ / std::to_string(++count_);
    fs::create_directory(dir);
    return dir;
  }
  ~Scratch() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }

 private:
  fs::path root_;
  int count_ = 0;
};

}  // namespace

fs::path WritePDF(const std::string& bytes, const std::string& name) {
  // A function-local static is built on the first call and destroyed at program exit, which is
  // when ~Scratch removes every PDF written.
  static Scratch scratch;
  fs::path file = scratch.NextFolder() / (name + ".pdf");
  testutil::WriteFile(file, bytes);
  return file;
}

std::string PDFText(const fs::path& pdf, int page, bool layout) {
  // A page of 0 or less adds no range, so every page is read; page 3 gives " -f 3 -l 3". The final
  // "-" sends the text to stdout.
  std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return testutil::RunCommand(std::string("(pdftotext -enc UTF-8") + (layout ? " -layout" : "") + range + " " + quote(pdf) + " -) 2>/dev/null").output;
}

int PDFPages(const fs::path& pdf) {
  std::string info = testutil::RunCommand("(pdfinfo " + quote(pdf) + ") 2>/dev/null").output;
  // Reads the number after the first "Pages:"; stoi skips the spaces before it. The result is -1
  // when no such line was printed, for example when pdfinfo could not read the file.
  auto pos = info.find("Pages:");
  if (pos == std::string::npos) return -1;
  return std::stoi(info.substr(pos + 6));
}

std::vector<Word> PDFWords(const fs::path& pdf) {
  // -bbox writes HTML with one <page> tag per page and one <word> tag per word, whose xMin, yMin,
  // xMax and yMax are in points.
  std::string html = testutil::RunCommand("(pdftotext -enc UTF-8 -bbox " + quote(pdf) + " -) 2>/dev/null").output;
  auto attribute = [](const std::string& tag, const std::string& name) {
    auto at = tag.find(name + "=\"");
    // Converts points to millimetres: 72 pt * 25.4 / 72 = 25.4 mm. A missing attribute gives 0.
    return at == std::string::npos ? 0.0 : std::stod(tag.substr(at + name.size() + 2)) * 25.4 / 72;
  };
  std::vector<Word> words;
  int page = 0;
  for (std::size_t pos = 0; (pos = html.find('<', pos)) != std::string::npos;) {
    std::size_t close = html.find('>', pos);
    if (close == std::string::npos) break;
    std::string tag = html.substr(pos, close - pos + 1);
    pos = close + 1;
    // Pages are counted by their opening tags, so the words of the first page get page 1.
    if (tag.starts_with("<page ")) ++page;
    if (!tag.starts_with("<word ")) continue;
    // The text is taken verbatim from the end of the <word> tag up to the next </word>.
    Word w{page, attribute(tag, "xMin"), attribute(tag, "yMin"), attribute(tag, "xMax"), attribute(tag, "yMax"),
           html.substr(pos, html.find("</word>", pos) - pos)};
    words.push_back(std::move(w));
  }
  return words;
}

// -singlefile makes pdftoppm write prefix.png without a page suffix, which is the name zbarimg
// then reads. --raw makes zbarimg print only the decoded data.
std::string DecodeQR(const fs::path& pdf, int page, bool cropToQRPlace, int dpi) {
  fs::path prefix = pdf.parent_path() / ("qr-page" + std::to_string(page));
  std::string crop;
  if (cropToQRPlace) {
    // The QR code's place is 41 mm square at 149/241 mm; 3 mm more on every side.
    auto px = [dpi](double mm) { return std::to_string(static_cast<int>(mm / 25.4 * dpi)); };
    // At 150 dpi: 146 mm / 25.4 * 150 = 862 px from the left, 238 mm gives 1405 px from the top,
    // and 47 mm gives a square of 277 px.
    crop = " -x " + px(146) + " -y " + px(238) + " -W " + px(47) + " -H " + px(47);
  }
  testutil::RunCommand("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile -f " + std::to_string(page) +
                       " -l " + std::to_string(page) + crop + " " + quote(pdf) + " " + quote(prefix));
  auto r = testutil::RunCommand("(zbarimg --nodbus --quiet --raw -Sbinary " + quote(prefix.string() + ".png") + ") 2>/dev/null");
  std::string out = r.output;
  // Only the one newline zbarimg ends with is removed.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

int Count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  // Searching goes on after the end of each match, so matches do not overlap: "aaaa" holds "aa" 2
  // times, not 3.
  for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + needle.size()))
    ++n;
  return n;
}

// Without ORBEK_TEST_OUTPUT nothing is saved. Otherwise pdftoppm renders the saved PDF at 100 dpi
// into PNGs beside it whose names start with name.
void SaveForInspection(const std::string& bytes, const std::string& name) {
  auto saved = testutil::SaveOutput("pdf", name + ".pdf", bytes);
  if (!saved) return;
  fs::path png = saved->parent_path() / name;
  testutil::RunCommand("pdftoppm -r 100 -png " + quote(*saved) + " " + quote(png));
}

}  // namespace pdftest
