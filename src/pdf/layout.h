#pragma once
// The building blocks every claim PDF is composed of, on top of a small cell-based writer.
// Positions and sizes are millimetres from the top-left corner of the page, font sizes points.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"

namespace pdf {

// One row of a cost table; a bold row gets a thin rule above label and value.
struct CostRow {
  std::string Label;  // may hold line breaks
  std::string Value;  // already formatted, with its unit
  bool Bold = false;
};

// One receipt line of the attachment box.
struct AttachmentItem {
  std::string Description;
};

// UTF-8 to code page 1252; characters the code page lacks (and broken UTF-8) become ".".
std::string utf8ToCP1252(std::string_view utf8);

// Turns UTF-8 text into the bytes the document's fonts print.
using Translator = std::function<std::string(std::string_view)>;

// A4 portrait document in millimetres with cells and multi-line cells, drawn with the
// base-14 Helvetica in WinAnsiEncoding. The first failure of any operation is kept; every
// later operation does nothing and Output returns that failure.
class Document {
 public:
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  static constexpr double kPageWidth = 210;
  static constexpr double kPageHeight = 297;
  static constexpr double kLeftMargin = 20;
  static constexpr double kTopMargin = 15;
  static constexpr double kRightMargin = 20;
  static constexpr double kBottomMargin = 15;
  static constexpr double kPageBreakTrigger = kPageHeight - kBottomMargin;  // 282
  static constexpr double kCellMargin = 1.0;

  void AddPage();
  int PageCount() const { return pageCount_; }

  // style "" (regular) or "B" (bold); size in points.
  void SetFont(std::string_view style, double sizePt);
  void SetFillColor(int r, int g, int b);
  void SetDrawColor(int r, int g, int b);

  double GetX() const { return x_; }
  double GetY() const { return y_; }
  void SetX(double x) { x_ = x; }
  void SetXY(double x, double y) { x_ = x, y_ = y; }
  // Cursor to the left margin and h down.
  void Ln(double h);

  // Width of already translated text in the current font.
  double GetStringWidth(std::string_view text) const;

  // One line in a box w × h. border: "" or any of "1", "L", "T", "R", "B". ln: 0 = cursor to
  // the right, 1 = next line at the left margin, 2 = below. align "L", "C" or "R"; the text is
  // vertically centred in h.
  void Cell(double w, double h, std::string_view text, std::string_view border = "", int ln = 0,
            std::string_view align = "L", bool fill = false);
  // Text wrapped at word boundaries into lines of width w and line height h (breaking inside
  // a word only when it does not fit alone); cursor to the left margin below it.
  void MultiCell(double w, double h, std::string_view text, std::string_view border = "",
                 std::string_view align = "L", bool fill = false);
  // The number of lines MultiCell would print the text in at width w and the current font.
  int MultiCellLines(double w, std::string_view text) const;

  // Registers a PNG from memory under a name (once per name) and places it; the cursor stays.
  void Image(const std::string& name, std::string_view png, double x, double y, double w, double h);

  // A PNG decoded ahead of time, so that a picture used by every document (the logo) is not
  // decoded again for each one.
  struct PreparedImage {
    unsigned width = 0;
    unsigned height = 0;
    std::string rgb;    // 8-bit RGB rows
    std::string alpha;  // 8-bit alpha rows; empty when fully opaque
  };
  static core::Result<PreparedImage> PreparePNG(std::string_view png);
  void Image(const std::string& name, const PreparedImage& img, double x, double y, double w, double h);

  // Error slot.
  bool Ok() const { return !err_; }
  // Keeps the error unless one is held already.
  void SetError(const core::Error& e);

  // The finished document, or the held error.
  core::Result<std::string> Output();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  core::Status err_;
  int pageCount_ = 0;
  double x_ = kLeftMargin;
  double y_ = kTopMargin;
  bool bold_ = false;
  double fontSizePt_ = 10;
  int fill_[3] = {255, 255, 255};
  int draw_[3] = {0, 0, 0};
  double lineWidth_ = 0.2;

  void rect(double x, double y, double w, double h, bool fill, bool stroke);
  void line(double x1, double y1, double x2, double y2);
  void text(double x, double y, std::string_view text);
  // False, with the error held, when loading the image went wrong.
  bool imageLoaded(void* image, const std::string& name);
  void drawImage(void* image, double x, double y, double w, double h);
  int charWidth(unsigned char c) const;
  std::vector<std::string> wrap(double w, std::string_view text) const;
};

// --- Layout blocks, drawn in the order a claim document gives ---

struct NewPDFResult {
  std::unique_ptr<Document> doc;
  Translator tr;
};
NewPDFResult newPDF();

void addLogo(Document& doc);
void titleBlock(Document& doc, const Translator& tr, const std::string& title, const std::string& subtitle,
                const std::string& eventNumber);
void recipientBlock(Document& doc, const Translator& tr, const std::string& contact);
void infoTable2(Document& doc, const Translator& tr, const std::vector<std::string>& left,
                const std::vector<std::string>& right);
void costTable(Document& doc, const Translator& tr, const std::vector<CostRow>& rows);
// Estimated height of a cost-table label (already translated) in the current font.
double costRowHeight(const Document& doc, std::string_view label, double width);
void manualKmNote(Document& doc, const Translator& tr, bool manualKm);
void attachmentList(Document& doc, const Translator& tr, const std::vector<AttachmentItem>& items);
void remarksBlock(Document& doc, const Translator& tr, const std::string& remarks);
void footerBlock(Document& doc, const Translator& tr, const std::string& note, const std::string& dateAndPlace,
                 const std::string& name);
void addQR(Document& doc, const Translator& tr, const std::string& eventNumber, std::string_view qrPNG);
core::Result<std::string> exportBytes(Document& doc);

}  // namespace pdf
