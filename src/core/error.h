#pragma once
// Errors are values. An Error carries its full message and, when it wraps another error,
// that cause, so callers can still recognise a sentinel error through any wrapping.
#include <cstdio>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace core {

class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}

  // A sentinel: an error with an identity of its own, to be tested for with Is().
  static Error Sentinel(std::string message) {
    Error e(std::move(message));
    e.identity_ = std::make_shared<char>(0);
    return e;
  }

  // "could not open file: %w" with cause "x" gives "could not open file: x" and keeps the cause.
  static Error Wrap(std::string_view format, const Error& cause) {
    std::string text(format);
    if (auto pos = text.find("%w"); pos != std::string::npos) text.replace(pos, 2, cause.message_);
    Error e(std::move(text));
    e.cause_ = std::make_shared<Error>(cause);
    return e;
  }

  // An error with a ready-made message that keeps cause; for messages holding outside text,
  // where a "%w" inside that text must stay literal.
  static Error WithCause(std::string message, const Error& cause) {
    Error e(std::move(message));
    e.cause_ = std::make_shared<Error>(cause);
    return e;
  }

  const std::string& message() const { return message_; }
  const char* what() const { return message_.c_str(); }
  const Error* cause() const { return cause_.get(); }

  // True when this error or any error it wraps is the given sentinel.
  bool Is(const Error& sentinel) const {
    if (!sentinel.identity_) return false;
    for (const Error* e = this; e; e = e->cause_.get())
      if (e->identity_ == sentinel.identity_) return true;
    return false;
  }

 private:
  std::string message_;
  std::shared_ptr<const Error> cause_;
  std::shared_ptr<const char> identity_;
};

template <class T>
using Result = std::expected<T, Error>;

// Error-or-nothing.
using Status = std::optional<Error>;

inline std::unexpected<Error> Fail(std::string message) { return std::unexpected(Error(std::move(message))); }
inline std::unexpected<Error> Fail(const Error& e) { return std::unexpected(e); }

// While alive, this thread formats and reads numbers with a decimal point, whatever locale the
// toolkit installed for the process (Qt takes the user's, and a German one prints "12,50").
class CNumericScope {
 public:
  CNumericScope();
  ~CNumericScope();
  CNumericScope(const CNumericScope&) = delete;
  CNumericScope& operator=(const CNumericScope&) = delete;

 private:
  void* previous_;
};

// printf-style formatting into a std::string (GCC 12 has no std::format). Numbers always get
// a decimal point; the German comma is made explicitly where it is wanted.
template <class... Args>
std::string Sprintf(const char* format, Args... args) {
  CNumericScope cNumbers;
  int n = std::snprintf(nullptr, 0, format, args...);
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, args...);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace core
