#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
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

struct FailCase {
  const char* name;
  fs::path (*prepare)(const fs::path& dir);  // returns the path to write
  int wantErrno;
};

TEST_F(WriteFileTest, FailuresNameThePathAndTheReason) {
  const FailCase cases[] = {
      {"missing folder", [](const fs::path& d) { return d / "fehlt" / "out.pdf"; }, ENOENT},
      {"parent is a file",
       [](const fs::path& d) {
         testutil::WriteFile(d / "datei", "x");
         return d / "datei" / "out.pdf";
       },
       ENOTDIR},
      {"path is a folder",
       [](const fs::path& d) {
         fs::create_directory(d / "ordner");
         return d / "ordner";
       },
       EISDIR},
  };
  for (const auto& c : cases) {
    const fs::path path = c.prepare(dir_);
    core::Status err = core::WriteFile(path.string(), "x");
    ASSERT_TRUE(err) << c.name;
    EXPECT_NE(err->message().find(path.string()), std::string::npos) << c.name << ": " << err->message();
    EXPECT_NE(err->message().find(std::strerror(c.wantErrno)), std::string::npos) << c.name << ": " << err->message();
  }
}

TEST_F(WriteFileTest, ReadOnlyFolderFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const fs::path locked = dir_ / "gesperrt";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path path = locked / "out.xml";
  core::Status err = core::WriteFile(path.string(), "x");
  ASSERT_TRUE(err);
  EXPECT_NE(err->message().find(path.string()), std::string::npos) << err->message();
  EXPECT_NE(err->message().find(std::strerror(EACCES)), std::string::npos) << err->message();
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
