/*
 * Encodes the text as a QR code with libqrencode at level M and writes it with libpng as a 256 ×
 * 256, 8-bit grey PNG, collecting the bytes in a string. An empty string signals that either step
 * failed.
 */
#include "pdf_qr_helper.h"

#include <png.h>
#include <qrencode.h>

#include <vector>

namespace pdftest {

namespace {

void appendData(png_structp png, png_bytep data, png_size_t length) {
  // The write callback reaches the output string through the io pointer registered by
  // png_set_write_fn.
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

std::string QRPNG(const std::string& text) {
  constexpr int kSize = 256;
  // Version 0 lets libqrencode pick the smallest version that fits the data.
  QRcode* code = QRcode_encodeData(static_cast<int>(text.size()),
                                   reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M);
  if (!code) return {};
  const int modules = code->width;
  // The 8 extra modules reserve a quiet margin of at least four modules on each side. For example,
  // a 37-module code gives 256 / 45 = 5 pixels per module, a 185-pixel code and an offset of (256
  // − 185) / 2 = 35.
  const int scale = kSize / (modules + 8) > 0 ? kSize / (modules + 8) : 1;
  const int offset = (kSize - modules * scale) / 2;
  std::vector<unsigned char> pixels(kSize * kSize, 255);
  // Bit 0 of each module byte marks a dark module, which is painted as a scale × scale block of 0
  // on the white 255 background.
  for (int y = 0; y < modules; ++y)
    for (int x = 0; x < modules; ++x)
      if (code->data[y * modules + x] & 1)
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) {
            int px = offset + x * scale + dx, py = offset + y * scale + dy;
            if (px >= 0 && px < kSize && py >= 0 && py < kSize) pixels[py * kSize + px] = 0;
          }
  QRcode_free(code);

  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by a longjmp back to this point. The structures are then released and an
  // empty string is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendData, nullptr);
  png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows go out top to bottom, one byte per pixel, straight from the pixel buffer.
  for (int y = 0; y < kSize; ++y) png_write_row(png, pixels.data() + y * kSize);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace pdftest
