#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "core/files.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

class WriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testutil::TempDir("core-files"); }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  static unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }

  fs::path dir_;
};

struct ModeCase {
  const char* name;
  std::optional<mode_t> existing;  // bits of a file that is already there, none for a new file
  mode_t umask;
};

// Whatever the umask and whatever bits a replaced file had, a saved file is 0644.
TEST_F(WriteFileTest, EndsWithMode0644AndTheNewContent) {
  const ModeCase cases[] = {
      {"new, umask 022", std::nullopt, 022},
      {"new, umask 077", std::nullopt, 077},
      {"new, umask 0", std::nullopt, 0},
      {"existing 0600", 0600, 022},
      {"existing 0755", 0755, 022},
      {"existing 0666, umask 077", 0666, 077},
  };
  for (const auto& c : cases) {
    const fs::path path = dir_ / "Rechnung.xml";
    fs::remove(path);
    if (c.existing) {
      testutil::WriteFile(path, "an old and longer content that must not survive");
      ASSERT_EQ(::chmod(path.c_str(), *c.existing), 0) << c.name;
    }
    const mode_t old = ::umask(c.umask);
    core::Status err = core::WriteFile(path.string(), "<Invoice/>");
    ::umask(old);
    ASSERT_FALSE(err) << c.name << ": " << err->message();
    EXPECT_EQ(testutil::ReadFile(path), "<Invoice/>") << c.name;
    EXPECT_EQ(ModeOf(path), 0644u) << c.name;
  }
}

TEST_F(WriteFileTest, EmptyBytesGiveAnEmptyFile) {
  const fs::path path = dir_ / "leer.odt";
  testutil::WriteFile(path, "old");
  ASSERT_FALSE(core::WriteFile(path.string(), ""));
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_EQ(ModeOf(path), 0644u);
}

// A name with blanks and umlauts, as the save panel returns it, is written under exactly that name.
TEST_F(WriteFileTest, KeepsTheNameAsGiven) {
  const fs::path path = dir_ / "Kostenzusammenstellung Müller 2026.pdf";
  ASSERT_FALSE(core::WriteFile(path.string(), std::string("%PDF\0x", 6)));
  EXPECT_EQ(testutil::ReadFile(path), std::string("%PDF\0x", 6));
}

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Runs body in a child process and returns its report ("" when all went well). Run by root, the
// child first becomes "nobody": root writes wherever it likes, a user does not.
std::string AsUser(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string report;
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
        report = "cannot become nobody";
    }
    if (report.empty()) report = body();
    (void)!::write(fds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return report;
}

