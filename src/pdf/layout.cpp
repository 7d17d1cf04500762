/*
 * Wraps the libharu writer in a cursor-based document model that uses millimetre coordinates
 * measured from the top-left corner, and holds the shared layout blocks the claim documents are
 * built from. Text arrives as UTF-8, is converted to code page 1252 by the Translator passed to
 * every block, and is drawn with the two built-in Helvetica faces in WinAnsiEncoding. Their
 * per-byte widths are cached at construction for wrapping and alignment. Drawing calls read and
 * move the cursor, and Cell starts a new page when a box would cross kPageBreakTrigger. Writer
 * errors reach the document through hpdfErrorHandler; only the first is kept, drawing calls then
 * return early, and Output returns the error instead of bytes.
 */
#include "pdf/layout.h"

#include <hpdf.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "config/settings.h"
#include "core/utf8.h"
#include "pdf/logo.h"

namespace pdf {

// ---------------------------------------------------------------------------
// Code page 1252

namespace {

// The code points of 0x80..0x9F; 0 where the code page has no character.
constexpr std::array<char32_t, 32> kCP1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and U+00A0..U+00FF keep their value as the byte. Other code points are looked up in the
// table, and the index gives the byte 0x80 + i. Anything not found, including the C1 controls
// U+0080..U+009F, becomes '.'. Because zero returns first, the table's 0 entries can never match.
char toCP1252(char32_t cp) {
  if (cp == 0) return '.';  // a NUL would end the text in the writer
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kCP1252High.size(); ++i)
    if (kCP1252High[i] == cp) return static_cast<char>(0x80 + i);
  return '.';
}

}  // namespace

// Each decoded rune yields exactly one output byte, so the result is never longer than the input
// and the reserve is enough.
std::string utf8ToCP1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    // One "." per broken byte, then carry on with the next byte.
    core::Rune r = core::DecodeRune(s, i);
    out.push_back(r.valid ? toCP1252(r.cp) : '.');
    i += r.len;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Document

namespace {

// There are 72 points to the inch and 25.4 mm to the inch, so 1 mm is about 2.835 pt. Every writer
// call multiplies by this constant and flips y, since the PDF origin is the bottom-left corner.
constexpr double kPtPerMM = 72.0 / 25.4;

// Installed by HPDF_New with the Document as user data. It names a few common codes, giving for
// example "invalid PNG image (code 0x…, detail …)", and records the error through SetError, so
// only the first error survives.
void hpdfErrorHandler(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData) {
  auto* doc = static_cast<Document*>(userData);
  const char* what = "PDF writer error";
  switch (errorNo) {
    case HPDF_INVALID_PNG_IMAGE:
    case HPDF_LIBPNG_ERROR:
      what = "invalid PNG image";
      break;
    case HPDF_FAILD_TO_ALLOC_MEM:
      what = "out of memory";
      break;
    case HPDF_INVALID_FONT_NAME:
    case HPDF_INVALID_FONT:
    case HPDF_PAGE_INVALID_FONT:
      what = "font problem";
      break;
    case HPDF_STRING_OUT_OF_RANGE:
      what = "text too long";
      break;
    default:
      break;
  }
  doc->SetError(core::Error(core::Sprintf("%s (code 0x%04lX, detail %lu)", what,
                                          static_cast<unsigned long>(errorNo),
                                          static_cast<unsigned long>(detailNo))));
}

}  // namespace

// page is the most recently added page, which is the only one drawn on. The width tables hold each
// byte's width in thousandths of the font size. images maps a name to a loaded image, so a second
// use of the same name reuses the first image whatever bytes come with it.
struct Document::Impl {
  HPDF_Doc pdf = nullptr;
  HPDF_Page page = nullptr;
  HPDF_Font regular = nullptr;
  HPDF_Font bold = nullptr;
  std::array<int, 256> regularWidths{};
  std::array<int, 256> boldWidths{};
  std::map<std::string, HPDF_Image> images;
};

