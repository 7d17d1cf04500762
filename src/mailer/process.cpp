/*
 * Runs external programs with posix_spawn in two ways. runAndWait feeds the child /dev/null,
 * collects its stdout and stderr through one pipe, and returns once the process ends, turning a
 * failed start, a nonzero exit or a signal into an error. startDetached starts a program with all
 * three standard streams on /dev/null in its own process group and leaves a thread to reap it.
 * lookPath searches PATH the way a shell would, and thunderbirdCandidates uses it to find the
 * executable.
 */
#include "mailer/process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace mailer {
namespace {

// The pointers point into program and args, so the vector is valid only while those strings live;
// the final nullptr ends the list as spawn requires.
std::vector<char*> argvFor(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

core::Error startError(const std::string& program, int err) {
  // ENOENT for a name without "/" means the PATH search found nothing.
  if (err == ENOENT && program.find('/') == std::string::npos)
    return core::Error(core::Sprintf("exec: \"%s\": executable file not found in $PATH", program.c_str()));
  return core::Error(core::Sprintf("exec: \"%s\": %s", program.c_str(), std::strerror(err)));
}

// Exit code 0 gives no error, any other code "exit status N", a signal its name.
core::Status exitError(int status) {
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return std::nullopt;
    return core::Error(core::Sprintf("exit status %d", WEXITSTATUS(status)));
  }
  if (WIFSIGNALED(status)) return core::Error(core::Sprintf("signal: %s", strsignal(WTERMSIG(status))));
  return core::Error("process ended abnormally");
}

// Both ends are close-on-exec so the child does not inherit the read end; dup2 onto 1 and 2 gives
// the child working copies of the write end.
bool makePipe(int fds[2]) {
#if defined(__linux__)
  return pipe2(fds, O_CLOEXEC) == 0;
#else
  if (pipe(fds) != 0) return false;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  return true;
#endif
}

// Drains what can be read now without blocking; returns false at end of file.
bool drain(int fd, std::string& output) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      output.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    // EAGAIN means nothing to read yet but the pipe is still open (true); any other error ends
    // reading like end of file (false).
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

pid_t waitFor(pid_t pid, int* status, int flags) {
  for (;;) {
    pid_t r = waitpid(pid, status, flags);
    // Retries only when a signal interrupted the wait; other failures return -1 to the caller.
    if (r >= 0 || errno != EINTR) return r;
  }
}

}  // namespace

core::Status runAndWait(const std::string& program, const std::vector<std::string>& args,
                        std::string& output) {
  // Cleared first, so after a failed start output is empty rather than stale.
  output.clear();
  int fds[2];
  if (!makePipe(fds)) return core::Error(core::Sprintf("pipe: %s", std::strerror(errno)));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Stdin is /dev/null so a program that reads input gets end of file instead of waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);

  auto argv = argvFor(program, args);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end before reading; otherwise end of file could never arrive.
  close(fds[1]);
  if (err != 0) {
    close(fds[0]);
    return startError(program, err);
  }

  // Non-blocking, so drain returns as soon as the pipe is empty.
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  int status = 0;
  bool ended = false;
  // Read until the program ends. A program that leaves a child holding the pipe open (a
  // launcher) must not keep us waiting, so the end of the process counts, not the end of file.
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    // The 100 ms timeout bounds how late the end of the process is noticed when no output comes.
    int ready = poll(&p, 1, 100);
    if (ready > 0 && !drain(fds[0], output)) break;  // end of file
    if (waitFor(pid, &status, WNOHANG) == pid) {
      ended = true;
      // One last drain picks up output written just before the exit.
      drain(fds[0], output);
      break;
    }
  }
  close(fds[0]);
  // A blocking wait is needed only when the loop ended on end of file before the process had been
  // reaped.
  if (!ended && waitFor(pid, &status, 0) != pid)
    return core::Error(core::Sprintf("wait: %s", std::strerror(errno)));
  return exitError(status);
}

core::Status startDetached(const std::string& path, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so a terminal's Ctrl-C aimed at us leaves the mail program alone.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child leader of a new group whose id is its own pid.
  posix_spawnattr_setpgroup(&attr, 0);

  auto argv = argvFor(path, args);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so path must name the file itself, as the candidates do.
  int err = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return startError(path, err);
  // The thread only reaps the child so it does not stay a zombie; it is detached and nothing joins
  // it.
  std::thread([pid] {
    int status = 0;
    waitFor(pid, &status, 0);
  }).detach();
  return std::nullopt;
}

// Returns the first regular, executable file named name in a PATH entry, or empty when none
// matches or name is empty.
std::string lookPath(const std::string& name) {
  if (name.empty()) return {};
  const char* env = std::getenv("PATH");
  // An unset PATH acts as one empty entry, so only "./name" is tried.
  std::string path = env ? env : "";
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path.find(':', start);
    std::string candidate = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (candidate.empty()) candidate.push_back('.');  // an empty entry means the working folder
    candidate += '/';
    candidate.append(name);
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (end == std::string::npos) return {};
    start = end + 1;
  }
}

}  // namespace mailer
