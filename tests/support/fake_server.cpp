/*
 * Implements a loopback HTTP test server on httplib and two raw socket listeners. FakeHttpServer
 * records each GET into requests_, then dispatches it by exact path to a handler from Handle and
 * applies the response's delay, which its destructor cuts short through stopCv_. LoopbackListener
 * runs one accept loop on its own thread and passes each socket to a callback; DroppingServer and
 * RawServer only supply that callback.
 */
#include "support/fake_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace fake {

std::string RecordedRequest::Header(const std::string& name) const {
  // Both sides are lowered, so "content-type" finds "Content-Type"; the first match in multimap
  // order is returned.
  auto lower = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (const auto& [k, v] : headers)
    if (lower(k) == lower(name)) return v;
  return {};
}

std::string RecordedRequest::Param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

std::vector<std::string> RecordedRequest::ParamOrder() const {
  std::vector<std::string> keys;
  std::size_t pos = 0;
  // Splits on '&' and keeps the text before '='; "a=1&b" gives {"a","b"}, "a=1&" gives {"a",""},
  // and an empty query gives no keys.
  while (pos <= query.size() && !query.empty()) {
    auto amp = query.find('&', pos);
    std::string part = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
    keys.push_back(part.substr(0, part.find('=')));
    if (amp == std::string::npos) break;
    pos = amp + 1;
  }
  return keys;
}

FakeHttpServer::FakeHttpServer() : server_(std::make_unique<httplib::Server>()) {
  server_->set_read_timeout(std::chrono::seconds(2));
  server_->set_write_timeout(std::chrono::seconds(2));
  // Only GET is routed; the ".*" pattern sends every path to this lambda, which picks the handler.
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    auto q = req.target.find('?');
    if (q != std::string::npos) r.query = req.target.substr(q + 1);
    for (const auto& [k, v] : req.params) r.params.emplace(k, v);
    for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
    {
      std::lock_guard lock(mutex_);
      // Recorded before dispatch, so 404s and still-delayed requests already show in Requests().
      requests_.push_back(r);
    }
    FakeResponse answer = dispatch(r);
    if (answer.delay.count() > 0) waitInterruptibly(answer.delay);
    res.status = answer.status;
    res.set_content(answer.body, answer.contentType.c_str());
  });
  // bind_to_any_port picks a free port; a result of 0 or less means binding failed.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("fake server: cannot bind 127.0.0.1");
  // The constructor spins until this thread reports running, so requests can be sent as soon as it
  // returns.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer() {
  {
    std::lock_guard lock(mutex_);
    // Setting stopping_ under the lock before notify_all ends any running waitInterruptibly, so
    // stop() and join() do not wait out long test delays.
    stopping_ = true;
  }
  stopCv_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string FakeHttpServer::BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeHttpServer::Handle(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[path] = std::move(handler);
}

// The handler is copied under the lock and run outside it, so a slow handler does not block
// recording or Handle, and handlers may take their own locks.
FakeResponse FakeHttpServer::dispatch(const RecordedRequest& r) {
  Handler h;
  {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(r.path);
    if (it != handlers_.end()) h = it->second;
  }
  if (!h) return FakeResponse{404, "not found", "text/plain", {}};
  return h(r);
}

void FakeHttpServer::waitInterruptibly(std::chrono::milliseconds d) {
  std::unique_lock lock(mutex_);
  stopCv_.wait_for(lock, d, [this] { return stopping_; });
}

std::vector<RecordedRequest> FakeHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t FakeHttpServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void FakeHttpServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

LoopbackListener::LoopbackListener(std::function<void(int)> onConnection) : onConnection_(std::move(onConnection)) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves port 0, so bind picks a free port that getsockname reads back; the
  // backlog of 16 queues connections while one is handled.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0)
    throw std::runtime_error("loopback listener: cannot listen on 127.0.0.1");
  socklen_t len = sizeof addr;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] {
    // Connections are served one at a time on this thread. A connection accepted after stop_ is
    // set is the destructor's wake-up, which is closed unhandled and not counted.
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) break;
      if (stop_) {
        ::close(c);
        break;
      }
      ++connections_;
      onConnection_(c);
      ::close(c);
    }
  });
}

LoopbackListener::~LoopbackListener() {
  // stop_ is set before the wake-up connect, so the loop sees it right after accept returns.
  stop_ = true;
  ::shutdown(fd_, SHUT_RDWR);
  // Wake a blocked accept() with one last connection.
  int c = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::close(c);
  if (thread_.joinable()) thread_.join();
  ::close(fd_);
}

std::string LoopbackListener::BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

// The empty callback means each accepted socket is counted and closed at once.
DroppingServer::DroppingServer() : LoopbackListener([](int) {}) {}

RawServer::RawServer(std::string answer)
    : LoopbackListener([answer = std::move(answer)](int c) {
        // Read the request head before answering, so the client sees a normal exchange.
        std::string head;
        char buf[4096];
        // Reads until the blank line that ends the head, or until the peer closes or errors; any
        // body is left unread.
        while (head.find("\r\n\r\n") == std::string::npos) {
          ssize_t n = ::recv(c, buf, sizeof buf, 0);
          if (n <= 0) break;
          head.append(buf, static_cast<std::size_t>(n));
        }
        std::size_t sent = 0;
        while (sent < answer.size()) {
          // MSG_NOSIGNAL keeps a client that already hung up from raising SIGPIPE; the loop
          // resends the rest after partial writes.
          ssize_t n = ::send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
      }) {}

std::string ClosedPortURL() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  int port = ntohs(addr.sin_port);
  ::close(fd);  // bound but never listened: the port refuses connections
  return "http://127.0.0.1:" + std::to_string(port);
}

std::string JSONString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

}  // namespace fake
