#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures.h"
#include "invoice/payload.h"
#include "invoice/qrcode.h"
#include "support/testutil.h"

using namespace invoice;

namespace {

// Decodes a PNG with zbarimg; binary mode keeps the bytes exactly as encoded.
std::string decode(const std::string& png, const std::string& name) {
  auto dir = testutil::TempDir("qr");
  auto file = dir / name;
  testutil::WriteFile(file, png);
  testutil::SaveOutput("qr", name, png);
  auto r = testutil::RunCommand("{ zbarimg --quiet --raw -Sbinary '" + file.string() + "' 2>/dev/null; }");
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // zbarimg ends its output with a line break of its own.
  if (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
  return r.output;
}

// How a QR picture lays out its modules, read from its pixels.
struct Grid {
  int side = 0;          // pixels
  int moduleSize = 0;    // pixels per module, from the top-left finder pattern (7 modules)
  int symbolLeft = 0;    // first dark column of the top finder row
  int symbolRight = 0;   // last dark column of that row
  bool twoTones = true;  // only black and white pixels
};

Grid readGrid(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_GRAY;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
  Grid g;
  if (image.width != image.height) return g;
  g.side = static_cast<int>(image.width);
  for (unsigned char p : px) g.twoTones = g.twoTones && (p == 0 || p == 255);
  auto first = std::find(px.begin(), px.end(), 0);
  if (first == px.end()) return g;
  const auto at = static_cast<int>(first - px.begin());
  const int row = at / g.side;
  g.symbolLeft = at % g.side;
  const unsigned char* line = &px[static_cast<std::size_t>(row) * g.side];
  int run = 0;
  while (g.symbolLeft + run < g.side && line[g.symbolLeft + run] == 0) ++run;
  g.moduleSize = run / 7;
  for (int x = 0; x < g.side; ++x)
    if (line[x] == 0) g.symbolRight = x;
  return g;
}

}  // namespace

TEST(QRImage, DecodesBackByteForByte) {
  SpeakerQRCode longest = invoice_test::speakerRecord();
  longest.ItemName = "Fortbildung „Grüße“ für Lehrkräfte – 5 € Zuschlag, Straße {1} [2] <3> & «x»";
  longest.ItemName += std::string(900, 'w');  // drops the items and still must scan
  const std::pair<std::string, std::string> cases[] = {
      {"short.png", "#[\"na\":\"Jörg Müßig\",\"su\":\"12,50 €\"]#"},
      {"speaker.png", *PayloadQRText(invoice_test::speakerRecord())},
      {"long.png", *PayloadQRText(longest)},
  };
  for (const auto& [name, text] : cases) {
    auto png = QRCodePNG(text);
    ASSERT_TRUE(png) << png.error().message();
    EXPECT_EQ(decode(*png, name), text) << name;
  }
}

// The longest text a code of level M holds as 8-bit data (version 40).
constexpr std::size_t kLongestText = 2331;

// Whatever the text's length, the symbol with its quiet zone of four modules fills the whole
// picture, in sharp modules of whole pixels, large enough to print without enlarging.
TEST(QRImage, SymbolFillsThePictureInWholePixelModules) {
  const std::pair<const char*, std::string> cases[] = {
      {"one byte (version 1)", "x"},
      {"speaker payload", *PayloadQRText(invoice_test::speakerRecord())},
      {"600 bytes", std::string(600, 'a')},
      {"1000 bytes", std::string(1000, 'a')},
      {"longest text (version 40)", std::string(kLongestText, 'a')},
  };
  for (const auto& [name, text] : cases) {
    auto png = QRCodePNG(text);
    ASSERT_TRUE(png) << name << ": " << png.error().message();
    const Grid g = readGrid(*png);
    EXPECT_TRUE(g.twoTones) << name;
    EXPECT_GE(g.side, kQRMinImageSize) << name;
    ASSERT_GE(g.moduleSize, 2) << name;
    EXPECT_EQ(g.side % g.moduleSize, 0) << name;
    const int modules = g.side / g.moduleSize;
    EXPECT_EQ((modules - 8 - 21) % 4, 0) << name << ": " << modules << " modules";
    EXPECT_GE(modules, 8 + 21) << name;
    EXPECT_LE(modules, 8 + 177) << name;
    EXPECT_EQ(g.symbolLeft, 4 * g.moduleSize) << name;
    EXPECT_EQ(g.symbolRight, g.side - 4 * g.moduleSize - 1) << name;
    EXPECT_EQ(decode(*png, "fills.png"), text) << name;
  }
}

TEST(QRImage, TooLongText) {
  for (std::size_t length : {kLongestText + 1, std::size_t{5000}}) {
    auto png = QRCodePNG(std::string(length, 'x'));
    ASSERT_FALSE(png) << length;
    EXPECT_EQ(png.error().message(), "text too long for a QR code");
  }
}
