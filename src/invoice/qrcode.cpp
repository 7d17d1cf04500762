/*
 * Renders text as a QR code PNG held in memory. QRCodePNG asks libqrencode for the symbol at
 * error-correction level M, scales every module to a whole number of pixels with a white quiet
 * zone around it, and packs the result into rows of one bit per pixel. encodePNG then hands those
 * rows to libpng, whose output a write callback appends to a std::string instead of a file.
 */
#include "invoice/qrcode.h"

#include <png.h>
#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace invoice {

namespace {

constexpr int kQuietZone = 4;  // modules of white around the symbol

// This is the libpng write callback: each chunk is appended to the std::string registered as the
// io pointer in png_set_write_fn.
void writeToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// One bit per pixel, 0 black: a code of up to 177 modules stays a few kilobytes.
core::Result<std::string> encodePNG(const std::vector<unsigned char>& bits, int size) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return core::Fail("could not create PNG writer");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return core::Fail("could not create PNG writer");
  }
  std::string out;
  const std::size_t stride = (static_cast<std::size_t>(size) + 7) / 8;
  std::vector<png_bytep> rows(static_cast<std::size_t>(size));
  // libpng reports errors by a longjmp back to this point, so any failure after here frees both
  // structs and returns an error.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return core::Fail("could not write PNG");
  }
  png_set_write_fn(png, &out, writeToString, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  for (int y = 0; y < size; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(bits.data() + static_cast<std::size_t>(y) * stride);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

core::Result<std::string> QRCodePNG(const std::string& text) {
  // Cleared so that errno after a failed encode comes from libqrencode, which signals input too
  // large for any symbol with ERANGE.
  errno = 0;
  // Version 0 lets the library pick the smallest symbol that fits. The unique_ptr frees the QRcode
  // on every return path.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                        QR_ECLEVEL_M),
      &QRcode_free);
  if (!qr) {
    if (errno == ERANGE) return core::Fail("text too long for a QR code");
    return core::Fail(core::Sprintf("could not encode QR code: %s", std::strerror(errno)));
  }
  const int modules = qr->width + 2 * kQuietZone;
  // Whole pixels per module keep the edges sharp; the picture ends with the quiet zone, so the
  // code fills whatever place it is given.
  const int scale = (kQRMinImageSize + modules - 1) / modules;
  const int size = modules * scale;
  const std::size_t stride = (static_cast<std::size_t>(size) + 7) / 8;
  // All bits start at 1 (white), so the quiet zone needs no drawing. Rows are padded to whole
  // bytes: 522 pixels take (522 + 7) / 8 = 66 bytes.
  std::vector<unsigned char> bits(stride * static_cast<std::size_t>(size), 0xFF);
  for (int y = 0; y < size; ++y) {
    const int my = y / scale - kQuietZone;
    if (my < 0 || my >= qr->width) continue;
    unsigned char* row = &bits[static_cast<std::size_t>(y) * stride];
    for (int x = kQuietZone * scale; x < (kQuietZone + qr->width) * scale; ++x)
      if (qr->data[my * qr->width + x / scale - kQuietZone] & 1)
        row[x / 8] &= static_cast<unsigned char>(~(0x80 >> (x % 8)));
  }
  return encodePNG(bits, size);
}

}  // namespace invoice
