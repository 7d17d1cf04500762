// Time from process start to the main window shown: the application against a minimal Qt window,
// median of repeated runs, offscreen, each run with a fresh empty profile store.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Same clock and formula as the marker the child writes, so the two values subtract directly.
long long nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// A complete stored profile: the start of a returning user, without the first-start offer.
const char* kStoredProfile =
    "[General]\n"
    "firstName=Erika\nlastName=Musterfrau\niban=\"DE89 3704 0044 0532 0130 00 \"\n"
    "useCustomAccountHolder=false\naccountHolder=\ntaxNumber=12/345/67890\ntaxVAT=false\n"
    "birthDate=01.02.1980\nhomeAddress=Lindenweg 5\nhomeCity=Beispielstadt\nhomeZip=54321\n"
    "emailAddress=erika@beispiel.example\nschoolName=Gymnasium am Wall\nschoolCity=Beispielstadt\n"
    "schoolZip=54321\nvalidationSecret=\nvalidationEMail=\n";

// One run; milliseconds from spawn to the shown marker, or -1.
double runOnce(const char* program, const std::filesystem::path& work, bool storedProfile = false) {
  std::filesystem::path home = work / "home";
  // The home directory is recreated for each run, so every start sees an empty store unless
  // storedProfile writes the profile into it.
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  if (storedProfile) {
    std::filesystem::create_directories(home / ".config/example.orbek");
    // This path sits under the XDG_CONFIG_HOME given to the child below.
    std::ofstream(home / ".config/example.orbek/abrechnungen.conf") << kStoredProfile;
  }
  std::filesystem::path marker = work / "shown";
  // Without removing the previous marker, a run that never shows its window would read the last
  // run's time instead of returning -1.
  std::filesystem::remove(marker);

  // The environment is built from scratch; only PATH is inherited, and BENCH_SHOWN_FILE tells the
  // child where to write.
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "HOME=" + home.string(),
                                  "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                  "XDG_RUNTIME_DIR=" + work.string(), "BENCH_SHOWN_FILE=" + marker.string()};
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  std::vector<char*> envp;
  // envp points into env's strings, so env must stay alive until the spawn.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string prog = program;
  char* argv[] = {prog.data(), nullptr};

  // The start is taken just before the spawn, so process creation counts: start 1,000,000,000 ns
  // and marker 1,250,000,000 ns give 250 ms.
  long long start = nowNs();
  pid_t pid = 0;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  // The child's exit status is not checked; only the marker decides the result.
  waitpid(pid, &status, 0);
  std::ifstream in(marker);
  long long shown = 0;
  if (!(in >> shown)) return -1;
  return static_cast<double>(shown - start) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // A given count is raised to at least 3; without one, 15 runs are made.
  int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  auto work = std::filesystem::temp_directory_path() / ("orbek-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  // The runtime directory is limited to the owner, as XDG_RUNTIME_DIR expects.
  std::filesystem::permissions(work, std::filesystem::perms::owner_all);

  std::vector<double> app, returning, minimal;
  // These two runs are not recorded.
  runOnce(BENCH_MINIMAL, work);  // warm the file cache for both
  runOnce(BENCH_APP, work);
  // The three starts alternate within each iteration, so slow drift in the machine affects all of
  // them alike.
  for (int i = 0; i < runs; ++i) {
    minimal.push_back(runOnce(BENCH_MINIMAL, work));
    app.push_back(runOnce(BENCH_APP, work));
    returning.push_back(runOnce(BENCH_APP, work, true));
  }
  std::filesystem::remove_all(work);
  for (const auto* v : {&app, &returning, &minimal}) {
    // -1 marks a run that spawned nothing or wrote no marker.
    if (std::count(v->begin(), v->end(), -1.0)) {
      std::fprintf(stderr, "a run did not report its window\n");
      return 2;
    }
  }
  double a = median(app), r = median(returning), m = median(minimal);
  std::printf("start-up to main window shown, median of %d runs (offscreen)\n", runs);
  std::printf("  minimal Qt window:                      %8.1f ms\n", m);
  std::printf("  application, first start (empty store): %8.1f ms  ratio %.2f\n", a, a / m);
  std::printf("  application, stored profile:            %8.1f ms  ratio %.2f\n", r, r / m);
  std::printf("  budget: ratio 1.50\n");
  // Only the first-start ratio decides the exit code: 300 ms against 220 ms gives 1.36 and passes;
  // the stored-profile ratio is printed only.
  return a / m <= 1.5 ? 0 : 1;
}
