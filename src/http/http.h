#pragma once
// The HTTP GET that every web client of the application uses: a fresh libcurl handle per
// request, a time limit for the whole exchange, and a cap on the body so a hostile server cannot
// exhaust memory. Fetch adds the error texts that the service clients share.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace http {

struct Request {
  std::string url;
  long timeoutMs = 5000;            // connection, request and reading the answer together
  std::string userAgent;            // empty: no User-Agent header at all
  std::string cookie;               // "name=value", empty: none
  std::size_t maxBodyBytes = 4u << 20;
};

struct Response {
  long status = 0;
  std::string statusLine;  // "404 Not Found"
  std::string body;        // only read for status 200
};

// Where a request failed: it could not be built, no answer arrived (on any hop of a redirect),
// or the body of a 200 answer could not be read completely.
enum class Stage { Create, Perform, Read };

struct Failure {
  Stage stage;
  core::Error error;
};

// Redirects are followed; the final answer comes back as a response whatever its status, and
// the caller decides what it accepts. The body of an answer other than 200 is not read.
std::expected<Response, Failure> Get(const Request& request);

// URL query-component escaping: a blank becomes "+", everything but ASCII letters, digits and
// "-", "_", ".", "~" is percent-encoded.
std::string QueryEscape(std::string_view text);

// Get with the errors the service clients share; `what` names the request in them:
// "failed to create api request for <what>: %w", "failed to perform api request for <what>: %w",
// "api request failed: <status line>" for any status but 200, "failed to read api response: %w".
// When no answer arrived and `unreachable` is given, the cause is first wrapped into it, so the
// text reads "…: <unreachable>: <cause>" and callers can test for that sentinel.
// Returns the body of the 200 answer.
core::Result<std::string> FetchBody(const Request& request, const char* what,
                                    const core::Error* unreachable = nullptr);

// FetchBody, then the body decoded into a list: "failed to parse api response: %w" when decoding
// fails, "empty api response" when the list is empty.
template <class T, class Decode>
core::Result<std::vector<T>> Fetch(const Request& request, const char* what, Decode decode,
                                   const core::Error* unreachable = nullptr) {
  auto body = FetchBody(request, what, unreachable);
  if (!body) return std::unexpected(body.error());
  core::Result<std::vector<T>> decoded = decode(*body);
  if (!decoded) return core::Fail(core::Error::Wrap("failed to parse api response: %w", decoded.error()));
  if (decoded->empty()) return core::Fail("empty api response");
  return decoded;
}

}  // namespace http
