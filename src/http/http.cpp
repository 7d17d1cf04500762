/*
 * Performs HTTP GET requests through the lazily loaded libcurl table. Get checks the URL and its
 * scheme, then runs a transfer whose header and body callbacks fill one Transfer record. It sorts
 * the outcome into a Response or a Failure tagged with the stage that failed. FetchBody builds on
 * Get, turning every failure and every status other than 200 into a wrapped error. QueryEscape
 * encodes text for query strings.
 */
#include "http/http.h"

#include "http/curl_api.h"

#include <cstring>
#include <memory>

namespace http {

namespace {

// The registered phrases, for answers whose status line has none (HTTP/2 sends only the code).
const char* reasonPhrase(long code) {
  switch (code) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 103: return "Early Hints";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Request Entity Too Large";
    case 414: return "Request URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Requested Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return "";
  }
}

// Shared by both callbacks of one transfer; status stays 0 until a status line with an all-digit
// code arrives.
struct Transfer {
  std::size_t maxBody = 0;
  long status = 0;
  std::string statusLine;
  bool location = false;  // the answer names a place to go on to
  std::string body;
  bool tooLarge = false;
};

// Only s is folded to lower case, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Each status line ("HTTP/1.1 404 Not Found") starts a new answer (redirects, 100 Continue).
std::size_t onHeader(char* data, std::size_t size, std::size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * n);
  // Marks a Location header of the current answer; the next status line clears it, since headers
  // follow their own status line.
  if (startsWithNoCase(line, "location:")) t->location = true;
  if (line.starts_with("HTTP/")) {
    t->location = false;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    auto sp = line.find(' ');
    // Example: "HTTP/2 404\r\n" gives code "404" and no reason, so the registered phrase is added
    // and statusLine becomes "404 Not Found". A code with any non-digit yields status 0.
    std::string_view rest = sp == std::string_view::npos ? std::string_view() : line.substr(sp + 1);
    auto sp2 = rest.find(' ');
    std::string_view code = rest.substr(0, sp2);
    std::string_view reason = sp2 == std::string_view::npos ? std::string_view() : rest.substr(sp2 + 1);
    long value = 0;
    for (char c : code) {
      if (c < '0' || c > '9') { value = 0; break; }
      value = value * 10 + (c - '0');
    }
    t->status = value;
    t->statusLine = std::string(code);
    if (reason.empty()) reason = reasonPhrase(value);
    if (!reason.empty()) t->statusLine += " " + std::string(reason);
  }
  // Returning the full size lets curl go on; header data is never refused.
  return size * n;
}

std::size_t onBody(char* data, std::size_t size, std::size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t len = size * n;
  if (t->status != 200) return 0;  // the body of an error answer is of no use: stop reading
  // Returning fewer bytes than offered makes curl end the transfer with an error, which Get tells
  // apart through tooLarge. The limit applies to the sum of all chunks, so a body of exactly
  // maxBody bytes is still accepted.
  if (t->body.size() + len > t->maxBody) {
    t->tooLarge = true;
    return 0;
  }
  t->body.append(data, len);
  return len;
}

// The handles are freed through the same function table that made them, hence the stored api
// pointer.
struct CurlDeleter {
  const CurlAPI* api;
  void operator()(CURL* h) const { api->easy_cleanup(h); }
};
struct UrlDeleter {
  const CurlAPI* api;
  void operator()(CURLU* u) const { api->url_cleanup(u); }
};

std::unexpected<Failure> fail(Stage stage, std::string message) {
  return std::unexpected(Failure{stage, core::Error(std::move(message))});
}

}  // namespace