Document::Document() : impl_(std::make_unique<Impl>()) {
  // this is handed to the writer so that errors raised from here on, even inside this constructor,
  // land in err_.
  impl_->pdf = HPDF_New(hpdfErrorHandler, this);
  if (!impl_->pdf) {
    SetError(core::Error("could not create PDF document"));
    return;
  }
  HPDF_SetCompressionMode(impl_->pdf, HPDF_COMP_ALL);
  impl_->regular = HPDF_GetFont(impl_->pdf, "Helvetica", "WinAnsiEncoding");
  impl_->bold = HPDF_GetFont(impl_->pdf, "Helvetica-Bold", "WinAnsiEncoding");
  // When a font lookup fails, the handler has already recorded an error; the width tables then
  // stay zero and are not filled from null fonts.
  if (!Ok()) return;
  for (int c = 0; c < 256; ++c) {
    HPDF_BYTE b = static_cast<HPDF_BYTE>(c);
    impl_->regularWidths[c] = static_cast<int>(HPDF_Font_TextWidth(impl_->regular, &b, 1).width);
    impl_->boldWidths[c] = static_cast<int>(HPDF_Font_TextWidth(impl_->bold, &b, 1).width);
  }
}

Document::~Document() {
  // Freeing the writer document also releases the pages, fonts and images it created; none of them
  // is freed separately.
  if (impl_->pdf) HPDF_Free(impl_->pdf);
}

void Document::SetError(const core::Error& e) {
  // The first error wins, so the root cause is reported rather than the failures that follow from
  // it.
  if (!err_) err_ = e;
}

// Resets the cursor to the top-left margins. pageCount_ lets costTable notice that a page break
// happened inside a row.
void Document::AddPage() {
  if (!Ok()) return;
  HPDF_Page page = HPDF_AddPage(impl_->pdf);
  if (!Ok() || !page) return;
  HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(kPageWidth * kPtPerMM));
  HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(kPageHeight * kPtPerMM));
  impl_->page = page;
  ++pageCount_;
  x_ = kLeftMargin;
  y_ = kTopMargin;
}

void Document::SetFont(std::string_view style, double sizePt) {
  // Only the presence of 'B' matters, and any other letters are ignored. The font is applied at
  // drawing time, but widths change at once, so wrap and GetStringWidth use the font set last.
  bold_ = style.find('B') != std::string_view::npos;
  fontSizePt_ = sizePt;
}

// Colours are 0..255 per channel and are scaled to 0..1 only when rect or line draws.
void Document::SetFillColor(int r, int g, int b) { fill_[0] = r, fill_[1] = g, fill_[2] = b; }
void Document::SetDrawColor(int r, int g, int b) { draw_[0] = r, draw_[1] = g, draw_[2] = b; }

void Document::Ln(double h) {
  // Ln always returns x to the left margin, even when h is 0.
  x_ = kLeftMargin;
  y_ += h;
}

int Document::charWidth(unsigned char c) const {
  return bold_ ? impl_->boldWidths[c] : impl_->regularWidths[c];
}

// Sums the cached widths of CP1252 bytes, not of UTF-8. For example, 500 units at 10 pt give 5 pt,
// which is about 1.76 mm.
double Document::GetStringWidth(std::string_view text) const {
  long units = 0;
  for (unsigned char c : text) units += charWidth(c);
  return static_cast<double>(units) * fontSizePt_ / 1000.0 / kPtPerMM;
}

void Document::rect(double x, double y, double w, double h, bool fill, bool stroke) {
  if (!Ok() || !impl_->page) return;
  HPDF_Page p = impl_->page;
  HPDF_Page_SetLineWidth(p, static_cast<HPDF_REAL>(lineWidth_ * kPtPerMM));
  HPDF_Page_SetRGBFill(p, fill_[0] / 255.f, fill_[1] / 255.f, fill_[2] / 255.f);
  HPDF_Page_SetRGBStroke(p, draw_[0] / 255.f, draw_[1] / 255.f, draw_[2] / 255.f);
  // y counts from the top, so the rectangle's lower edge in PDF space is kPageHeight − y − h. Cell
  // calls this only when fill or frame is set.
  HPDF_Page_Rectangle(p, static_cast<HPDF_REAL>(x * kPtPerMM),
                      static_cast<HPDF_REAL>((kPageHeight - y - h) * kPtPerMM),
                      static_cast<HPDF_REAL>(w * kPtPerMM), static_cast<HPDF_REAL>(h * kPtPerMM));
  if (fill && stroke) HPDF_Page_FillStroke(p);
  else if (fill) HPDF_Page_Fill(p);
  else HPDF_Page_Stroke(p);
}

