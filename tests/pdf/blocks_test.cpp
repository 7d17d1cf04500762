/*
 * Tests of the PDF layer, from single blocks up to whole documents. Block tests make a document
 * and translator with pdf::newPDF, set the cursor, draw one block and check the cursor and page
 * count. Most tests then export with pdf::exportBytes, write the bytes with pdftest::WritePDF and
 * read them back through pdftest helpers for pages, text, word positions and QR decoding, or
 * through the pdffonts, pdfimages and pdftoppm tools. The shared constant kQRTop and
 * WordsInQRPlace check that no text reaches into the QR code's place at the foot of the last page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/documents.h"
#include "pdf/layout.h"
#include "pdf_samples.h"
#include "support/pdf_tools.h"
#include "support/qr_png.h"
#include "support/testutil.h"

namespace {

// --- Code page 1252 ---

struct CP1252Case {
  // Printed with a failing expectation; in is UTF-8 and out the expected single-byte result.
  const char* name;
  std::string in;
  std::string out;
};

// Unmappable characters and broken bytes become '.': "Łódź" gives '.', 0xF3, 'd', '.'. A valid but
// unmappable sequence gives one point, while an overlong or surrogate sequence gives one point per
// byte (two and three).
TEST(CP1252, Translation) {
  const CP1252Case cases[] = {
      {"ascii and line breaks", "Summe:\n12,50", "Summe:\n12,50"},
      {"umlauts and sharp s", "äöüÄÖÜß", "\xE4\xF6\xFC\xC4\xD6\xDC\xDF"},
      {"euro, bullet, en dash", "€ • –", "\x80 \x95 \x96"},
      {"other high-range marks", "„Zitat“ … ™", "\x84Zitat\x93 \x85 \x99"},
      {"latin-1 range", "à é ñ ° § ½", "\xE0 \xE9 \xF1 \xB0 \xA7 \xBD"},
      {"outside the code page", "Łódź", ".\xF3" "d."},
      {"emoji (four bytes)", "a😀b", "a.b"},
      {"C1 control code points", "\xC2\x81", "."},
      {"broken lead byte", "a\xFF" "b", "a.b"},
      {"truncated sequence", "a\xC3", "a."},
      {"overlong encoding", "\xC0\xAF", ".."},
      {"surrogate half", "\xED\xA0\x80", "..."},
      {"NUL", std::string("a\0b", 3), "a.b"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pdf::utf8ToCP1252(c.in), c.out) << c.name;
}

// --- Row height estimate ---

TEST(CostRowHeight, LinesTimesFive) {
  // newPDF returns the document and a translator tr, taken apart here by a structured binding.
  auto [doc, tr] = pdf::newPDF();
  doc->SetFont("", 10);
  // The usable line width is taken as the 122.4 column passed to costRowHeight less 2.5, i.e.
  // 119.9.
  const double usable = 122.4 - 2.5;

  // A word as wide as the usable width a couple of times over.
  std::string wide(40, 'W');
  // Without this the wide case would expect a single line and prove nothing about unbreakable
  // words.
  ASSERT_GT(doc->GetStringWidth(wide), usable);
  // A word that cannot break is expected to take ceil(width / usable) lines of 5 each.
  double wideLines = std::ceil(doc->GetStringWidth(wide) / usable);

  // Words that together need exactly two lines.
  std::string twoLines;
  while (doc->GetStringWidth(twoLines) <= usable + 10) twoLines += "Fahrtkosten ";
  twoLines += "Ende";

  struct Case {
    const char* name;
    std::string label;
    double height;
  } cases[] = {
      {"empty label", "", 5},
      {"one word", "Honorar", 5},
      {"three paragraphs", tr("Fahrt 1\nPKW: 120 km\nVerpflegung"), 15},
      {"trailing line break", "Summe\n", 10},
      {"double blanks", "a  b   c", 5},
      {"word wider than the column", wide, wideLines * 5},
      {"wrapping words", twoLines, 10},
  };
  // Each line counts 5: the empty label still takes one line, and a trailing line break adds a
  // second (10).
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(pdf::costRowHeight(*doc, c.label, 122.4), c.height) << c.name;
}

// --- Cursor edge cases ---

TEST(Blocks, EmptyEntriesKeepTheirLineAndEmptyCostTableOnlyFeeds) {
  auto [doc, tr] = pdf::newPDF();
  // Start at x 20, y 100 so the expected y values below can be read off as sums.
  doc->SetXY(20, 100);
  // Three labels against a single value. The expected y of 119 = 100 + 4 + 3×5 means the empty
  // label and the labels without a value still take a 5-high line each.
  pdf::infoTable2(*doc, tr, {"*", "", "Wohnort:"}, {"*x"});
  EXPECT_DOUBLE_EQ(doc->GetY(), 100 + 4 + 15);
  // The block returns the cursor to the left edge it started from.
  EXPECT_DOUBLE_EQ(doc->GetX(), 20);

  // An empty row list only feeds the 4 and adds no page.
  pdf::costTable(*doc, tr, {});
  EXPECT_DOUBLE_EQ(doc->GetY(), 100 + 4 + 15 + 4);
  EXPECT_EQ(doc->PageCount(), 1);
}

// --- Page breaks of the cost table ---

struct BreakCase {
  const char* name;
  // Cursor y before the table is drawn; the cases place it just around the 282 limit.
  double startY;
  pdf::CostRow row;
  // Expected page count, 2 when the row has to move to a new page.
  int pages;
};

// Parameterised fixture; each BreakCase from the instantiation below runs as its own test.
class CostTableBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(CostTableBreak, RowStaysOnOnePage) {
  const auto& c = GetParam();
  auto [doc, tr] = pdf::newPDF();
  doc->SetXY(20, c.startY);
  pdf::costTable(*doc, tr, {c.row});
  EXPECT_EQ(doc->PageCount(), c.pages);
  // One line is 5, and each line break in the label adds another 5.
  double height = std::count(c.row.Label.begin(), c.row.Label.end(), '\n') * 5.0 + 5;
  // On one page the row starts after the table's 4 feed; a moved row starts at the new page's top
  // margin instead, without that feed.
  double top = c.pages == 1 ? c.startY + 4 : pdf::Document::kTopMargin;
  EXPECT_DOUBLE_EQ(doc->GetY(), top + height);

  // exportBytes returns either the bytes or an error carrying a message.
  auto bytes = pdf::exportBytes(*doc);
  ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
  auto file = pdftest::WritePDF(*bytes, "break");
  ASSERT_EQ(pdftest::PDFPages(file), c.pages);
  // The row's value and its first label line must both be on the last page, so the row was never
  // split.
  std::string last = pdftest::PDFText(file, c.pages);
  EXPECT_NE(last.find(c.row.Value), std::string::npos);
  // With no line break, find returns npos and substr takes the whole label.
  EXPECT_NE(last.find(c.row.Label.substr(0, c.row.Label.find('\n'))), std::string::npos);
}

// For example, 273 + 4 + 5 ends exactly at 282 and stays, while 274 gives 283 and moves. Three
// lines from 262 end at 281, and from 264 at 283. The name field becomes each test's name, which
// is why it uses underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, CostTableBreak,
    ::testing::Values(BreakCase{"fits_with_room", 272, {"Honorar", "1,00 €", false}, 1},
                      BreakCase{"ends_exactly_at_282", 273, {"Honorar", "1,00 €", false}, 1},
                      BreakCase{"would_pass_282", 274, {"Honorar", "1,00 €", false}, 2},
                      BreakCase{"bold_row_at_foot", 274, {"Gesamtbetrag", "9,99 €", true}, 2},
                      BreakCase{"three_lines_fit", 262, {"Fahrt 1\nPKW: 12 km\nVerpflegung", "2,40 €", false}, 1},
                      BreakCase{"three_lines_move", 264, {"Fahrt 1\nPKW: 12 km\nVerpflegung", "2,40 €", false}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The fonts a PDF's pages use, by base name ("Helvetica", "Helvetica-Bold"), as pdffonts lists them.
std::vector<std::string> PDFFonts(const std::filesystem::path& pdf) {
  // Runs pdffonts on the file, with its error output discarded.
  auto listed = testutil::RunCommand("pdffonts '" + pdf.string() + "' 2>/dev/null");
  std::vector<std::string> fonts;
  std::istringstream lines(listed.output);
  std::string line;
  // The first two output lines are the header and its rule. Each later line gives its first
  // space-delimited token, the font name.
  for (int n = 0; std::getline(lines, line); ++n)
    if (n >= 2 && !line.empty()) fonts.push_back(line.substr(0, line.find(' ')));
  // Sorted so the comparison ignores order; a font listed twice still counts twice.
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

// A leading "*" marks kilometres entered by hand and prints as it is; only the row's Bold field
// makes a row bold.
TEST(CostTable, BoldComesFromTheRowAndALeadingStarPrints) {
  struct Case {
    const char* name;
    pdf::CostRow row;
    std::vector<std::string> fonts;
  } cases[] = {
      {"hand-entered kilometres",
       {"*Fahrtkosten Musterstadt – Parkstadt\n120 km je 0,20 €/km", "24,00 €", false},
       {"Helvetica"}},
      {"bold sum", {"Summe:", "124,00 €", true}, {"Helvetica-Bold"}},
      {"bold row with a star", {"*Summe", "1,00 €", true}, {"Helvetica-Bold"}},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh document, so the font list reflects that one row alone.
    auto [doc, tr] = pdf::newPDF();
    pdf::costTable(*doc, tr, {c.row});
    auto bytes = pdf::exportBytes(*doc);
    ASSERT_TRUE(bytes.has_value()) << c.name << ": " << bytes.error().message();
    auto file = pdftest::WritePDF(*bytes, "star");
    const std::string text = pdftest::PDFText(file);
    // The label is searched with its leading star, so the star must print unchanged.
    EXPECT_NE(text.find(c.row.Label.substr(0, c.row.Label.find('\n'))), std::string::npos) << c.name << ":\n" << text;
    EXPECT_NE(text.find(c.row.Value), std::string::npos) << c.name << ":\n" << text;
    // The whole document must use exactly the listed font. A bold row uses only Helvetica-Bold,
    // value included, and a star alone never switches to bold.
    EXPECT_EQ(PDFFonts(file), c.fonts) << c.name;
  }

  // In a whole document the travel row keeps its star beside the manual-km note.
  auto d = pdftest::SpeakerSample();
  d.Rows = {{"*Fahrtkosten Musterstadt – Parkstadt\n120 km je 0,20 €/km", "24,00 €", false}, {"Summe:", "24,00 €", true}};
  // With ManualKm the document is expected to add the "* Kilometerangabe manuell erfasst" note.
  d.ManualKm = true;
  // An empty QR image, which drops the QR block (see EmptyQRImageDropsTheWholeQRBlock).
  auto speaker = pdf::RenderSpeakerPDF("", d);
  ASSERT_TRUE(speaker.has_value()) << speaker.error().message();
  const std::string text = pdftest::PDFText(pdftest::WritePDF(*speaker, "speaker-star"));
  EXPECT_NE(text.find("*Fahrtkosten Musterstadt – Parkstadt"), std::string::npos) << text;
  EXPECT_NE(text.find("* Kilometerangabe manuell erfasst"), std::string::npos) << text;
}

TEST(CostTable, ManyRowsRunOntoMorePagesAndTheQRCodeStaysOnTheLast) {
  auto d = pdftest::SpeakerSample();
  d.Rows.clear();
  // Sixty rows; 1 + … + 60 = 1830, the total given to the bold last row.
  for (int i = 1; i <= 60; ++i) d.Rows.push_back({core::Sprintf("Position %d", i), core::Sprintf("%d,00 €", i), false});
  d.Rows.push_back({"Gesamtbetrag", "1830,00 €", true});
  const std::string payload = pdftest::SamplePayload();
  auto bytes = pdf::RenderSpeakerPDF(testutil::QRPNG(payload), d);
  ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
  pdftest::SaveForInspection(*bytes, "speaker-two-pages");
  auto file = pdftest::WritePDF(*bytes, "long");
  ASSERT_EQ(pdftest::PDFPages(file), 2);
  std::string page1 = pdftest::PDFText(file, 1), page2 = pdftest::PDFText(file, 2);
  // The line break keeps this from matching "Position 10" to "Position 19".
  EXPECT_NE(page1.find("Position 1\n"), std::string::npos);
  EXPECT_NE(page2.find("Position 60"), std::string::npos);
  // The bold total must land only on page 2, after all sixty rows.
  EXPECT_EQ(page1.find("Gesamtbetrag"), std::string::npos);
  EXPECT_NE(page2.find("Gesamtbetrag"), std::string::npos);
  // The number line appears once per page: in the title block on page 1, and in the QR code's
  // label on page 2.
  EXPECT_EQ(pdftest::Count(page1, "Veranstaltungsnummer:"), 1);  // title block only
  EXPECT_EQ(pdftest::Count(page2, "Veranstaltungsnummer:"), 1);  // beside the QR code
  // Page 1 carries no QR code at all.
  EXPECT_EQ(pdftest::DecodeQR(file, 1), "");
  EXPECT_EQ(pdftest::DecodeQR(file, 2, true), payload);
}

// The QR code takes the foot of the last page from 241 mm down (its label from 255 mm).
constexpr double kQRTop = 241;

// Words of the page other than the QR code's label that reach into the QR code's place.
std::vector<std::string> WordsInQRPlace(const std::vector<pdftest::Word>& words, int page,
                                        const std::string& eventNumber) {
  // A word counts if its bottom lies more than 0.01 below kQRTop, allowing for rounding. The QR
  // label's own words are excluded, and each hit is listed with its bottom for a readable failure.
  std::vector<std::string> in;
  for (const auto& w : words)
    if (w.page == page && w.bottom > kQRTop + 0.01 && w.text != "Veranstaltungsnummer:" && w.text != eventNumber)
      in.push_back(core::Sprintf("%s (%.1f mm)", w.text.c_str(), w.bottom));
  return in;
}

TEST(FooterBlock, StartsANewPageRatherThanReachIntoTheQRPlace) {
  const std::string due = "Der Rechnungsbetrag ist sofort fällig.";
  const std::string twoLines =
      "Das Bestätigungsschreiben der Schule liegt bei, alle Belege im Original. "
      "Der Rechnungsbetrag ist sofort fällig.";
  // Height from the start: line feed 6, note lines × 6 + 2, assurance 5, then 4 + 10 + 5 + 5.
  struct Case {
    const char* name;
    double startY;
    std::string note;
    int pages;
  } cases[] = {
      {"no note, ends exactly at the QR code", 241 - 35, "", 1},
      {"no note, would reach into it", 241 - 34.5, "", 2},
      {"note, ends exactly at the QR code", 241 - 43, due, 1},
      {"note, would reach into it", 241 - 42.5, due, 2},
      {"two-line note, ends exactly at the QR code", 241 - 49, twoLines, 1},
      {"two-line note, would reach into it", 241 - 48.5, twoLines, 2},
      {"cursor near the page's foot", 275, due, 2},
  };
  // With no note the block needs 6 + 5 + 4 + 10 + 5 + 5 = 35. Starting at 206 it ends exactly at
  // 241 and stays, while starting at 206.5 it would end at 241.5, so it moves to page 2. One note
  // line adds 6 + 2 = 8 (43), and two lines add 14 (49).
  for (const auto& c : cases) {
    auto [doc, tr] = pdf::newPDF();
    doc->SetXY(20, c.startY);
    pdf::footerBlock(*doc, tr, c.note, "Beispielstadt, den 14.03.2026", "Jürgen Größe");
    EXPECT_EQ(doc->PageCount(), c.pages) << c.name;
    // The cursor plus one 5-high line must stay at or above the QR top on whichever page the block
    // ended.
    EXPECT_LE(doc->GetY() + 5, kQRTop) << c.name;  // the foot of the last line
    const std::string payload = "#[\"ty\":\"wb\"]#";
    // The label carries "WB-1", which WordsInQRPlace skips together with "Veranstaltungsnummer:".
    pdf::addQR(*doc, tr, "WB-1", testutil::QRPNG(payload));
    auto bytes = pdf::exportBytes(*doc);
    ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
    auto file = pdftest::WritePDF(*bytes, "footer");
    ASSERT_EQ(pdftest::PDFPages(file), c.pages) << c.name;
    auto words = pdftest::PDFWords(file);
    EXPECT_EQ(WordsInQRPlace(words, c.pages, "WB-1"), std::vector<std::string>{}) << c.name;
    if (c.pages == 2) {
      // Page 1 has no QR code, yet its foot below 241 must also stay empty, so the block moved
      // whole and left no words there.
      EXPECT_EQ(WordsInQRPlace(words, 1, ""), std::vector<std::string>{}) << c.name << ": page 1";
    }
    // The QR code keeps its fixed place on the last page.
    EXPECT_EQ(pdftest::DecodeQR(file, c.pages, true), payload) << c.name;
  }
}

// However long the remarks, the closing block ends above the QR code of the last page: its
// framed notice is never covered.
TEST(FooterBlock, RemarksOfAnyLengthLeaveTheQRPlaceFree) {
  const std::string payload = pdftest::SamplePayload();
  const std::string qr = testutil::QRPNG(payload);
  struct Kind {
    const char* name;
    std::string eventNumber;
    // Renders a full document with the given remarks, returning the PDF bytes or an error.
    std::function<core::Result<std::string>(const std::string& remarks)> render;
  } kinds[] = {
      {"speaker", "DEU24-118",
       [&](const std::string& remarks) {
         auto d = pdftest::SpeakerSample();
         d.Remarks = remarks;
         return pdf::RenderSpeakerPDF(qr, d);
       }},
      {"interpreter", "",
       [&](const std::string& remarks) {
         auto d = pdftest::TranslatorSample();
         d.Remarks = remarks;
         return pdf::RenderTranslatorPDF(qr, d);
       }},
  };
  for (const auto& kind : kinds) {
    std::string remarks = "Bemerkung Zeile 1";
    // The increment appends "\nZeile n" with n = ++lines, so the text always has exactly `lines`
    // lines when rendered.
    for (int lines = 1; lines <= 40; remarks += core::Sprintf("\nZeile %d", ++lines)) {
      auto bytes = kind.render(remarks);
      ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
      if (lines == 19) pdftest::SaveForInspection(*bytes, std::string(kind.name) + "-19-remark-lines");
      auto file = pdftest::WritePDF(*bytes, "remarks");
      // The last page shifts as remarks grow, so the QR place is checked on whatever page is last.
      const int last = pdftest::PDFPages(file);
      EXPECT_EQ(WordsInQRPlace(pdftest::PDFWords(file), last, kind.eventNumber), std::vector<std::string>{})
          << kind.name << ", " << lines << " remark lines";
      if (lines == 19) {
        // Decoding is checked only at 19 lines; the other lengths check placement alone.
        EXPECT_EQ(pdftest::DecodeQR(file, last, true), payload) << kind.name;
      }
    }
  }
}

// Printed at 300 dpi, a QR code of every size up to the largest (version 40 at level M, 2331
// bytes) reads back from its place on the page.
TEST(AddQR, EverySizeScansAt300Dpi) {
  // Repeats the sample payload until it holds at least 2331 bytes.
  std::string filler;
  while (filler.size() < 2331) filler += pdftest::SamplePayload();
  for (std::size_t bytes : {20, 300, 600, 700, 1000, 1500, 2000, 2331}) {
    std::string text = filler.substr(0, bytes);
    // Whole characters only, then made up to the length.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    text.resize(bytes, 'x');
    const std::string png = testutil::QRPNG(text);
    // An empty PNG means the text could not be encoded at that length.
    ASSERT_FALSE(png.empty()) << bytes;
    auto pdf = pdf::RenderSpeakerPDF(png, pdftest::SpeakerSample());
    ASSERT_TRUE(pdf.has_value()) << pdf.error().message();
    auto file = pdftest::WritePDF(*pdf, "qr-size");
    // The last argument is the 300 dpi of the test's name.
    EXPECT_EQ(pdftest::DecodeQR(file, 1, true, 300), text) << bytes << " bytes";
  }
}

// --- Optional places ---

TEST(Documents, SpeakerWithoutEventNumberHasNoNumberLinesButItsQRCode) {
  auto d = pdftest::SpeakerSample();
  // No event number: both the title line and the QR label must lose "Veranstaltungsnummer", while
  // the code itself stays.
  d.EventNumber.clear();
  const std::string payload = pdftest::SamplePayload();
  auto bytes = pdf::RenderSpeakerPDF(testutil::QRPNG(payload), d);
  ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
  auto file = pdftest::WritePDF(*bytes, "no-number");
  EXPECT_EQ(pdftest::PDFText(file).find("Veranstaltungsnummer"), std::string::npos);
  EXPECT_EQ(pdftest::DecodeQR(file, 1, true), payload);
}

TEST(Documents, EmptyQRImageDropsTheWholeQRBlock) {
  auto bytes = pdf::RenderSpeakerPDF("", pdftest::SpeakerSample());
  ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
  auto file = pdftest::WritePDF(*bytes, "no-qr");
  std::string text = pdftest::PDFText(file);
  EXPECT_EQ(pdftest::Count(text, "Veranstaltungsnummer:"), 1);  // the title block's line only
  std::string images = testutil::RunCommand("(pdfimages -list '" + file.string() + "') 2>/dev/null").output;
  // pdfimages lists the logo at 820 × 264 pixels.
  EXPECT_NE(images.find("820   264"), std::string::npos) << images;  // the logo
  // No further picture besides the logo (and its mask): no QR code.
  std::istringstream rows(images);
  int pictures = 0;
  // Each listing row is read as page, number and type. Header rows and "smask" rows fail the
  // "image" match, so the logo's mask is not counted.
  for (std::string row, page, num, type; std::getline(rows, row);)
    if (std::istringstream(row) >> page >> num >> type && type == "image") ++pictures;
  EXPECT_EQ(pictures, 1) << images;
}

TEST(Documents, EmptyPartsAndOptionalSumsAreLeftOut) {
  auto d = pdftest::FurtherTrainingSample();
  // With these sums, contact, attachments and the manual-km flag cleared, each part that depends
  // on them must vanish.
  d.SumFood.clear();
  d.SumPublicTransit.clear();
  d.Contact.clear();
  d.Attachments.clear();
  d.ManualKm = false;
  auto bytes = pdf::RenderFurtherTrainingPDF(testutil::QRPNG("x"), d);
  ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
  std::string text = pdftest::PDFText(pdftest::WritePDF(*bytes, "ft-short"));
  // The car travel sum was not cleared, so its line stays.
  EXPECT_NE(text.find("davon Fahrtkosten PKW:"), std::string::npos);
  for (const char* gone : {"davon Verpflegung:", "davon Öffentl. Verkehrsmittel:", "z. H.", "Hinweis zu Anhängen",
                           "Kilometerangabe manuell", "Bemerkung:"})
    EXPECT_EQ(text.find(gone), std::string::npos) << gone;
  EXPECT_NE(text.find("0,20 € pro km"), std::string::npos);
}

TEST(Documents, CharactersOutsideTheCodePagePrintAsPoints) {
  auto d = pdftest::TranslatorSample();
  // Ł and ł lie outside CP1252 and print as points, while the en dash maps to 0x96 and stays.
  d.Name = "Paweł Łukasz";
  d.SchoolName = "Szkoła w Łodzi – Zweigstelle";
  auto bytes = pdf::RenderTranslatorPDF("", d);
  ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
  std::string text = pdftest::PDFText(pdftest::WritePDF(*bytes, "outside"));
  // The name is printed twice: in the personal table and under the signature.
  EXPECT_EQ(pdftest::Count(text, "Pawe. .ukasz"), 2) << text;  // personal table and signature
  EXPECT_NE(text.find("Szko.a w .odzi – Zweigstelle, am 09.03.2026"), std::string::npos) << text;
}

TEST(Documents, HugeTextsStillGiveADocument) {
  auto d = pdftest::SpeakerSample();
  // Very long address, remarks and cost row; rendering must still succeed over several pages and
  // end with the closing sentence.
  d.Address = std::string(100000, 'x');
  d.Remarks = std::string(70000, 'y') + " Ende";
  d.Rows.push_back({std::string(70000, 'w'), std::string(70000, '1'), false});
  auto bytes = pdf::RenderSpeakerPDF(testutil::QRPNG("x"), d);
  ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
  auto file = pdftest::WritePDF(*bytes, "huge");
  int pages = pdftest::PDFPages(file);
  EXPECT_GT(pages, 1);
  EXPECT_NE(pdftest::PDFText(file, pages).find("Diese Rechnung ist auch ohne Unterschrift"), std::string::npos);
}

// --- Errors ---

TEST(Documents, UnreadableQRImageFailsTheDocument) {
  auto bytes = pdf::RenderTranslatorPDF("this is not a PNG", pdftest::TranslatorSample());
  ASSERT_FALSE(bytes.has_value());
  // Bytes that do not load as an image fail the whole render with a message naming the image "qr".
  EXPECT_NE(bytes.error().message().find("could not load image \"qr\""), std::string::npos)
      << bytes.error().message();
}

TEST(Document, FirstErrorIsKeptAndLaterDrawingDoesNothing) {
  auto [doc, tr] = pdf::newPDF();
  // The second error is ignored; only the first is kept.
  doc->SetError(core::Error("first"));
  doc->SetError(core::Error("second"));
  double y = doc->GetY();
  pdf::recipientBlock(*doc, tr, "Petra Beispiel");
  pdf::costTable(*doc, tr, {{"Honorar", "1,00 €", false}});
  // After an error nothing is drawn, but the recipient block and the cost table still feed 4 each.
  EXPECT_DOUBLE_EQ(doc->GetY(), y + 4 + 4);  // only the line feeds move
  auto bytes = pdf::exportBytes(*doc);
  ASSERT_FALSE(bytes.has_value());
  // Export returns the first error instead of bytes.
  EXPECT_EQ(bytes.error().message(), "first");
}

// --- The logo in the documents ---

TEST(Documents, TwoDocumentsCarryTheSameLogoImage) {
  auto a = pdf::RenderSpeakerPDF("", pdftest::SpeakerSample());
  auto b = pdf::RenderCoachingPDF("", pdftest::CoachingSample());
  ASSERT_TRUE(a.has_value() && b.has_value());
  auto fa = pdftest::WritePDF(*a, "a"), fb = pdftest::WritePDF(*b, "b");
  // Each file's images are extracted as PNG under an "img" prefix in the file's directory;
  // img-000.png is the first extracted image.
  for (const auto& f : {fa, fb})
    testutil::RunCommand("pdfimages -png '" + f.string() + "' '" + (f.parent_path() / "img").string() + "'");
  std::string ia = testutil::ReadFile(fa.parent_path() / "img-000.png");
  std::string ib = testutil::ReadFile(fb.parent_path() / "img-000.png");
  EXPECT_FALSE(ia.empty());
  EXPECT_EQ(ia, ib);
  std::string list = testutil::RunCommand("(pdfimages -list '" + fa.string() + "') 2>/dev/null").output;
  EXPECT_NE(list.find("820   264"), std::string::npos) << list;
}

// The logo's transparency travels as a soft mask, compressed like the rest, so a claim stays small.
TEST(Documents, LogoMaskIsCompressedAndDeclared) {
  auto bytes = pdf::RenderSpeakerPDF(testutil::QRPNG(pdftest::SamplePayload()), pdftest::SpeakerSample());
  ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
  // The whole claim, logo mask and QR code included, must stay under 100 KiB.
  EXPECT_LT(bytes->size(), 100u * 1024u);
  // The header must declare version 1.4, which soft masks need.
  EXPECT_EQ(bytes->substr(0, 8), "%PDF-1.4");  // soft masks need 1.4
  auto file = pdftest::WritePDF(*bytes, "mask");
  std::string list = testutil::RunCommand("(pdfimages -list '" + file.string() + "') 2>/dev/null").output;
  // The mask appears in the listing as an smask of the logo's 820 × 264 size.
  EXPECT_NE(list.find("smask     820   264"), std::string::npos) << list;
}

TEST(Documents, LogoIsDrawnAtItsPlace) {
  auto bytes = pdf::RenderCoachingPDF("", pdftest::CoachingSample());
  ASSERT_TRUE(bytes.has_value());
  auto file = pdftest::WritePDF(*bytes, "logo-place");
  // 134/15 mm, 56 x 18 mm at 50 dpi; a grey map where the logo's dark blue shows clearly.
  auto prefix = file.parent_path() / "logo";
  // Crop at 50 dpi: 134 mm is 134 / 25.4 × 50 ≈ 264 px, 15 mm ≈ 30, 56 mm ≈ 110 and 18 mm ≈ 35.
  testutil::RunCommand("pdftoppm -r 50 -gray -singlefile -x 264 -y 30 -W 110 -H 35 '" + file.string() + "' '" +
                       prefix.string() + "'");
  std::string pgm = testutil::ReadFile(prefix.string() + ".pgm");
  ASSERT_GT(pgm.size(), 110u * 35u);
  // A binary grey PGM ends in one byte per pixel, so the last 110 × 35 bytes are the pixels, after
  // the header.
  std::string pixels = pgm.substr(pgm.size() - 110 * 35);
  int dark = 0;
  for (unsigned char p : pixels) dark += p < 128;
  // More than a fifth of the 3850 pixels (770) must be darker than mid grey, where the logo is
  // drawn.
  EXPECT_GT(dark, 110 * 35 / 5);
}

}  // namespace
