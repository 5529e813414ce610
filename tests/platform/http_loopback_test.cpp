/*
 * Runs the HTTP client and the connection probe against real sockets on 127.0.0.1. A small server
 * thread plays the other end, while a finished transfer posts its callback to the main queue. A
 * test that expects an answer therefore starts the call, waits for something to be queued, drains
 * the queue on its own thread and only then looks at the result. The server's record of the
 * request is read only after its thread has been joined.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/files.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/main_queue.h"

namespace {

using namespace std::chrono_literals;

// Binds to port 0, which the zeroed address leaves in place, so the kernel picks a free port;
// getsockname then reads back which one. The caller owns the returned descriptor and must close
// it.
int listeningSocket(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd, 4);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// A loopback server on its own thread that takes one request and answers it with
// `reply`, or, without one, keeps the connection open and says nothing.
class OneShotServer {
 public:
  explicit OneShotServer(std::optional<std::string> reply) {
    fd_ = listeningSocket(port_);
    // The reply is captured by value because the thread outlives the constructor's argument. The
    // socket already listens here, so a client may connect before the thread first runs.
    thread_ = std::thread([this, reply] { serve(reply); });
  }
  // The flag ends the polling, the join waits for the thread to notice it, and only then is the
  // socket closed. Closing earlier would leave the thread polling a descriptor that is gone or
  // reused.
  ~OneShotServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // What the client sent (complete once the reply has gone out).
  std::string received() {
    thread_.join();
    // The destructor joins again, and joining a thread that is not joinable throws, so an empty
    // thread takes the place of the finished one.
    thread_ = std::thread([] {});
    return received_;
  }

 private:
  bool waitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // At most 100 polls of 50 ms, about five seconds; the short slices let a set stop flag be
    // noticed within one of them.
    for (int i = 0; i < 100 && !stop_; ++i)
      if (::poll(&p, 1, 50) > 0) return true;
    return false;
  }
  void serve(const std::optional<std::string>& reply) {
    if (!waitReadable(fd_)) return;
    int client = ::accept(fd_, nullptr, nullptr);
    char buf[4096];
    // A request may arrive in several pieces, so the text gathers until the headers and the whole
    // body are there.
    while (waitReadable(client)) {
      ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) break;
      received_.append(buf, n);
      size_t end = received_.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      size_t length = 0;
      // 16 is the length of "Content-Length: ", and stoul stops at the line's end. A request
      // without the header counts as having no body.
      if (auto at = received_.find("Content-Length: "); at != std::string::npos) length = std::stoul(received_.substr(at + 16));
      // The 4 is the blank line that ends the headers. For the body "ping" the request is complete
      // at end + 4 + 4 bytes. Without a reply the loop just goes on reading.
      if (received_.size() >= end + 4 + length && reply) {
        ::send(client, reply->data(), reply->size(), MSG_NOSIGNAL);
        break;
      }
    }
    ::close(client);
  }

  int fd_ = -1, port_ = 0;
  // Atomic because the destroying thread sets it while the server thread reads it.
  std::atomic<bool> stop_{false};
  std::string received_;
  std::thread thread_;
};

std::string reply(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

class HttpLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogQuiet(true);
    pf::clearMainQueue();
  }
  // Callbacks from keep() point into this fixture, so transfers are cancelled first and whatever
  // they had already queued is dropped after.
  void TearDown() override {
    pf::httpCancelAll();
    pf::clearMainQueue();
  }
  // Waits (in real time: these are real sockets) until something is queued for the main thread.
  static bool waitForPost() {
    // Only looks at the queue and runs nothing; the 10 s limit turns a lost reply into a failed
    // assertion instead of a hang.
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      if (pf::pendingMainCallbacks() > 0) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
  // Empty until a callback has run, which tells no reply from an empty one. Tests that loop must
  // reset it each round.
  std::optional<pf::HttpResponse> got_;
  pf::HttpCallback keep() {
    return [this](const pf::HttpResponse& r) { got_ = r; };
  }
};

TEST_F(HttpLoopback, ReplyArrivesOnTheMainThreadOnlyWhenTheQueueIsDrained) {
  OneShotServer server(reply(200, "pong"));
  std::thread::id ranOn;
  pf::HttpRequest rq{.method = "POST", .url = server.url("/ask"), .headers = {{"Content-Type", "text/plain"}}, .body = "ping"};
  pf::httpRequest(rq, [&](const pf::HttpResponse& r) {
    got_ = r;
    ranOn = std::this_thread::get_id();
  });
  ASSERT_TRUE(waitForPost());
  EXPECT_FALSE(got_) << "not before the frame loop drains the queue";
  pf::drainMainQueue();
  ASSERT_TRUE(got_);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(got_->isError) << got_->error;
  EXPECT_EQ(got_->status, 200);
  EXPECT_EQ(got_->body, "pong");
  std::string sent = server.received();
  // rfind from position 0 can match only at the start, so this checks the request line as a
  // prefix.
  EXPECT_EQ(sent.rfind("POST /ask HTTP/1.1\r\n", 0), 0u) << sent;
  EXPECT_NE(sent.find("Content-Type: text/plain\r\n"), std::string::npos);
  EXPECT_EQ(sent.substr(sent.size() - 4), "ping");
}

TEST_F(HttpLoopback, AnErrorStatusIsAReplyNotAConnectionError) {
  OneShotServer server(reply(404, "<Error/>"));
  pf::httpRequest({.url = server.url()}, keep());
  ASSERT_TRUE(waitForPost());
  pf::drainMainQueue();
  ASSERT_TRUE(got_);
  // isError is kept for transfers that brought no HTTP reply; a 404 arrives with its status and
  // body.
  EXPECT_FALSE(got_->isError);
  EXPECT_EQ(got_->status, 404);
  EXPECT_EQ(got_->body, "<Error/>");
}

TEST_F(HttpLoopback, ServerThatNeverAnswersTimesOut) {
  OneShotServer server(std::nullopt);
  auto start = std::chrono::steady_clock::now();
  // The loopback connect succeeds at once, so it is the 300 ms limit on the whole transfer that
  // has to end this.
  pf::httpRequest({.url = server.url(), .connectTimeoutMs = 1000, .timeoutMs = 300}, keep());
  ASSERT_TRUE(waitForPost());
  pf::drainMainQueue();
  ASSERT_TRUE(got_);
  EXPECT_TRUE(got_->isError);
  EXPECT_NE(got_->error.find("timed out"), std::string::npos) << got_->error;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(HttpLoopback, RefusedConnectionsAndForbiddenSchemesAreErrors) {
  // Taking a free port and closing it again gives a number on which nothing listens.
  int closedPort = 0;
  ::close(listeningSocket(closedPort));
  const std::string urls[] = {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "file:///etc/passwd",
                              "ftp://127.0.0.1/x", "not an address"};
  for (const std::string& url : urls) {
    got_.reset();
    pf::httpRequest({.url = url}, keep());
    ASSERT_TRUE(waitForPost()) << url;
    pf::drainMainQueue();
    ASSERT_TRUE(got_) << url;
    EXPECT_TRUE(got_->isError) << url;
    EXPECT_TRUE(got_->body.empty()) << url;
  }
}

TEST_F(HttpLoopback, DownloadReplacesTheFileOnlyOnSuccess) {
  namespace fs = std::filesystem;
  fs::path file = fs::temp_directory_path() / ("kv_feed_" + std::to_string(::getpid()) + ".rss");
  pf::writeFile(file.string(), "old feed");
  struct Case {
    int status;
    const char* body;
    const char* fileAfter;
  };
  // The 404 runs first, while the old feed is still on disk; the 200 then replaces it.
  for (const Case& c : {Case{404, "missing", "old feed"}, Case{200, "<rss/>", "<rss/>"}}) {
    OneShotServer server(reply(c.status, c.body));
    got_.reset();
    pf::httpDownload(server.url("/feed"), file.string(), keep());
    ASSERT_TRUE(waitForPost());
    pf::drainMainQueue();
    ASSERT_TRUE(got_);
    EXPECT_EQ(got_->status, c.status);
    EXPECT_EQ(got_->filePath, file.string());
    std::string text;
    pf::readFile(file.string(), text);
    EXPECT_EQ(text, c.fileAfter);
    // No partial file may be left beside the target, after a failure or a success.
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
  }
  fs::remove(file);
}

TEST_F(HttpLoopback, ProbeTellsAnOpenPortFromAClosedOne) {
  int openPort = 0, closedPort = 0;
  int listening = listeningSocket(openPort);
  ::close(listeningSocket(closedPort));
  for (auto [port, expected] : {std::pair{openPort, true}, std::pair{closedPort, false}}) {
    // Optional, so a callback that never ran differs from both true and false.
    std::optional<bool> reachable;
    pf::probeConnection("127.0.0.1", port, 2000, [&](bool ok, const std::string&) { reachable = ok; });
    ASSERT_TRUE(waitForPost());
    pf::drainMainQueue();
    EXPECT_EQ(reachable, expected) << port;
  }
  ::close(listening);
}

TEST_F(HttpLoopback, CancelAllAbortsTransfersAndDropsTheirReplies) {
  OneShotServer server(std::nullopt);
  // The 20 s timeout lies well above the 5 s checked below, so a transfer that merely timed out
  // could not pass as cancelled.
  pf::httpRequest({.url = server.url(), .timeoutMs = 20000}, keep());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(pf::httpActiveTransfers(), 1u);
  auto start = std::chrono::steady_clock::now();
  pf::httpCancelAll();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(pf::httpActiveTransfers(), 0u);
  // The queue is drained to show that no callback was left in it.
  pf::drainMainQueue();
  EXPECT_FALSE(got_);
}

}  // namespace