void Document::line(double x1, double y1, double x2, double y2) {
  if (!Ok() || !impl_->page) return;
  HPDF_Page p = impl_->page;
  HPDF_Page_SetLineWidth(p, static_cast<HPDF_REAL>(lineWidth_ * kPtPerMM));
  HPDF_Page_SetRGBStroke(p, draw_[0] / 255.f, draw_[1] / 255.f, draw_[2] / 255.f);
  HPDF_Page_MoveTo(p, static_cast<HPDF_REAL>(x1 * kPtPerMM), static_cast<HPDF_REAL>((kPageHeight - y1) * kPtPerMM));
  HPDF_Page_LineTo(p, static_cast<HPDF_REAL>(x2 * kPtPerMM), static_cast<HPDF_REAL>((kPageHeight - y2) * kPtPerMM));
  HPDF_Page_Stroke(p);
}

void Document::text(double x, double y, std::string_view s) {
  if (!Ok() || !impl_->page || s.empty()) return;
  HPDF_Page p = impl_->page;
  std::string z(s);  // the writer wants a terminated string
  // rect leaves the box fill colour set on the page, so text would otherwise take the shading
  // colour.
  HPDF_Page_SetRGBFill(p, 0, 0, 0);  // text is always black
  HPDF_Page_BeginText(p);
  HPDF_Page_SetFontAndSize(p, bold_ ? impl_->bold : impl_->regular, static_cast<HPDF_REAL>(fontSizePt_));
  HPDF_Page_TextOut(p, static_cast<HPDF_REAL>(x * kPtPerMM), static_cast<HPDF_REAL>((kPageHeight - y) * kPtPerMM),
                    z.c_str());
  HPDF_Page_EndText(p);
}

// Draws one box of w × h at the cursor. Border "1" draws a full frame, and any other string draws
// separate L/T/R/B rules. ln 0 moves right by w, 1 moves to the next line at the left margin, and
// 2 moves down while keeping x.
void Document::Cell(double w, double h, std::string_view s, std::string_view border, int ln,
                    std::string_view align, bool fill) {
  if (!Ok()) return;
  if (y_ + h > kPageBreakTrigger) {
    double x = x_;
    // x is kept across the break so a cell in a column carries on in that column at the top margin
    // of the new page.
    AddPage();
    x_ = x;
  }
  if (w == 0) w = kPageWidth - kRightMargin - x_;
  bool frame = border == "1";
  if (fill || frame) rect(x_, y_, w, h, fill, frame);
  if (!frame && !border.empty()) {
    auto has = [&](char c) { return border.find(c) != std::string_view::npos; };
    if (has('L')) line(x_, y_, x_, y_ + h);
    if (has('T')) line(x_, y_, x_ + w, y_);
    if (has('R')) line(x_ + w, y_, x_ + w, y_ + h);
    if (has('B')) line(x_, y_ + h, x_ + w, y_ + h);
  }
  // No line of a page shows more than a few hundred characters; the writer refuses texts
  // beyond 64 KB, so a single-line cell keeps only the part that could be seen.
  constexpr std::size_t kMaxVisible = 4096;
  // Right-aligned text keeps its tail, since that is the end which lines up with the right edge.
  if (s.size() > kMaxVisible) s = align == "R" ? s.substr(s.size() - kMaxVisible) : s.substr(0, kMaxVisible);
  if (!s.empty()) {
    double dx = kCellMargin;
    // Right-aligned text ends kCellMargin short of the box's right edge. Centred text ignores the
    // margin.
    if (align == "R") dx = w - kCellMargin - GetStringWidth(s);
    else if (align == "C") dx = (w - GetStringWidth(s)) / 2;
    // Baseline placed so that the text sits vertically centred in the box.
    double fontSizeMM = fontSizePt_ / kPtPerMM;
    // For 10 pt, about 3.53 mm, in a 5 mm cell, the baseline lies 2.5 + 1.06 = 3.56 mm below the
    // top of the box.
    text(x_ + dx, y_ + 0.5 * h + 0.3 * fontSizeMM, s);
  }
  if (ln > 0) {
    y_ += h;
    if (ln == 1) x_ = kLeftMargin;
  } else {
    x_ += w;
  }
}