// Limits how large this process may make a file: a write beyond fails (EFBIG) as a full disk would.
void LimitFileSize(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

struct FailCase {
  const char* name;
  fs::path (*prepare)(const fs::path& dir);  // returns the path to write
  const char* reason;
};

TEST_F(WriteFileTest, FailuresNameThePathAndTheReasonInGerman) {
  const FailCase cases[] = {
      {"missing folder", [](const fs::path& d) { return d / "fehlt" / "out.pdf"; }, "Ordner nicht vorhanden"},
      {"parent is a file",
       [](const fs::path& d) {
         testutil::WriteFile(d / "datei", "x");
         return d / "datei" / "out.pdf";
       },
       "Ein Teil des Pfads ist kein Ordner"},
      {"path is a folder",
       [](const fs::path& d) {
         fs::create_directory(d / "ordner");
         return d / "ordner";
       },
       "Unter diesem Namen gibt es einen Ordner"},
      {"name too long", [](const fs::path& d) { return d / (std::string(300, 'K') + ".pdf"); }, "Dateiname zu lang"},
  };
  for (const auto& c : cases) {
    const fs::path path = c.prepare(dir_);
    const auto before = Listing(dir_);
    core::Status err = core::WriteFile(path.string(), "x");
    ASSERT_TRUE(err) << c.name;
    EXPECT_EQ(err->message(), path.string() + ": " + c.reason) << c.name;
    EXPECT_EQ(Listing(dir_), before) << c.name << ": a temporary file was left behind";
  }
}

TEST(WriteFailureReason, CommonCausesInGermanOthersAsTheSystemSays) {
  const struct {
    int err;
    const char* text;
  } cases[] = {
      {EACCES, "Keine Schreibberechtigung"},
      {EPERM, "Keine Schreibberechtigung"},
      {EROFS, "Schreibgeschütztes Dateisystem"},
      {ENOSPC, "Kein Speicherplatz mehr frei"},
      {EDQUOT, "Speicherplatzkontingent erschöpft"},
      {ENOENT, "Ordner nicht vorhanden"},
      {ENAMETOOLONG, "Dateiname zu lang"},
      {EFBIG, "Datei zu groß"},
      {EIO, "Ein-/Ausgabefehler"},
      {EBUSY, std::strerror(EBUSY)},
  };
  for (const auto& c : cases) EXPECT_EQ(core::WriteFailureReason(c.err), c.text) << c.err;
}

TEST_F(WriteFileTest, ReadOnlyFolderFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const fs::path locked = dir_ / "gesperrt";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path path = locked / "out.xml";
  core::Status err = core::WriteFile(path.string(), "x");
  ASSERT_TRUE(err);
  EXPECT_EQ(err->message(), path.string() + ": Keine Schreibberechtigung");
  EXPECT_FALSE(fs::exists(path));
}

// A folder that takes no new file, with a file in it that may be written: the case of a shared
// folder where someone else saved before.
fs::path LockedFolderWithWritableFile(const fs::path& dir) {
  const fs::path folder = dir / "gesperrt";
  fs::create_directory(folder);
  const fs::path path = folder / "Rechnung.pdf";
  testutil::WriteFile(path, "old content");
  ::chmod(path.c_str(), 0666);
  ::chmod(folder.c_str(), 0555);
  return path;
}

// A file of someone else in a folder everyone may write (only root can set that up).
fs::path SomeoneElsesFileInASharedFolder(const fs::path& dir) {
  const fs::path folder = dir / "geteilt";
  fs::create_directory(folder);
  ::chmod(folder.c_str(), 0777);
  const fs::path path = folder / "Rechnung.pdf";
  testutil::WriteFile(path, "old content");
  ::chmod(path.c_str(), 0666);
  return path;
}

// The same in a folder with the sticky bit, as shared folders usually are: the user may write
// the file, but not rename another file over it.
fs::path SomeoneElsesFileInAStickyFolder(const fs::path& dir) {
  const fs::path folder = dir / "gemeinsam";
  fs::create_directory(folder);
  ::chmod(folder.c_str(), 01777);
  const fs::path path = folder / "Rechnung.pdf";
  testutil::WriteFile(path, "old content");
  ::chmod(path.c_str(), 0666);
  return path;
}

// The user that AsUser runs as.
uid_t Runner() {
  if (::geteuid() != 0) return ::geteuid();
  const passwd* nobody = ::getpwnam("nobody");
  return nobody ? nobody->pw_uid : 65534;
}

fs::path OwnFileInAnOwnFolder(const fs::path& dir) {
  const fs::path folder = dir / "eigen";
  fs::create_directory(folder);
  const fs::path path = folder / "Rechnung.pdf";
  testutil::WriteFile(path, "old content");
  ::chmod(path.c_str(), 0600);
  (void)!::chown(folder.c_str(), Runner(), static_cast<gid_t>(-1));
  (void)!::chown(path.c_str(), Runner(), static_cast<gid_t>(-1));
  return path;
}

struct PlaceCase {
  const char* name;
  fs::path (*prepare)(const fs::path& dir);
  bool rootOnly;
  bool keepsOwner;  // the saved file has the owner the old one had
};

const PlaceCase kPlaces[] = {
    {"file of someone else in a shared folder", SomeoneElsesFileInASharedFolder, true, false},
    {"file of someone else in a sticky shared folder", SomeoneElsesFileInAStickyFolder, true, true},
    {"writable file in a locked folder", LockedFolderWithWritableFile, false, true},
    {"own file in an own folder", OwnFileInAnOwnFolder, false, true},
};

// Wherever the user may write the file, the save succeeds.
TEST_F(WriteFileTest, ReplacesWhereTheUserMayWriteTheFile) {
  ::chmod(dir_.c_str(), 0755);
  for (const auto& c : kPlaces) {
    if (c.rootOnly && ::geteuid() != 0) continue;  // needs a second user
    const fs::path path = c.prepare(dir_);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::string report = AsUser([&]() -> std::string {
      if (auto err = core::WriteFile(path.string(), "<new/>")) return err->message();
      return "";
    });
    EXPECT_EQ(report, "") << c.name;
    EXPECT_EQ(testutil::ReadFile(path), "<new/>") << c.name;
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    if (c.keepsOwner) {
      EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
    }
    // The bits as far as the user may set them: a file that stays someone else's keeps its own.
    EXPECT_EQ(after.st_mode & 07777, after.st_uid == Runner() ? 0644u : 0666u) << c.name;
    EXPECT_EQ(Listing(path.parent_path()), std::set<std::string>{"Rechnung.pdf"}) << c.name;
    fs::permissions(path.parent_path(), fs::perms::owner_all, fs::perm_options::add);
  }
}

// A save that fails halfway (here: the file may not grow that large) leaves the old file exactly as
// it was, and nothing beside it.
TEST_F(WriteFileTest, FailedSaveLeavesTheOldFileAsItWas) {
  ::chmod(dir_.c_str(), 0755);
  for (const auto& c : kPlaces) {
    if (c.rootOnly && ::geteuid() != 0) continue;
    const fs::path path = c.prepare(dir_);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::string report = AsUser([&]() -> std::string {
      LimitFileSize(64);
      auto err = core::WriteFile(path.string(), std::string(1000, 'x'));
      return err ? err->message() : "saved";
    });
    EXPECT_EQ(report, path.string() + ": Datei zu groß") << c.name;
    EXPECT_EQ(testutil::ReadFile(path), "old content") << c.name;
    EXPECT_EQ(ModeOf(path), before.st_mode & 07777) << c.name;
    EXPECT_EQ(Listing(path.parent_path()), std::set<std::string>{"Rechnung.pdf"}) << c.name;
    fs::permissions(path.parent_path(), fs::perms::owner_all, fs::perm_options::add);
  }
}

// A link chosen in the save panel keeps pointing where it did; its target gets the content.
TEST_F(WriteFileTest, ALinkKeepsPointingToItsTarget) {
  fs::create_directory(dir_ / "ablage");
  testutil::WriteFile(dir_ / "ablage" / "Rechnung.pdf", "old");
  fs::create_symlink(dir_ / "ablage" / "Rechnung.pdf", dir_ / "Rechnung.pdf");
  ASSERT_FALSE(core::WriteFile((dir_ / "Rechnung.pdf").string(), "new"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "Rechnung.pdf"));
  EXPECT_EQ(testutil::ReadFile(dir_ / "ablage" / "Rechnung.pdf"), "new");
}

}  // namespace
