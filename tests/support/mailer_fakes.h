#pragma once
// Fake mail-side programs (osascript, thunderbird, open, xdg-mime, xdg-open) for tests: small
// shell scripts in a temporary folder that becomes the whole PATH while the object lives. Each
// records its arguments, NUL-terminated, one record per call.
#include <filesystem>
#include <string>
#include <vector>

namespace testutil {

class FakePrograms {
 public:
  FakePrograms();
  ~FakePrograms();
  FakePrograms(const FakePrograms&) = delete;
  FakePrograms& operator=(const FakePrograms&) = delete;

  // Puts a fake program on PATH that prints output and exits with exitCode.
  void Add(const std::string& name, int exitCode = 0, const std::string& output = "");
  // Writes a fake at an explicit path (for programs looked up at fixed places).
  void AddAt(const std::filesystem::path& path, const std::string& name, int exitCode = 0);

  // Argument lists of the finished calls of name, in order.
  std::vector<std::vector<std::string>> Calls(const std::string& name) const;
  // Waits (bounded) until name was called at least n times; for programs started without waiting.
  std::vector<std::vector<std::string>> WaitForCalls(const std::string& name, std::size_t n) const;

  const std::filesystem::path& Root() const { return root_; }
  const std::filesystem::path& Bin() const { return bin_; }
  // HOME is pointed at a fresh folder for the object's lifetime.
  const std::filesystem::path& Home() const { return home_; }

 private:
  std::string script(const std::string& name, int exitCode, const std::string& output) const;
  std::filesystem::path root_, bin_, log_, home_;
  std::string oldPath_, oldHome_;
  bool hadPath_ = false, hadHome_ = false;
};

}  // namespace testutil