// Splits text into lines that fit w minus both cell margins. Breaks fall at the last space that
// fits, with that space dropped, or mid-word when there is no space. Explicit newlines always
// break, carriage returns are removed, and one trailing newline is ignored, so "a\n" gives one
// line.
std::vector<std::string> Document::wrap(double w, std::string_view s) const {
  if (w == 0) w = kPageWidth - kRightMargin - x_;
  // The limit is converted from mm to font units so that it can be compared with the summed cached
  // widths.
  const double wmax = (w - 2 * kCellMargin) * 1000.0 / fontSizePt_ * kPtPerMM;  // font units

  std::string text;
  text.reserve(s.size());
  for (char c : s)
    if (c != '\r') text.push_back(c);
  std::size_t nb = text.size();
  if (nb > 0 && text[nb - 1] == '\n') --nb;

  std::vector<std::string> lines;
  std::size_t i = 0, j = 0;
  long sep = -1;
  double l = 0;
  while (i < nb) {
    char c = text[i];
    if (c == '\n') {
      lines.push_back(text.substr(j, i - j));
      ++i;
      sep = -1;
      j = i;
      l = 0;
      continue;
    }
    // The space's own width counts toward the line, so a line can break just before a space that
    // does not fit.
    if (c == ' ') sep = static_cast<long>(i);
    l += charWidth(static_cast<unsigned char>(c));
    if (l > wmax) {
      if (sep == -1) {
        // A single character wider than the line is taken alone, so the loop always advances.
        if (i == j) ++i;
        lines.push_back(text.substr(j, i - j));
      } else {
        lines.push_back(text.substr(j, static_cast<std::size_t>(sep) - j));
        // Resumes after the space, so that the next line starts with the following word.
        i = static_cast<std::size_t>(sep) + 1;
      }
      sep = -1;
      j = i;
      l = 0;
    } else {
      ++i;
    }
  }
  // The remainder is always pushed, so empty text yields one empty line, and MultiCell then draws
  // a single blank cell.
  lines.push_back(text.substr(j, i - j));
  return lines;
}

// Uses the current font and, for w 0, the current x, so callers must set both as they will be when
// drawing.
int Document::MultiCellLines(double w, std::string_view text) const { return static_cast<int>(wrap(w, text).size()); }

void Document::MultiCell(double w, double h, std::string_view s, std::string_view border,
                         std::string_view align, bool fill) {
  if (!Ok()) return;
  if (w == 0) w = kPageWidth - kRightMargin - x_;
  const std::vector<std::string> lines = wrap(w, s);

  // Borders: the first line carries the top rule, the last the bottom, all the sides.
  std::string first, middle;
  std::string brd(border);
  // A full frame is split so that the lines join into one box: the first line gets LRT, the middle
  // lines LR, and the last line adds B. A single line gets all four.
  if (brd == "1") {
    brd = "LTRB";
    first = "LRT";
    middle = "LR";
  } else if (!brd.empty()) {
    if (brd.find('L') != std::string::npos) middle += "L";
    if (brd.find('R') != std::string::npos) middle += "R";
    first = brd.find('T') != std::string::npos ? middle + "T" : middle;
  }
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string b = n == 0 ? first : middle;
    if (n + 1 == lines.size() && brd.find('B') != std::string::npos) b += "B";
    // ln 2 stacks the lines at the same x. Cell may start a new page between two lines of the same
    // text.
    Cell(w, h, lines[n], b, 2, align, fill);
  }
  // The cursor ends at the left margin, just below the last line.
  x_ = kLeftMargin;
}

void Document::Image(const std::string& name, std::string_view png, double x, double y, double w, double h) {
  if (!Ok() || !impl_->page) return;
  HPDF_Image img = nullptr;
  if (auto it = impl_->images.find(name); it != impl_->images.end()) {
    img = it->second;
  } else {
    img = HPDF_LoadPngImageFromMem(impl_->pdf, reinterpret_cast<const HPDF_BYTE*>(png.data()),
                                   static_cast<HPDF_UINT>(png.size()));
    // On failure the image is not cached, so a later call with the same name tries loading again.
    if (!imageLoaded(img, name)) return;
    impl_->images[name] = img;
  }
  drawImage(img, x, y, w, h);
}

