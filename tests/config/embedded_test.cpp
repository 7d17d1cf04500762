/*
 * Checks that the built-in file set holds both bundled fonts, each over 100000 bytes, and returns
 * nothing for an absent path, and that a map-backed set serves exactly its entries.
 */
#include <gtest/gtest.h>

#include "config/embedded.h"

TEST(Embedded, FontsAndTablesAreBuiltIn) {
  const auto& fs = config::BuiltinFS();
  for (const char* path : {"Arial.ttf", "Arial_Bold.ttf"}) {
    auto data = fs.Read(path);
    ASSERT_TRUE(data.has_value()) << path;
    EXPECT_GT(data->size(), 100000u) << path;
  }
  EXPECT_FALSE(fs.Read("config/does-not-exist.csv").has_value());
}

TEST(Embedded, MapFSServesWhatItHolds) {
  config::MapFS fs(std::map<std::string, std::string>{{"config/a.csv", "x,y"}});
  EXPECT_EQ(fs.Read("config/a.csv").value(), "x,y");
  EXPECT_FALSE(fs.Read("config/b.csv"));
}
