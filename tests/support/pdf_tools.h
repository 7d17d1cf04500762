#pragma once
// Reading rendered PDFs back with poppler-utils and zbarimg.
#include <filesystem>
#include <string>
#include <vector>

namespace pdftest {

// Writes the bytes into a fresh folder inside the test program's temporary folder, which is
// removed when the program ends, and returns the file.
std::filesystem::path WritePDF(const std::string& bytes, const std::string& name);
// pdftotext of the whole document or of one page (1-based; 0 = all); with layout, text that
// stands side by side comes out on one line.
std::string PDFText(const std::filesystem::path& pdf, int page = 0, bool layout = false);
int PDFPages(const std::filesystem::path& pdf);
// A word as pdftotext -bbox places it: page (1-based) and box in millimetres from the top-left
// corner of the page.
struct Word {
  int page = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string text;
};
std::vector<Word> PDFWords(const std::filesystem::path& pdf);
// Decodes the QR code of a page rendered at dpi; with crop, only the area of the QR code's
// fixed place is rendered. Returns the decoded text without zbarimg's prefix.
std::string DecodeQR(const std::filesystem::path& pdf, int page, bool cropToQRPlace = false, int dpi = 150);
// Number of non-overlapping occurrences.
int Count(const std::string& haystack, const std::string& needle);
// Saves the PDF and a 100 dpi PNG of its first page into ORBEK_TEST_OUTPUT/pdf when set.
void SaveForInspection(const std::string& bytes, const std::string& name);

}  // namespace pdftest