bool Document::imageLoaded(void* image, const std::string& name) {
  if (!Ok()) {
    // Image returned early on an earlier error, so any error now came from this load. err_ is
    // replaced directly so that the first error gains the image's name.
    err_ = core::Error::Wrap(core::Sprintf("could not load image \"%s\": %%w", name.c_str()), *err_);
    return false;
  }
  if (!image) {
    // The writer returned no image without reporting an error, so a generic one is recorded.
    SetError(core::Error(core::Sprintf("could not load image \"%s\"", name.c_str())));
    return false;
  }
  return true;
}

void Document::drawImage(void* image, double x, double y, double w, double h) {
  HPDF_Page_DrawImage(impl_->page, static_cast<HPDF_Image>(image), static_cast<HPDF_REAL>(x * kPtPerMM),
                      static_cast<HPDF_REAL>((kPageHeight - y - h) * kPtPerMM), static_cast<HPDF_REAL>(w * kPtPerMM),
                      static_cast<HPDF_REAL>(h * kPtPerMM));
}

// Decodes with libpng's simplified API into 8-bit RGBA and splits the result into an RGB plane and
// an alpha plane. It needs no Document, so addLogo can cache the result across documents.
core::Result<Document::PreparedImage> Document::PreparePNG(std::string_view png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
    return core::Fail(core::Sprintf("invalid PNG image: %s", image.message));
  image.format = PNG_FORMAT_RGBA;
  // With the RGBA format set, this is width × height × 4 bytes. The stride of 0 below means
  // tightly packed rows.
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return core::Fail(core::Sprintf("invalid PNG image: %s", image.message));
  }
  PreparedImage out;
  out.width = image.width;
  out.height = image.height;
  // The product is taken in size_t so that large dimensions do not wrap in unsigned arithmetic.
  std::size_t pixels = std::size_t(image.width) * image.height;
  out.rgb.resize(pixels * 3);
  out.alpha.resize(pixels);
  bool opaque = true;
  for (std::size_t i = 0; i < pixels; ++i) {
    out.rgb[3 * i] = static_cast<char>(rgba[4 * i]);
    out.rgb[3 * i + 1] = static_cast<char>(rgba[4 * i + 1]);
    out.rgb[3 * i + 2] = static_cast<char>(rgba[4 * i + 2]);
    out.alpha[i] = static_cast<char>(rgba[4 * i + 3]);
    opaque = opaque && rgba[4 * i + 3] == 255;
  }
  // A fully opaque image carries no alpha, and Image then attaches no mask.
  if (opaque) out.alpha.clear();
  return out;
}

// The writer's own PNG reader leaves the transparency mask it derives from an alpha channel
// uncompressed (some 200 KB for the logo); raw images get compressed like every other stream.
void Document::Image(const std::string& name, const PreparedImage& prepared, double x, double y, double w, double h) {
  if (!Ok() || !impl_->page) return;
  HPDF_Image img = nullptr;
  if (auto it = impl_->images.find(name); it != impl_->images.end()) {
    img = it->second;
  } else {
    img = HPDF_LoadRawImageFromMem(impl_->pdf, reinterpret_cast<const HPDF_BYTE*>(prepared.rgb.data()),
                                   prepared.width, prepared.height, HPDF_CS_DEVICE_RGB, 8);
    // The mask is added only when the colour image loaded and transparency was kept.
    if (img && Ok() && !prepared.alpha.empty()) {
      HPDF_Image mask = HPDF_LoadRawImageFromMem(impl_->pdf, reinterpret_cast<const HPDF_BYTE*>(prepared.alpha.data()),
                                                 prepared.width, prepared.height, HPDF_CS_DEVICE_GRAY, 8);
      if (mask && Ok()) HPDF_Image_AddSMask(img, mask);
      // Soft masks came with PDF 1.4; making a graphics state is the writer's public way to
      // declare that version (the state itself stays unused).
      if (Ok()) HPDF_CreateExtGState(impl_->pdf);
    }
    if (!imageLoaded(img, name)) return;
    impl_->images[name] = img;
  }
  drawImage(img, x, y, w, h);
}

