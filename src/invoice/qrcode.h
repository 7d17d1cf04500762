#pragma once
// QR image of a claim's QR text.
#include <string>

#include "core/error.h"

namespace invoice {

// The smallest side of a QR image in pixels: a code's place on paper (about 4 cm) printed at
// 300 dpi takes some 480 pixels, so the picture is never enlarged there and its modules keep
// sharp edges.
inline constexpr int kQRMinImageSize = 512;

// Square black-and-white PNG of the text as 8-bit data at error-correction level M: the symbol
// with its quiet zone of four modules fills the whole picture, every module the same whole
// number of pixels, the side at least kQRMinImageSize.
core::Result<std::string> QRCodePNG(const std::string& text);

}  // namespace invoice
