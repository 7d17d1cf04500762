/*
 * Declares the table of name-and-bytes entries, with its count, that the built-in file set scans.
 */
#pragma once
#include <cstddef>
#include <string_view>

namespace config::detail {
struct EmbeddedEntry {
  std::string_view name;
  std::string_view data;
};
extern const EmbeddedEntry kEmbeddedEntries[];
extern const std::size_t kEmbeddedCount;
}  // namespace config::detail
