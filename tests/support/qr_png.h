#pragma once
// The QR image exactly as the application draws it. Header-only, so only the test binaries that
// use it link the invoice library.
#include <string>

#include "invoice/qrcode.h"

namespace testutil {

// The text at level M as a square grey PNG; empty when the text cannot be encoded.
inline std::string QRPNG(const std::string& text) {
  auto png = invoice::QRCodePNG(text);
  return png ? *png : std::string();
}

}  // namespace testutil
