// What a transfer from outside may do: redirects off loopback (followed only from
// https to https, and never for a signed request), and the size caps of each kind
// of reply, at the cap and one byte over it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "menu/news_reader.h"
#include "online/cloud_client.h"
#include "online/file_store_client.h"
#include "online_fixture.h"
#include "platform/http.h"
#include "shell/career_records.h"
#include "shell/constants.h"

namespace {

// A server on its own thread; `Server` is plain http or the TLS one.
template <class Server>
struct Running {
  template <class... Args>
  explicit Running(const std::string& host, Args&&... args) : server(std::forward<Args>(args)...) {
    port = server.bind_to_any_port(host);
    base = std::string(std::is_same_v<Server, httplib::SSLServer> ? "https" : "http") + "://" + host + ":" +
           std::to_string(port);
  }
  void start() {
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~Running() {
    server.stop();
    if (thread.joinable()) thread.join();
  }
  Server server;
  int port = 0;
  std::string base;
  std::thread thread;
};

// A body of exactly `size` bytes: the prefix, blanks, the suffix; sent in pieces so
// that 64 MiB need not be held at once.
void paddedReply(httplib::Response& rs, size_t size, std::string prefix, std::string suffix, const char* type) {
  rs.set_content_provider(size, type, [=](size_t offset, size_t length, httplib::DataSink& sink) {
    std::string piece;
    const size_t end = offset + std::min<size_t>(length, 256 * 1024);
    for (size_t i = offset; i < end; ++i)
      piece += i < prefix.size()               ? prefix[i]
               : i >= size - suffix.size()     ? suffix[i - (size - suffix.size())]
                                               : ' ';
    return sink.write(piece.data(), piece.size());
  });
}

class TransferLimitsTest : public OnlineHome {
 protected:
  // A test authority the HTTP layer trusts, and a certificate it issued for 127.0.0.2.
  void trustTestAuthority() {
    authority = fake::makeIdentity("Kelvanor test authority", "", nullptr);
    issued = fake::makeIdentity("127.0.0.2", "127.0.0.2", &authority);
    const std::string file = (home_ / "test-authority.pem").string();
    ASSERT_TRUE(fake::writeCertificate(authority, file));
    pf::setTrustedCertificates(file);
  }
  fake::TlsIdentity authority, issued;
};

TEST_F(TransferLimitsTest, RedirectsLeadFromHttpsOnlyToHttpsAndSignedRequestsStay) {
  trustTestAuthority();
  std::atomic<int> plainHits{0}, secureHits{0};
  Running<httplib::Server> plain("127.0.0.2");
  plain.server.Get("/target", [&](const httplib::Request&, httplib::Response& rs) {
    ++plainHits;
    rs.set_content("plain", "text/plain");
  });
  plain.start();
  Running<httplib::SSLServer> secure("127.0.0.2", issued.cert.get(), issued.key.get());
  const std::string secureBase = secure.base, plainBase = plain.base;
  secure.server.Get("/to-https", [&](const httplib::Request&, httplib::Response& rs) {
    rs.set_redirect(secureBase + "/target", 302);
  });
  secure.server.Get("/to-http", [&](const httplib::Request&, httplib::Response& rs) {
    rs.set_redirect(plainBase + "/target", 302);
  });
  secure.server.Get("/target", [&](const httplib::Request&, httplib::Response& rs) {
    ++secureHits;
    rs.set_content("arrived", "text/plain");
  });
  // The stores' requests are sent on to the target by a 307 that keeps the method.
  secure.server.Post("/", [&](const httplib::Request&, httplib::Response& rs) {
    rs.set_redirect(secureBase + "/target", 307);
  });
  secure.server.Post("/target", [&](const httplib::Request&, httplib::Response& rs) {
    ++secureHits;
    rs.set_content("<PutAttributesResponse></PutAttributesResponse>", "text/xml");
  });
  secure.server.Get("/ovbucket-us/DEVICE/OV.db", [&](const httplib::Request&, httplib::Response& rs) {
    rs.set_redirect(secureBase + "/target", 307);
  });
  secure.start();

  struct Case {
    const char* path;
    bool follow;
    bool isError;
    long status;
    int secureHits;
  };
  const Case cases[] = {
      {"/to-https", true, false, 200, 1},
      {"/to-https", false, false, 302, 0},
      {"/to-http", true, true, 0, 0},  // a secure address is never handed to a plain one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.follow ? " followed" : " not followed"));
    secureHits = 0;
    pf::HttpRequest rq;
    rq.url = secure.base + c.path;
    rq.followRedirects = c.follow;
    const pf::HttpResponse r = pf::httpRequestBlocking(rq);
    EXPECT_EQ(r.isError, c.isError) << r.error;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(secureHits.load(), c.secureHits);
  }
  EXPECT_EQ(plainHits.load(), 0);

  // Signed requests go to the address they were signed for and nowhere else.
  secureHits = 0;
  std::vector<kv::CloudReply> replies;
  kv::cloudDB = kv::newDB("KVTEST0ACCESS0KEY001", "secret", [&](const kv::CloudReply& r) { replies.push_back(r); });
  pf::setSetting("record_store.endpoint", secure.base);
  kv::CloudParams put;
  put.DomainName = "ovPlayer";
  put.ItemName = "DEVICE";
  put.Attribute = {{"Name", std::string("x"), true}};
  ASSERT_NE(kv::cloudDB.putAttributes(put), 0u);
  ASSERT_TRUE(waitFor([&] { return !replies.empty(); }));
  EXPECT_EQ(replies[0].status, 307);
  EXPECT_EQ(replies[0].name, "");

  kv::HttpFileStore files(secure.base);
  files.setCredentials("KVTEST0FILES0KEY0001", "secret");
  ASSERT_TRUE(files.openBucket("ovbucket-us").ok());
  const std::string into = pf::documentsPath("fetched.db");
  const pf::CloudStoreResult fetched = files.fetchObject("DEVICE/OV.db", into);
  EXPECT_TRUE(fetched.answered);
  EXPECT_EQ(fetched.status, 307);
  EXPECT_FALSE(pf::fileExists(into));
  EXPECT_EQ(secureHits.load(), 0);
}

// Each kind of reply has its cap: a record store reply 1 MiB, a news feed 2 MiB, a
// backup 64 MiB. A reply of the cap is read; one byte more is refused whole, and
// nothing of it is kept.
TEST_F(TransferLimitsTest, EachReplyIsReadUpToItsCapAndRefusedOneByteOver) {
  constexpr size_t kMiB = 1024 * 1024;
  std::atomic<size_t> size{0};
  Running<httplib::Server> server("127.0.0.1");
  server.server.Post("/", [&](const httplib::Request&, httplib::Response& rs) {
    paddedReply(rs, size, "<GetAttributesResponse><GetAttributesResult><Attribute><Name>RaceID</Name><Value>7</Value>"
                          "</Attribute>",
                "</GetAttributesResult></GetAttributesResponse>", "text/xml");
  });
  server.server.Get("/feed", [&](const httplib::Request&, httplib::Response& rs) {
    paddedReply(rs, size, "<rss version=\"2.0\"><channel><item><title>T</title><link>https://a.example.org/</link>"
                          "<pubDate>Mon, 1 Jun 2019</pubDate><description>d</description></item>",
                "</channel></rss>", "text/xml");
  });
  server.server.Get("/ovbucket-us/DEVICE/OV.db", [&](const httplib::Request&, httplib::Response& rs) {
    paddedReply(rs, size, "SQLite format 3", "", "application/octet-stream");
  });
  server.start();

  for (const size_t extra : {size_t{0}, size_t{1}}) {
    SCOPED_TRACE(extra ? "one byte over" : "at the cap");
    const bool read = extra == 0;

    size = kMiB + extra;
    std::vector<kv::CloudReply> replies;
    std::vector<uint64_t> failures;
    kv::cloudDB = kv::newDB("KVTEST0ACCESS0KEY001", "secret", [&](const kv::CloudReply& r) { replies.push_back(r); });
    kv::cloudDB.setFailureListener([&](uint64_t s) { failures.push_back(s); });
    pf::setSetting("record_store.endpoint", server.base);
    kv::CloudParams get;
    get.DomainName = "ovPlayer";
    get.ItemName = "DEVICE";
    get.AttributeName = {"RaceID"};
    ASSERT_NE(kv::cloudDB.getAttributes(get), 0u);
    ASSERT_TRUE(waitFor([&] { return !replies.empty() || !failures.empty(); }));
    ASSERT_EQ(replies.size(), read ? 1u : 0u);
    if (read) {
      EXPECT_EQ(replies[0].result.at("RaceID"), "7");
    }

    size = 2 * kMiB + extra;
    kv::theNews.Source.clear();
    kv::theNews.RawNews.clear();
    kv::NewsSourceRecord source;
    source.ID = 1;
    source.Feed = server.base + "/feed";
    source.Active = true;
    kv::theNews.Source.push_back(source);
    pf::removeFile(pf::cachesPath(kv::newsCacheFile(1)));
    pf::setSetting("network.probe_host", "127.0.0.1:" + std::to_string(server.port));
    kv::getCurrentNews();
    waitFor([] { return !kv::theNews.RawNews.empty(); }, read ? 8000 : 1500);
    EXPECT_EQ(kv::theNews.RawNews.size(), read ? 1 : 0);
    EXPECT_EQ(pf::fileExists(pf::cachesPath(kv::newsCacheFile(1))), read);

    size = 64 * kMiB + extra;
    kv::HttpFileStore files(server.base);
    files.setCredentials("KVTEST0FILES0KEY0001", "secret");
    ASSERT_TRUE(files.openBucket("ovbucket-us").ok());
    const std::string into = pf::documentsPath("fetched.db");
    pf::removeFile(into);
    const pf::CloudStoreResult fetched = files.fetchObject("DEVICE/OV.db", into);
    EXPECT_EQ(fetched.ok(), read) << fetched.error;
    std::string bytes;
    EXPECT_EQ(pf::readFile(into, bytes), read);
    EXPECT_EQ(bytes.size(), read ? 64 * kMiB : 0u);
  }
}

}  // namespace
