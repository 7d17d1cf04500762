/*
 * Builds fake programs as /bin/sh scripts in a private temporary folder and reads back what they
 * were called with. The constructor creates bin, log and home folders and points PATH and HOME at
 * them. The destructor restores both and deletes the folder, so the object must outlive every call
 * of a fake. Each script appends its arguments to name.log, each followed by a NUL, and closes the
 * call with a \036 field; Calls splits that log into one argument list per call, and WaitForCalls
 * polls it.
 */
#include "support/mailer_fakes.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/testutil.h"

namespace testutil {
namespace {

// Each single quote inside becomes '\'' (close, escaped quote, reopen), so the script sees one
// word whatever s holds: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

}  // namespace

FakePrograms::FakePrograms() {
  root_ = TempDir("orbek-fakes");
  bin_ = root_ / "bin";
  log_ = root_ / "log";
  home_ = root_ / "home";
  std::filesystem::create_directories(bin_);
  std::filesystem::create_directories(log_);
  std::filesystem::create_directories(home_);
  // Whether each variable existed is kept apart from its value, so the destructor can unset a
  // variable that was absent rather than set it empty.
  if (const char* p = std::getenv("PATH")) hadPath_ = true, oldPath_ = p;
  if (const char* h = std::getenv("HOME")) hadHome_ = true, oldHome_ = h;
  // From here on, command lookup finds only the fakes in bin until the destructor runs.
  setenv("PATH", bin_.c_str(), 1);
  setenv("HOME", home_.c_str(), 1);
}

FakePrograms::~FakePrograms() {
  if (hadPath_) setenv("PATH", oldPath_.c_str(), 1); else unsetenv("PATH");
  if (hadHome_) setenv("HOME", oldHome_.c_str(), 1); else unsetenv("HOME");
  // Errors go into ec instead of being thrown, because a throw from a destructor would end the
  // program.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

// printf '%s\0' keeps arguments that hold spaces or newlines apart in the log. The output is
// printed without an added newline.
std::string FakePrograms::script(const std::string& name, int exitCode, const std::string& output) const {
  // Only shell built-ins: PATH holds nothing but the fakes.
  std::string log = shellQuote((log_ / (name + ".log")).string());
  return "#!/bin/sh\n"
         "for a in \"$@\"; do printf '%s\\0' \"$a\" >> " + log + "; done\n"
         "printf '\\036\\0' >> " + log + "\n"
         "printf '%s' " + shellQuote(output) + "\n"
         "exit " + std::to_string(exitCode) + "\n";
}

// When output is wanted, the script is rewritten in place; truncating an existing file keeps the
// permissions AddAt set.
void FakePrograms::Add(const std::string& name, int exitCode, const std::string& output) {
  AddAt(bin_ / name, name, exitCode);
  if (!output.empty()) WriteFile(bin_ / name, script(name, exitCode, output));
}

void FakePrograms::AddAt(const std::filesystem::path& path, const std::string& name, int exitCode) {
  std::filesystem::create_directories(path.parent_path());
  WriteFile(path, script(name, exitCode, ""));
  // Without the execute bits the shell could not run the fake.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec);
}

// A field that is exactly \036 ends the current call. Arguments after the last marker belong to a
// call still being written and are dropped. A log that does not exist yet gives no calls.
std::vector<std::vector<std::string>> FakePrograms::Calls(const std::string& name) const {
  std::string data = ReadFile(log_ / (name + ".log"));
  std::vector<std::vector<std::string>> calls;
  std::vector<std::string> current;
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\0') continue;
    std::string field = data.substr(start, i - start);
    start = i + 1;
    if (field == "\036") {
      calls.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(std::move(field));
    }
  }
  return calls;
}

// The log is reread every 20 ms until it has n calls. After 10 s it returns whatever it found, so
// the test's own check on the count reports the shortfall.
std::vector<std::vector<std::string>> FakePrograms::WaitForCalls(const std::string& name, std::size_t n) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    auto calls = Calls(name);
    if (calls.size() >= n || std::chrono::steady_clock::now() > deadline) return calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace testutil
