#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace core {

namespace {
Error SystemError(const char* step, const std::string& path, int err) {
  return Error(std::string(step) + " " + path + ": " + std::strerror(err));
}
}  // namespace

Status WriteFile(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return SystemError("open", path, errno);
  // The creation mode passes through the umask and a replaced file keeps its old bits;
  // both are set right here.
  if (::fchmod(fd, 0644) != 0) {
    int err = errno;
    ::close(fd);
    return SystemError("chmod", path, err);
  }
  if (auto err = WriteAll(fd, bytes, path)) {
    ::close(fd);
    return err;
  }
  if (::close(fd) != 0) return SystemError("close", path, errno);
  return std::nullopt;
}

Status WriteAll(int fd, std::string_view bytes, const std::string& path) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return SystemError("write", path, errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

}  // namespace core
