/*
 * Checks the bundled tables in the built-in file set: which line ends each table uses, how many
 * lines it has, how its first line starts, the exact order of codes in kurvato.csv, and the shape
 * of the quoted value in config.yml.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/embedded.h"

namespace {

std::string builtin(const char* path) {
  auto data = config::BuiltinFS().Read(path);
  EXPECT_TRUE(data.has_value()) << path;
  // An absent file yields an empty string, so the later checks fail rather than crash.
  return data ? std::string(*data) : std::string();
}

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  // Counts non-overlapping matches, resuming the search after each whole match.
  for (auto pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + what.size())) ++n;
  return n;
}

TEST(EmbeddedTables, LineEnds) {
  std::string wb = builtin("config/wb.csv");
  EXPECT_EQ(count(wb, "\r\n"), 16u);
  // Equal CRLF and LF counts mean that all 16 line ends are CRLF and none is a bare LF.
  EXPECT_EQ(count(wb, "\n"), 16u);
  // rfind starting from position 0 only tests for a prefix.
  EXPECT_EQ(wb.rfind("CHE,Chemie Sek I ,", 0), 0u);

  std::string kurvato = builtin("config/kurvato.csv");
  EXPECT_EQ(count(kurvato, "\r"), 0u);
  EXPECT_EQ(count(kurvato, "\n"), 61u);
  EXPECT_NE(kurvato.find("\nQSE,?,\n"), std::string::npos);

  std::string kontakte = builtin("config/kontakte.csv");
  EXPECT_EQ(count(kontakte, "\r"), 0u);
  EXPECT_EQ(kontakte.rfind("coaching,", 0), 0u);
  EXPECT_NE(kontakte.find("\ndolmetscher,"), std::string::npos);
}

TEST(EmbeddedTables, SubjectCodesInOrder) {
  const char* codes[] = {"EDE", "RFB", "FFB", "BIL", "BIO", "CHE", "CHI", "DAE", "DSP", "DEU", "DAZ", "ENG", "FRA",
                         "FRI", "GEO", "GES", "GRI", "INF", "KUN", "MAT", "LAT", "NAT", "MUS", "NDT", "PHI", "PHY",
                         "REV", "RKA", "RUS", "HWS", "SPA", "SPO", "TEC", "TEX", "VBB", "WEL", "WIP", "PAE", "BER",
                         "BNE", "GEN", "IBE", "LDE", "MUP", "VER", "BFF", "DDT", "LMS", "MMS", "NZL", "QSE", "SIN",
                         "HOS", "ELT", "QUA", "PRV", "GSU", "LGS", "GEW", "SUC", "SOP"};
  std::string kurvato = builtin("config/kurvato.csv");
  std::size_t pos = 0;
  for (const char* code : codes) {
    // Compares four characters, the code and its comma, so a longer code with the same first
    // letters fails.
    ASSERT_EQ(kurvato.compare(pos, 4, std::string(code) + ","), 0) << code;
    pos = kurvato.find('\n', pos) + 1;
  }
  // Ending exactly at the end of the file means there is one line per code and nothing after the
  // last one.
  EXPECT_EQ(pos, kurvato.size());
}

TEST(EmbeddedTables, ConfigHoldsQuotedKey) {
  std::string yml = builtin("config/config.yml");
  auto start = yml.find("openroutemap: \"");
  ASSERT_NE(start, std::string::npos);
  start += 15;
  auto end = yml.find('"', start);
  ASSERT_NE(end, std::string::npos);
  std::string key = yml.substr(start, end - start);
  EXPECT_EQ(key.size(), 120u);
  // The value must be 120 characters long and use only the base64 alphabet.
  EXPECT_EQ(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
}

}  // namespace