// Saves to the writer's memory stream, rewinds it, and reads it back in chunks. n goes in as the
// free space and comes back as the bytes read. Resizing to total trims anything the stream did not
// fill.
core::Result<std::string> Document::Output() {
  if (err_) return core::Fail(*err_);
  if (HPDF_SaveToStream(impl_->pdf) != HPDF_OK || err_)
    return core::Fail(err_ ? *err_ : core::Error("could not write PDF document"));
  std::string out;
  out.resize(HPDF_GetStreamSize(impl_->pdf));
  HPDF_UINT32 total = 0;
  HPDF_ResetStream(impl_->pdf);
  while (total < out.size()) {
    HPDF_UINT32 n = static_cast<HPDF_UINT32>(out.size() - total);
    HPDF_STATUS st = HPDF_ReadFromStream(impl_->pdf, reinterpret_cast<HPDF_BYTE*>(out.data() + total), &n);
    total += n;
    if (st == HPDF_STREAM_EOF || n == 0) break;
    if (st != HPDF_OK) return core::Fail(err_ ? *err_ : core::Error("could not read PDF stream"));
  }
  out.resize(total);
  return out;
}

// ---------------------------------------------------------------------------
// Blocks

namespace {

// These shading colours are shared by the attachment header, the remarks box and the footer note.
constexpr int kBoxFill[3] = {238, 244, 250};
constexpr int kBoxFrame[3] = {185, 200, 215};

void boxColours(Document& doc) {
  doc.SetFillColor(kBoxFill[0], kBoxFill[1], kBoxFill[2]);
  doc.SetDrawColor(kBoxFrame[0], kBoxFrame[1], kBoxFrame[2]);
}

// The label column runs from x 20 for 122.4 mm, to where the value column starts at 142.4. The
// 47.6 mm value column then ends at 190, the same right edge as the 170 mm blocks that start at
// 20.
constexpr double kCostLabelWidth = 122.4;
constexpr double kCostValueX = 142.4;
constexpr double kCostValueWidth = 47.6;

}  // namespace

NewPDFResult newPDF() {
  // The first page is added here, so blocks can draw immediately. Later pages come only from page
  // breaks.
  NewPDFResult r{std::make_unique<Document>(), Translator(utf8ToCP1252)};
  r.doc->AddPage();
  return r;
}

void addLogo(Document& doc) {
  auto png = renderLogoPNG();
  if (!png) {
    doc.SetError(png.error());
    return;
  }
  // The logo never changes within a process: decode it once for all documents.
  static std::once_flag once;
  static core::Result<Document::PreparedImage> prepared = core::Fail("logo not prepared");
  // call_once decodes the PNG from the first call even when threads race. A failed decode stays
  // cached too, and later documents fall back every time.
  std::call_once(once, [&] { prepared = Document::PreparePNG(*png); });
  // The logo is 56 × 18 mm, with its right edge at 190, level with the text blocks.
  if (prepared) doc.Image("logo", *prepared, 134, 15, 56, 18);
  else doc.Image("logo", *png, 134, 15, 56, 18);  // the writer's own reader reports the fault
}

void titleBlock(Document& doc, const Translator& tr, const std::string& title, const std::string& subtitle,
                const std::string& eventNumber) {
  // Width 105.4 from x 20 ends at 125.4, clear of the logo that starts at 134.
  doc.SetXY(20, 15);
  doc.SetFont("B", 14);
  doc.MultiCell(105.4, 7, tr(title));
  doc.SetFont("", 10);
  doc.SetX(20);
  doc.MultiCell(105.4, 5, tr(subtitle));
  if (!eventNumber.empty()) {
    doc.SetFont("B", 10);
    doc.SetX(20);
    doc.MultiCell(105.4, 5, tr("Veranstaltungsnummer: " + eventNumber));
  }
}

