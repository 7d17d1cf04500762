#pragma once
// The one way the program saves a file: claim documents, e-invoices, ODT packages, scans.
#include <string>
#include <string_view>

#include "core/error.h"

namespace core {

// Writes bytes to path, creating or replacing the file; the file ends with permission bits 0644
// also when it existed before with other bits. The error names the path and the system's reason.
Status WriteFile(const std::string& path, std::string_view bytes);

}  // namespace core
