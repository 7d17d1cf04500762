/*
 * Gives CNumericScope its C locale, created once per process and switched onto the calling thread
 * with uselocale.
 */
#include "core/error.h"

#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace core {

namespace {
locale_t cLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}
}  // namespace

// If the locale could not be made, nothing is switched and the destructor restores nothing.
CNumericScope::CNumericScope() : previous_(cLocale() ? uselocale(cLocale()) : nullptr) {}

CNumericScope::~CNumericScope() {
  if (previous_) uselocale(static_cast<locale_t>(previous_));
}

}  // namespace core
