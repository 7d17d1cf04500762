#pragma once
// QR image of a claim's QR text.
#include <string>

#include "core/error.h"

namespace invoice {

inline constexpr int kQRImageSize = 256;

// PNG of kQRImageSize x kQRImageSize pixels, error-correction level M, the text as 8-bit data.
core::Result<std::string> QRCodePNG(const std::string& text);

}  // namespace invoice
