#pragma once
// The maker's logo, rasterised once per process from the embedded "logo.svg" and shared by
// the claim PDFs and the profile card.
#include <string>
#include <string_view>

#include "core/error.h"

namespace pdf {

// PNG bytes of the logo (820 x 264 pixels, transparent background), or the error of the single
// rasterisation. Computed on the first call in the process; every later call returns the same.
core::Result<std::string> renderLogoPNG();

// The entry the profile card uses; the same bytes and error as renderLogoPNG.
core::Result<std::string> LogoPNG();

// Rasterises any SVG text the way the logo is rasterised (declared 100 % size replaced by
// 410 x 132, scaled to 820 x 264). Not cached; for tests and the cached entry above.
core::Result<std::string> rasterizeLogoSVG(std::string_view svg);

}  // namespace pdf
