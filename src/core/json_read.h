#pragma once
// Strict readers for JSON answers from outside: a member of the wrong type fails with a message
// naming it; null and missing members leave the value as it is.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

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

}  // namespace core
