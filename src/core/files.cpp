#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace core {

namespace {

Error SystemError(const std::string& path, int err) { return Error(path + ": " + WriteFailureReason(err)); }

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A link keeps pointing where it did: its target gets the new content.
std::string followLink(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string target(real);
  std::free(real);
  return target;
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> readAll(int fd) {
  std::string out;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

Status replaceContent(int fd, std::string_view bytes, const std::string& path) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return SystemError(path, errno);
  if (auto err = WriteAll(fd, bytes, path)) return err;
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return SystemError(path, errno);
  if (::fsync(fd) != 0) return SystemError(path, errno);
  return std::nullopt;
}

// The folder takes no new file, or (sticky bit) no file renamed over one of someone else, but the
// file itself may be written: the old content is kept in memory and put back when writing fails.
Status writeInPlace(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return SystemError(path, errno);
  std::optional<std::string> old = readAll(fd);
  if (!old) {
    const int err = errno;
    ::close(fd);
    return SystemError(path, err);
  }
  if (auto err = replaceContent(fd, bytes, path)) {
    replaceContent(fd, *old, path);
    ::close(fd);
    return err;
  }
  (void)::fchmod(fd, 0644);  // refused for a file of someone else; the content counts
  if (::close(fd) != 0) return SystemError(path, errno);
  return std::nullopt;
}

}  // namespace

std::string WriteFailureReason(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "Keine Schreibberechtigung";
    case EROFS:
      return "Schreibgeschütztes Dateisystem";
    case ENOSPC:
      return "Kein Speicherplatz mehr frei";
    case EDQUOT:
      return "Speicherplatzkontingent erschöpft";
    case ENOENT:
      return "Ordner nicht vorhanden";
    case ENAMETOOLONG:
      return "Dateiname zu lang";
    case ENOTDIR:
      return "Ein Teil des Pfads ist kein Ordner";
    case EISDIR:
      return "Unter diesem Namen gibt es einen Ordner";
    case EFBIG:
      return "Datei zu groß";
    case EIO:
      return "Ein-/Ausgabefehler";
    default:
      return std::strerror(err);
  }
}

Status WriteFile(const std::string& path, std::string_view bytes) {
  const std::string target = followLink(path);
  // A short fixed name: the chosen name may already be as long as the file system allows.
  std::string temp = folderOf(target) + "/.orbek-XXXXXX";
  const auto refused = [&](int err) { return (err == EACCES || err == EPERM) && isRegularFile(target); };
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (refused(err)) return writeInPlace(target, bytes);
    return SystemError(path, err);
  }
  // Every way out but the last removes the temporary file.
  struct Pending {
    const std::string& name;
    int fd;
    bool done = false;
    ~Pending() {
      if (fd >= 0) ::close(fd);
      if (!done) ::unlink(name.c_str());
    }
  } pending{temp, fd};
  // mkostemp creates the file for its owner only; a saved file is readable for everyone.
  if (::fchmod(fd, 0644) != 0) return SystemError(path, errno);
  if (auto err = WriteAll(fd, bytes, path)) return err;
  if (::fsync(fd) != 0) return SystemError(path, errno);
  pending.fd = -1;
  if (::close(fd) != 0) return SystemError(path, errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    if (!refused(err)) return SystemError(path, err);
    // A file of someone else in a sticky folder: the replacement goes, its space is freed first.
    ::unlink(temp.c_str());
    pending.done = true;
    return writeInPlace(target, bytes);
  }
  pending.done = true;
  return std::nullopt;
}

Status WriteAll(int fd, std::string_view bytes, const std::string& path) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return SystemError(path, errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

}  // namespace core
