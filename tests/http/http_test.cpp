/*
 * Drives http::Get against local fake servers: a raw server built from one fixed response text
 * that counts its connections, and an HTTP server with handlers per path. The cases check how
 * redirects are followed and counted and which response is taken as the answer. They also check
 * the stage a failure is reported at: Create for unusable URLs, Perform for a closed port or a
 * redirect chain that ends without an answer.
 */
#include "http/http.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_server.h"

namespace {

// Only the URL is set; every other field keeps its default.
http::Request request(const std::string& url) {
  http::Request r;
  r.url = url;
  return r;
}

// A complete raw response with the given status and target. Its five-byte body "moved" matches
// Content-Length 5, and Connection: close ends each exchange.
std::string redirectTo(const std::string& status, const std::string& location) {
  return "HTTP/1.1 " + status + "\r\nLocation: " + location + "\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved";
}

TEST(QueryEscape, EscapesEverythingButUnreservedBytes) {
  EXPECT_EQ(http::QueryEscape("Musterstraße 1, 12345 Köln & Co=#?+/~._-"),
            "Musterstra%C3%9Fe+1%2C+12345+K%C3%B6ln+%26+Co%3D%23%3F%2B%2F~._-");
  EXPECT_EQ(http::QueryEscape(""), "");
}

// Only the final answer counts: a redirect whose target gives no answer is no answer at all.
TEST(HttpGet, RedirectWithoutAnAnswerIsAFailureToPerform) {
  // moved sends to a port nothing listens on, and twice sends to moved, so fetching from twice
  // follows two redirects before it fails.
  fake::RawServer moved(redirectTo("301 Moved Permanently", fake::ClosedPortURL() + "/weiter"));
  fake::RawServer twice(redirectTo("308 Permanent Redirect", moved.BaseURL() + "/erst"));
  for (const auto* server : {&moved, &twice}) {
    auto r = http::Get(request(server->BaseURL() + "/start"));
    // statusLine is printed only when a response came back, which is the case this assertion
    // rejects.
    ASSERT_FALSE(r.has_value()) << r->statusLine;
    EXPECT_EQ(r.error().stage, http::Stage::Perform);
    EXPECT_FALSE(r.error().error.message().empty());
  }
  // twice is reached once, by the direct request, while moved is reached twice: once directly and
  // once as the target of twice.
  EXPECT_EQ(twice.Connections(), 1);
  EXPECT_EQ(moved.Connections(), 2);
}

TEST(HttpGet, EndlessRedirectsAreAFailureToPerform) {
  // The relative Location points back at the same server, so the chain never ends by itself.
  fake::RawServer loop(redirectTo("302 Found", "/nochmal"));
  auto r = http::Get(request(loop.BaseURL() + "/start"));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().stage, http::Stage::Perform);
  EXPECT_EQ(loop.Connections(), 11);  // the first request and ten redirects
}

TEST(HttpGet, FinalAnswerAfterRedirects) {
  fake::FakeHttpServer target;
  target.Handle("/ziel", [](const fake::RecordedRequest&) { return fake::FakeResponse{200, "{\"ok\":1}", "application/json", {}}; });
  target.Handle("/fehlt", [](const fake::RecordedRequest&) { return fake::FakeResponse{404, "nein", "text/plain", {}}; });
  struct Case {
    const char* path;
    long status;
    const char* statusLine;
    const char* body;
  } cases[] = {
      {"/ziel", 200, "200 OK", "{\"ok\":1}"},
      {"/fehlt", 404, "404 Not Found", ""},
  };
  for (const auto& c : cases) {
    // A new redirecting server for each row, all pointing at paths of the one shared target
    // server.
    fake::RawServer moved(redirectTo("302 Found", target.BaseURL() + c.path));
    auto r = http::Get(request(moved.BaseURL()));
    ASSERT_TRUE(r.has_value()) << c.path << ": " << r.error().error.message();
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->statusLine, c.statusLine);
    // The 404 row expects an empty body even though its handler sends text.
    EXPECT_EQ(r->body, c.body);
  }
}

// A redirect status without a place to go is the answer itself.
TEST(HttpGet, RedirectStatusWithoutLocationIsTheAnswer) {
  fake::RawServer choices("HTTP/1.1 300 Multiple Choices\r\nContent-Length: 4\r\nConnection: close\r\n\r\nwahl");
  auto r = http::Get(request(choices.BaseURL()));
  ASSERT_TRUE(r.has_value()) << r.error().error.message();
  EXPECT_EQ(r->statusLine, "300 Multiple Choices");
  // The four-byte body "wahl" is not kept here either.
  EXPECT_EQ(r->body, "");
}

TEST(HttpGet, ClosedPortAndBadAddresses) {
  auto closed = http::Get(request(fake::ClosedPortURL()));
  ASSERT_FALSE(closed.has_value());
  EXPECT_EQ(closed.error().stage, http::Stage::Perform);
  // An unsupported scheme, a text that is no URL and the empty string are all refused at the
  // Create stage.
  for (const char* url : {"ftp://example.invalid/", "nicht eine Adresse", ""}) {
    auto r = http::Get(request(url));
    ASSERT_FALSE(r.has_value()) << url;
    EXPECT_EQ(r.error().stage, http::Stage::Create) << url;
  }
}

}  // namespace
