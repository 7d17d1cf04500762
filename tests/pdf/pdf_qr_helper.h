#pragma once
// A QR image for the tests: the text at level M as a 256 x 256 grey PNG.
#include <string>

namespace pdftest {

std::string QRPNG(const std::string& text);

}  // namespace pdftest