void recipientBlock(Document& doc, const Translator& tr, const std::string& contact) {
  doc.Ln(4);
  std::string text(config::kInstituteAddress);
  if (!contact.empty()) text += "\nz. H. " + contact;
  doc.SetFont("", 10);
  doc.SetX(20);
  doc.MultiCell(170, 5, tr(text));
}

// Both columns start at the same top: left at x 20, right at x 105, each cell 85 mm wide. Cell
// with ln 1 resets x to the margin, hence SetX before each entry. The cursor then goes below the
// longer column.
void infoTable2(Document& doc, const Translator& tr, const std::vector<std::string>& left,
                const std::vector<std::string>& right) {
  doc.Ln(4);
  const double top = doc.GetY();
  auto column = [&](const std::vector<std::string>& entries, double x) {
    doc.SetXY(x, top);
    for (const auto& e : entries) {
      // A leading "*" marks a value: bold, without the marker.
      if (!e.empty() && e[0] == '*') {
        doc.SetFont("B", 10);
        doc.SetX(x);
        doc.Cell(85, 5, tr(std::string_view(e).substr(1)), "", 1);
      } else {
        doc.SetFont("", 10);
        doc.SetX(x);
        doc.Cell(85, 5, tr(e), "", 1);
      }
    }
    return doc.GetY();
  };
  double leftEnd = column(left, 20);
  double rightEnd = column(right, 105);
  doc.SetXY(Document::kLeftMargin, std::max(leftEnd, rightEnd));
}

