#pragma once
// A small web server on 127.0.0.1 (ephemeral port) for the client tests: answers through
// handlers per path and records every request it gets.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace fake {

struct RecordedRequest {
  std::string method;
  std::string path;    // decoded path without query
  std::string target;  // the raw request target as sent: path and query, undecoded
  std::string query;   // raw text after "?"
  std::multimap<std::string, std::string> params;   // decoded query parameters
  std::multimap<std::string, std::string> headers;  // names as sent

  // Value of a header, compared without regard to case; empty when absent.
  std::string Header(const std::string& name) const;
  std::string Param(const std::string& name) const;
  // Keys of the raw query in the order they were sent.
  std::vector<std::string> ParamOrder() const;
};

struct FakeResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::chrono::milliseconds delay{0};  // wait before answering (ends early when the server stops)
};

using Handler = std::function<FakeResponse(const RecordedRequest&)>;

class FakeHttpServer {
 public:
  FakeHttpServer();
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string BaseURL() const;
  int Port() const { return port_; }

  // Answers GET requests for exactly this path; unknown paths get 404.
  void Handle(const std::string& path, Handler handler);

  std::vector<RecordedRequest> Requests() const;
  std::size_t RequestCount() const;
  void ClearRequests();

 private:
  FakeResponse dispatch(const RecordedRequest& r);
  void waitInterruptibly(std::chrono::milliseconds d);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
  std::map<std::string, Handler> handlers_;
  std::vector<RecordedRequest> requests_;
};

// Accepts connections on 127.0.0.1 one after another and hands each socket to a handler, which
// closes nothing itself; the listener closes the connection afterwards.
class LoopbackListener {
 public:
  explicit LoopbackListener(std::function<void(int socket)> onConnection);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  std::string BaseURL() const;
  int Connections() const { return connections_.load(); }

 private:
  std::function<void(int)> onConnection_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Closes each connection at once without a word: a service that gives no answer, where the
// tests can still count the attempts.
class DroppingServer : public LoopbackListener {
 public:
  DroppingServer();
};

// Answers every connection with the same bytes, written as given, then closes it: for status
// lines and redirects that the fake server above cannot produce.
class RawServer : public LoopbackListener {
 public:
  explicit RawServer(std::string answer);
};

// A base address on 127.0.0.1 where nothing listens (connection refused).
std::string ClosedPortURL();

// A JSON text value with the escapes JSON needs.
std::string JSONString(const std::string& text);

}  // namespace fake
