#pragma once
// Read-only file system of the files compiled into the program ("config/wb.csv",
// "templates/...", "icon.png", "Arial.ttf", ...). Start-up and tests can hand in another set.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

class EmbeddedFS {
 public:
  virtual ~EmbeddedFS() = default;
  // The file's bytes, or nothing when the path is not part of the set.
  virtual std::optional<std::string_view> Read(std::string_view path) const = 0;
  // Every path in the set, sorted.
  virtual std::vector<std::string> List() const = 0;
};

// A file set held in memory; for tests and seams.
class MapFS : public EmbeddedFS {
 public:
  MapFS() = default;
  explicit MapFS(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<std::string_view> Read(std::string_view path) const override;
  std::vector<std::string> List() const override;
  void Put(std::string path, std::string data) { files_[std::move(path)] = std::move(data); }

 private:
  std::map<std::string, std::string> files_;
};

// The files built into this program.
const EmbeddedFS& BuiltinFS();

// Convenience: the built-in file's bytes or an empty view.
std::string_view Asset(std::string_view path);

}  // namespace config
