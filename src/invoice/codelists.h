#pragma once
// Code lists that an e-invoice validator checks against; values outside them make the whole
// invoice unacceptable, so the builder refuses them instead of writing such a file.
#include <string_view>

namespace invoice::model {

// ISO 3166-1 alpha-2, plus "1A" (Kosovo) and "XI" (Northern Ireland), as EN 16931 accepts them.
bool IsCountryCode(std::string_view code);

// Electronic address schemes (EAS), e.g. "EM" for an e-mail address.
bool IsAddressScheme(std::string_view code);

}  // namespace invoice::model
