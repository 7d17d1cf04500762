#pragma once
// The one HTTP GET the web clients use: a fresh libcurl handle per request, a time limit for the
// whole exchange, and a cap on the body so a hostile server cannot exhaust memory.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "core/error.h"

namespace routes {

struct HttpRequest {
  std::string url;
  long timeoutMs = 5000;            // connection, request and reading the answer together
  std::string userAgent;            // empty: no User-Agent header at all
  std::string cookie;               // "name=value", empty: none
  std::size_t maxBodyBytes = 4u << 20;
};

struct HttpResponse {
  long status = 0;
  std::string statusLine;  // "404 Not Found"
  std::string body;        // only read for status 200
};

// Where a request failed: it could not be built, no answer arrived, or the body of a 200
// answer could not be read completely.
enum class HttpStage { Create, Perform, Read };

struct HttpFailure {
  HttpStage stage;
  core::Error error;
};

// Any status comes back as a response; the caller decides what it accepts. The body of an
// answer other than 200 is not read.
std::expected<HttpResponse, HttpFailure> HttpGet(const HttpRequest& request);

// URL query-component escaping: a blank becomes "+", everything but ASCII letters, digits and
// "-", "_", ".", "~" is percent-encoded.
std::string QueryEscape(std::string_view text);

}  // namespace routes
