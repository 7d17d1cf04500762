#pragma once
// Strict readers for JSON answers from outside: a member of the wrong type fails with a message
// naming it; null and missing members leave the value as it is.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"

namespace core {

// Parses body; "invalid JSON" when it is not JSON, "answer is not an object" when it is neither
// an object nor null.
Result<nlohmann::json> ParseJSONObject(std::string_view body);

Status ReadString(const nlohmann::json& j, const char* key, std::string& out);
// Only whole numbers that fit into 64 signed bits.
Status ReadInt(const nlohmann::json& j, const char* key, std::int64_t& out);
Status ReadNumber(const nlohmann::json& j, const char* key, double& out);

// The member that must be a list (wantArray) or an object; nullptr when it is null or missing.
Result<const nlohmann::json*> ReadMember(const nlohmann::json& j, const char* key, bool wantArray);

// The elements of the member key, a list (wantArray) or an object whose member values count,
// each read into a T by readItem (Status(const json& object, T& out)). A null element gives T{};
// one that is not an object fails with "<what> is not an object". A null or missing member gives
// no elements.
template <class T, class ReadItem>
Result<std::vector<T>> ReadEach(const nlohmann::json& j, const char* key, bool wantArray, const char* what,
                                ReadItem readItem) {
  auto member = ReadMember(j, key, wantArray);
  if (!member) return std::unexpected(member.error());
  std::vector<T> out;
  if (!*member) return out;
  for (const auto& element : **member) {
    T value{};
    if (!element.is_null()) {
      if (!element.is_object()) return Fail(Sprintf("%s is not an object", what));
      if (auto err = readItem(element, value)) return Fail(*err);
    }
    out.push_back(std::move(value));
  }
  return out;
}

}  // namespace core
