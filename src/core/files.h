#pragma once
// The one way the program saves a file: claim documents, e-invoices, ODT packages, scans.
#include <string>
#include <string_view>

#include "core/error.h"

namespace core {

// Writes bytes to path, creating or replacing the file; the file ends with permission bits 0644
// also when it existed before with other bits. The new content goes to a temporary file in the
// same folder that then replaces the old file, so a failed save leaves an existing file as it
// was and no temporary file behind. Where the file may be written but not replaced (a folder
// that may not be written, or a shared folder with the sticky bit and the file of someone else),
// the file is written in place: it keeps its owner, its old content is put back when that fails,
// the bits are set as far as allowed. The error reads "<path>: <reason>", the reason in German
// for the common causes.
Status WriteFile(const std::string& path, std::string_view bytes);

// Writes all bytes to the open descriptor fd of path, again after an interrupted write; the
// error ("<path>: <reason>") names the file.
Status WriteAll(int fd, std::string_view bytes, const std::string& path);

// Why writing a file failed, for the user: German for the common causes (no permission,
// read-only file system, disk full, folder missing, name too long), the system's text otherwise.
std::string WriteFailureReason(int err);

}  // namespace core