// Estimates the printed height of a label by greedy word wrapping, paragraph by paragraph, at 5 mm
// per line, with 2.5 mm taken off the width. costTable uses it only to decide whether to break the
// page before a row. For example, three short paragraphs give 15 mm.
double costRowHeight(const Document& doc, std::string_view label, double width) {
  const double usable = width - 2.5;
  int lines = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = label.find('\n', start);
    std::string_view para = label.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++lines;
    std::string current;
    std::size_t ws = 0;
    while (true) {
      std::size_t we = para.find(' ', ws);
      std::string_view word = para.substr(ws, we == std::string_view::npos ? std::string_view::npos : we - ws);
      double wordWidth = doc.GetStringWidth(word);
      // A word 1.5 times the usable width adds one extra line, since ceil(1.5) − 1 = 1.
      if (wordWidth > usable) lines += static_cast<int>(std::ceil(wordWidth / usable)) - 1;
      std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
      // A word that does not fit moves to a new line, unless the line is still empty.
      if (doc.GetStringWidth(candidate) > usable && !current.empty()) {
        ++lines;
        current = std::string(word);
      } else {
        current = std::move(candidate);
      }
      if (we == std::string_view::npos) break;
      ws = we + 1;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines * 5.0;
}

void costTable(Document& doc, const Translator& tr, const std::vector<CostRow>& rows) {
  doc.Ln(4);
  for (const auto& row : rows) {
    doc.SetFont(row.Bold ? "B" : "", 10);
    std::string label = tr(row.Label);
    double height = costRowHeight(doc, label, kCostLabelWidth);
    // Keep a row on one page.
    if (doc.GetY() + height > Document::kPageBreakTrigger) doc.AddPage();
    // Total rows get a top rule over both the label and the value.
    const char* border = row.Bold ? "T" : "";
    int page = doc.PageCount();
    double top = doc.GetY();
    doc.SetX(20);
    doc.MultiCell(kCostLabelWidth, 5, label, border);
    double bottom = doc.GetY();
    // Should the label still have run onto a new page, the value stands beside its last part.
    if (doc.PageCount() != page) top = Document::kTopMargin;
    doc.SetXY(kCostValueX, top);
    // The value cell is as tall as the label, so the right-aligned amount sits vertically centred
    // beside a multi-line label. ln 0 leaves the cursor to the right.
    doc.Cell(kCostValueWidth, bottom - top, tr(row.Value), border, 0, "R");
    doc.SetXY(Document::kLeftMargin, bottom);
  }
}

void manualKmNote(Document& doc, const Translator& tr, bool manualKm) {
  if (!manualKm) return;
  doc.Ln(1);
  doc.SetFont("", 8);
  doc.SetX(20);
  doc.MultiCell(170, 4, tr("* Kilometerangabe manuell erfasst"));
}

void attachmentList(Document& doc, const Translator& tr, const std::vector<AttachmentItem>& items) {
  if (items.empty()) return;
  doc.Ln(6);
  doc.SetFont("B", 10);
  boxColours(doc);
  doc.SetX(20);
  doc.MultiCell(170, 6, tr("Hinweis zu Anhängen: Bitte legen Sie der Abrechnung folgende Originalbelege bei:"), "1",
                "L", true);
  doc.SetFont("", 10);
  for (const auto& item : items) {
    doc.SetX(24);
    // The item text is indented to x 24, under the shaded header, after a bullet that tr also
    // converts.
    doc.Cell(166, 5, tr("• " + item.Description));
    doc.Ln(5);
  }
}

void remarksBlock(Document& doc, const Translator& tr, const std::string& remarks) {
  if (remarks.empty()) return;
  doc.Ln(6);
  doc.SetFont("B", 10);
  boxColours(doc);
  doc.SetX(20);
  doc.MultiCell(170, 6, tr("Bemerkung: " + remarks), "1", "L", true);
}

namespace {

// The QR square spans x 149..190 and y 241..282 mm.
constexpr double kQRX = 149;
constexpr double kQRTop = 241;
constexpr double kQRSize = 41;
constexpr const char* kAssurance = "Ich versichere pflichtgemäß die Richtigkeit aller Angaben.";

}  // namespace

// Measures the whole closing block before drawing it. The terms mirror the MultiCell, Ln and Cell
// steps below, and each font is set first because line counts depend on it. When the block would
// reach kQRTop, it moves to a fresh page.
void footerBlock(Document& doc, const Translator& tr, const std::string& note, const std::string& dateAndPlace,
                 const std::string& name) {
  doc.Ln(6);
  const std::string noteText = tr("Hinweis: " + note);
  // The QR code and its label take the foot of the last page from kQRTop down; a closing block
  // that would reach there starts on a page of its own.
  double height = 0;
  if (!note.empty()) {
    doc.SetFont("B", 10);
    height += doc.MultiCellLines(170, noteText) * 6 + 2;
  }
  doc.SetFont("", 10);
  height += doc.MultiCellLines(170, tr(kAssurance)) * 5 + 4 + 10 + 5 + 5;
  if (doc.GetY() + height > kQRTop) doc.AddPage();

  if (!note.empty()) {
    doc.SetFont("B", 10);
    boxColours(doc);
    doc.SetX(20);
    doc.MultiCell(170, 6, noteText, "1", "L", true);
    doc.Ln(2);
  }
  doc.SetFont("", 10);
  doc.SetX(20);
  doc.MultiCell(170, 5, tr(kAssurance));
  doc.Ln(4);
  doc.SetX(20);
  doc.Cell(170, 5, tr(dateAndPlace));
  doc.Ln(10);
  doc.SetFont("B", 10);
  doc.SetX(20);
  doc.Cell(80, 5, tr(name));
  doc.Ln(5);
  doc.SetX(20);
  doc.SetFont("", 9);
  doc.Cell(80, 5, tr("Diese Rechnung ist auch ohne Unterschrift gültig."));
}

void addQR(Document& doc, const Translator& tr, const std::string& eventNumber, std::string_view qrPNG) {
  if (qrPNG.empty()) return;
  if (!eventNumber.empty()) {
    doc.SetFont("B", 9);
    // The label is placed at a fixed spot left of the QR code and 60 mm wide, ending at 145, clear
    // of x 149, whatever the cursor's position.
    doc.SetXY(85, 255);
    doc.MultiCell(60, 4, tr("Veranstaltungsnummer:"));
    doc.SetX(85);
    doc.MultiCell(60, 4, tr(eventNumber));
  }
  double x = doc.GetX(), y = doc.GetY();
  // The QR code goes at a fixed position on the current, last page; footerBlock has already kept
  // the closing text above kQRTop.
  doc.Image("qr", qrPNG, kQRX, kQRTop, kQRSize, kQRSize);
  doc.SetXY(x, y);
}

// Fails with the document's first recorded error, or otherwise yields the finished PDF bytes.
core::Result<std::string> exportBytes(Document& doc) { return doc.Output(); }

}  // namespace pdf
