/*
 * Checks the logo rasteriser. The bundled logo must become an 820 × 264 PNG, concurrent callers
 * must get identical bytes, unreadable SVG must give an error, and unknown SVG elements must be
 * skipped. Image sizes are read straight from the PNG header rather than by decoding the image.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "pdf/logo.h"
#include "support/testutil.h"

namespace {

// Width and height from the PNG header.
std::pair<uint32_t, uint32_t> pngSize(const std::string& png) {
  auto be32 = [&](std::size_t at) {
    // A PNG begins with an 8-byte signature followed by the IHDR chunk's 4-byte length and 4-byte
    // type. Width and height are therefore the big-endian words at bytes 16 and 20.
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  return {be32(16), be32(20)};
}

TEST(Logo, RasterisedTo820x264PNG) {
  auto png = pdf::LogoPNG();
  ASSERT_TRUE(png.has_value()) << png.error().message();
  // Requiring more than 24 bytes keeps pngSize's reads, which go up to byte 23, inside the string.
  ASSERT_GT(png->size(), 24u);
  EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto [w, h] = pngSize(*png);
  EXPECT_EQ(w, 820u);
  EXPECT_EQ(h, 264u);
  testutil::SaveOutput("pdf", "logo.png", *png);
}

TEST(Logo, SameBytesForEveryCallerAndThread) {
  std::vector<std::string> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] { seen[i] = pdf::renderLogoPNG().value_or(""); });
  for (auto& t : threads) t.join();
  for (const auto& s : seen) {
    EXPECT_FALSE(s.empty());
    EXPECT_EQ(s, seen[0]);
  }
  EXPECT_EQ(pdf::LogoPNG().value_or(""), seen[0]);
}

TEST(Logo, UnreadableSVGIsAnError) {
  auto png = pdf::rasterizeLogoSVG("<svg this is not xml");
  ASSERT_FALSE(png.has_value());
  EXPECT_NE(png.error().message().find("could not read logo"), std::string::npos);
}

TEST(Logo, UnknownElementsAreSkipped) {
  auto png = pdf::rasterizeLogoSVG(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 410 132\" width=\"100%\" height=\"100%\">"
      "<frobnicate/><rect width=\"410\" height=\"132\" fill=\"red\"/></svg>");
  ASSERT_TRUE(png.has_value()) << png.error().message();
  auto [w, h] = pngSize(*png);
  EXPECT_EQ(w, 820u);
  EXPECT_EQ(h, 264u);
}

}  // namespace
