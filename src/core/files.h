#pragma once
// The one way the program saves a file: claim documents, e-invoices, ODT packages, scans.
#include <string>
#include <string_view>

#include "core/error.h"

namespace core {

// Writes bytes to path, creating or replacing the file; the file ends with permission bits 0644
// also when it existed before with other bits. The error names the path and the system's reason.
Status WriteFile(const std::string& path, std::string_view bytes);

// Writes all bytes to the open descriptor fd of path, again after an interrupted write; the
// error ("write <path>: <reason>") names the file.
Status WriteAll(int fd, std::string_view bytes, const std::string& path);

}  // namespace core
