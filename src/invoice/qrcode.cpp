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

void writeToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

core::Result<std::string> encodePNG(const std::vector<unsigned char>& gray, int size) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return core::Fail("could not create PNG writer");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return core::Fail("could not create PNG writer");
  }
  std::string out;
  std::vector<png_bytep> rows(static_cast<std::size_t>(size));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return core::Fail("could not write PNG");
  }
  png_set_write_fn(png, &out, writeToString, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  for (int y = 0; y < size; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(gray.data() + static_cast<std::size_t>(y) * size);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

core::Result<std::string> QRCodePNG(const std::string& text) {
  errno = 0;
  std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                        QR_ECLEVEL_M),
      &QRcode_free);
  if (!qr) {
    if (errno == ERANGE) return core::Fail("text too long for a QR code");
    return core::Fail(core::Sprintf("could not encode QR code: %s", std::strerror(errno)));
  }
  const int modules = qr->width + 2 * kQuietZone;
  // Whole pixels per module keep the edges sharp; the rest of the square stays white.
  const int scale = kQRImageSize / modules;
  if (scale < 1) return core::Fail("text too long for a QR code");
  const int offset = (kQRImageSize - modules * scale) / 2 + kQuietZone * scale;
  std::vector<unsigned char> gray(static_cast<std::size_t>(kQRImageSize) * kQRImageSize, 0xFF);
  for (int my = 0; my < qr->width; ++my)
    for (int mx = 0; mx < qr->width; ++mx) {
      if (!(qr->data[my * qr->width + mx] & 1)) continue;
      for (int dy = 0; dy < scale; ++dy)
        std::memset(&gray[static_cast<std::size_t>(offset + my * scale + dy) * kQRImageSize + offset + mx * scale], 0,
                    static_cast<std::size_t>(scale));
    }
  return encodePNG(gray, kQRImageSize);
}

}  // namespace invoice
