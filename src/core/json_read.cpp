/*
 * Each reader looks up one key and leaves the output untouched for a missing or null member. It
 * assigns the output only after the type check passes, so a failed read never changes the caller's
 * value.
 */
#include "core/json_read.h"

namespace core {

using nlohmann::json;

Result<json> ParseJSONObject(std::string_view body) {
  // Passing false turns off exceptions: bad input yields a discarded value instead of a throw.
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) return Fail("invalid JSON");
  // A null result passes, so a body of just "null" is accepted.
  if (!j.is_null() && !j.is_object()) return Fail("answer is not an object");
  return j;
}

Status ReadString(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) return Error(Sprintf("member \"%s\" is not a text", key));
  out = it->get<std::string>();
  return std::nullopt;
}

Status ReadInt(const json& j, const char* key, std::int64_t& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  // An integer stored unsigned above INT64_MAX, such as 2^63, would not fit the signed output, so
  // it counts as no whole number.
  if (it->is_number_integer() && !(it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX)) {
    out = it->get<std::int64_t>();
    return std::nullopt;
  }
  return Error(Sprintf("member \"%s\" is not a whole number", key));
}

Status ReadNumber(const json& j, const char* key, double& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) return Error(Sprintf("member \"%s\" is not a number", key));
  out = it->get<double>();
  return std::nullopt;
}

Result<const json*> ReadMember(const json& j, const char* key, bool wantArray) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return static_cast<const json*>(nullptr);
  if (wantArray ? !it->is_array() : !it->is_object())
    return Fail(Sprintf("member \"%s\" is not %s", key, wantArray ? "a list" : "an object"));
  return &*it;
}

}  // namespace core
