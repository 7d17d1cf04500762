#pragma once
// Text helpers for users of the invoice code; the UTF-8 work itself lives in core/utf8.h.
#include <string>
#include <string_view>
#include <utility>

#include "core/utf8.h"

namespace invoice {

inline std::string trimSpace(std::string_view s) { return core::TrimSpace(s); }

inline std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  return core::ReplaceAll(std::move(s), from, to);
}

}  // namespace invoice
