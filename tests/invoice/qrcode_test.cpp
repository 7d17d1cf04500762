#include <gtest/gtest.h>

#include <string>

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

bool isPNGOfSize(const std::string& png, int size) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  return be32(16) == size && be32(20) == size;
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
    EXPECT_TRUE(isPNGOfSize(*png, 256));
    EXPECT_EQ(decode(*png, name), text) << name;
  }
}

TEST(QRImage, TooLongText) {
  auto png = QRCodePNG(std::string(5000, 'x'));
  ASSERT_FALSE(png);
  EXPECT_EQ(png.error().message(), "text too long for a QR code");
}