std::expected<Response, Failure> Get(const Request& request) {
  std::string loadError;
  const CurlAPI* api = curlAPI(&loadError);
  if (!api) return fail(Stage::Create, loadError);
  std::unique_ptr<CURL, CurlDeleter> h(api->easy_init(), CurlDeleter{api});
  if (!h) return fail(Stage::Create, "could not create HTTP client");

  std::unique_ptr<CURLU, UrlDeleter> url(api->url(), UrlDeleter{api});
  if (!url) return fail(Stage::Create, "could not create URL handle");
  // CURLU_NON_SUPPORT_SCHEME lets any scheme parse, so the scheme check below gives its own
  // message instead of a parse error.
  if (CURLUcode uc = api->url_set(url.get(), CURLUPART_URL, request.url.c_str(), CURLU_NON_SUPPORT_SCHEME);
      uc != CURLUE_OK)
    // The address is not repeated: it holds the service's key.
    return fail(Stage::Create, core::Sprintf("invalid URL: %s", api->url_strerror(uc)));
  char* scheme = nullptr;
  if (api->url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
    return fail(Stage::Create, "invalid URL: no scheme");
  std::string schemeText(scheme);
  // Strings handed out by curl_url_get are released with curl_free.
  api->free(scheme);
  if (schemeText != "http" && schemeText != "https")
    return fail(Stage::Create, core::Sprintf("unsupported protocol scheme \"%s\"", schemeText.c_str()));

  Transfer t;
  t.maxBody = request.maxBodyBytes;
  char errbuf[CURL_ERROR_SIZE] = {0};
  CURL* c = h.get();
  api->easy_setopt(c, CURLOPT_CURLU, url.get());
  api->easy_setopt(c, CURLOPT_HTTPGET, 1L);
  // NOSIGNAL keeps libcurl from using signals, as a program with several threads needs. Protocols
  // are limited to http and https for the first request and for every redirect, with at most ten
  // hops.
  api->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(c, CURLOPT_TIMEOUT_MS, request.timeoutMs);
  api->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  api->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  api->easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  api->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api->easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");  // a proxy never serves loopback
  // errbuf must outlive easy_perform; curl writes its detailed message there, and curlText prefers
  // it over the generic text for rc.
  api->easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  api->easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  api->easy_setopt(c, CURLOPT_HEADERDATA, &t);
  api->easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  api->easy_setopt(c, CURLOPT_WRITEDATA, &t);
  if (!request.userAgent.empty()) api->easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
  if (!request.cookie.empty()) api->easy_setopt(c, CURLOPT_COOKIE, request.cookie.c_str());

  CURLcode rc = api->easy_perform(c);
  auto curlText = [&] {
    return errbuf[0] ? std::string(errbuf) : std::string(api->easy_strerror(rc));
  };

  // A failure after a redirect answer happened on the way to the place it named (refused,
  // unresolvable, timed out, too many hops): the final answer never arrived.
  const bool redirecting = t.location && t.status >= 300 && t.status < 400;
  // An error before any status, or while following a redirect, is a Perform failure. Any other
  // answer than 200 becomes a Response with an empty body, even though onBody cut its transfer
  // short. Only a 200 whose transfer failed is a Read failure.
  if (rc != CURLE_OK && (t.status == 0 || redirecting)) return fail(Stage::Perform, curlText());
  if (t.status == 0) return fail(Stage::Perform, "no HTTP status received");
  if (t.status != 200) return Response{t.status, t.statusLine, std::string()};
  if (rc != CURLE_OK) {
    if (t.tooLarge) return fail(Stage::Read, core::Sprintf("response body exceeds %zu bytes", request.maxBodyBytes));
    return fail(Stage::Read, curlText());
  }
  return Response{t.status, t.statusLine, std::move(t.body)};
}

// Unreserved characters stay, a blank becomes '+', and every other byte, UTF-8 ones included,
// becomes %XX in upper-case hex: "a b&" gives "a+b%26".
std::string QueryEscape(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// Turns Get's outcome into a body or an error naming what was requested. When unreachable is
// given, a Perform failure carries it as its cause so callers can test for it. A status other than
// 200 becomes "api request failed: " plus the status line, such as "api request failed: 404 Not
// Found".
core::Result<std::string> FetchBody(const Request& request, const char* what, const core::Error* unreachable) {
  auto response = Get(request);
  if (!response) {
    const auto& f = response.error();
    switch (f.stage) {
      case Stage::Create:
        // Sprintf turns %%w into the %w that Error::Wrap receives, as in the Read case below.
        return core::Fail(core::Error::Wrap(core::Sprintf("failed to create api request for %s: %%w", what), f.error));
      case Stage::Perform: {
        std::string prefix = core::Sprintf("failed to perform api request for %s: %%w", what);
        if (!unreachable) return core::Fail(core::Error::Wrap(prefix, f.error));
        // "…: <unreachable>: <cause>", testable for the sentinel.
        auto inner = core::Error::WithCause(unreachable->message() + ": " + f.error.message(), *unreachable);
        return core::Fail(core::Error::Wrap(prefix, inner));
      }
      case Stage::Read:
        return core::Fail(core::Error::Wrap("failed to read api response: %w", f.error));
    }
  }
  if (response->status != 200)
    return core::Fail(core::Sprintf("api request failed: %s", response->statusLine.c_str()));
  return std::move(response->body);
}

}  // namespace http
