/*
 * MapFS answers from its own map of path to bytes, while the built-in set scans the static entry
 * table; BuiltinFS hands out its one function-local instance, and Asset reads through it.
 */
#include "config/embedded.h"

#include <algorithm>

#include "config/embedded_table.h"

namespace config {

std::optional<std::string_view> MapFS::Read(std::string_view path) const {
  auto it = files_.find(std::string(path));
  if (it == files_.end()) return std::nullopt;
  // The view points into the map's string, so it lasts only until Put replaces that path or the
  // MapFS is destroyed.
  return std::string_view(it->second);
}

std::vector<std::string> MapFS::List() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : files_) out.push_back(k);
  return out;
}

namespace {
class Builtin : public EmbeddedFS {
 public:
  std::optional<std::string_view> Read(std::string_view path) const override {
    for (std::size_t i = 0; i < detail::kEmbeddedCount; ++i) {
      if (detail::kEmbeddedEntries[i].name == path) return detail::kEmbeddedEntries[i].data;
    }
    return std::nullopt;
  }
  std::vector<std::string> List() const override {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < detail::kEmbeddedCount; ++i)
      out.emplace_back(detail::kEmbeddedEntries[i].name);
    // The table's order is not relied on. MapFS needs no sort because map keys already come out
    // ordered.
    std::sort(out.begin(), out.end());
    return out;
  }
};
}  // namespace

const EmbeddedFS& BuiltinFS() {
  static const Builtin fs;
  return fs;
}

std::string_view Asset(std::string_view path) { return BuiltinFS().Read(path).value_or(std::string_view{}); }

}  // namespace config
