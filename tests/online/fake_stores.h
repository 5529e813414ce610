// A loopback fake of the cloud record store and the cloud file store, on its own
// thread. It checks every request's signature with a canonicaliser of its own
// (not the game's), keeps items and objects in memory, and can be told to spoil
// the next replies: drop the connection, answer late, answer 500, answer garbage,
// refuse the signature, or send a reply too large to read. In TLS mode it serves
// https with a certificate made by the test.
#pragma once
#include <httplib.h>
#include <openssl/hmac.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto.h"
#include "test_certificates.h"

namespace fake {

// Serves both fakes from one httplib server: a POST to the root goes to record(), and any PUT or
// GET goes to file(). Both handlers take the same path: rebuild the text the client should have
// signed, note the request in seen_, let a pending fault decide the reply, refuse a bad signature,
// then touch the stored data. The noting must come before the fault lookup, which takes its index
// from the length of seen_. Tests work from their own thread through the public methods, so the
// shared containers are reached under m_.
enum class Fault { Drop, Delay, Status500, GarbageXml, BadSignature, HugeReply };

// What a test can read back about one request. The signatureOk field holds the real verdict, even
// where a BadSignature fault made the reply a 403. For the file store, params holds just the Date
// header.
struct SeenRequest {
  std::string action;  // record store Action, or "PUT" / "GET" for the file store
  std::map<std::string, std::string> params;  // decoded
  bool signatureOk = false;
  std::string target;  // file store: /bucket/key
};

// Turns "a%20b+c" into "a b c". A percent sign without two characters after it is copied as it
// stands, so the substring never runs short.
inline std::string decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

// RFC 3986 with the unreserved set of the store's signing rules.
inline std::string encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes from 128 up positive, so the shift gives an index from 0 to 15.
  // A space, 0x20, becomes "%20", and the byte 0xC3 becomes "%C3". The digits must be upper case,
  // because the encoded text itself is signed.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The key goes in as the characters of the string, with no base64 decoding first. SHA-1 gives 20
// bytes, so the result has 28 characters.
inline std::string hmacBase64(const std::string& key, const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
       text.size(), digest, &len);
  return pf::base64Encode(std::string(reinterpret_cast<char*>(digest), len));
}

// One pass over the input, so the ampersand of an entity just added is not escaped again. Quotes
// can stay, as the results are placed in element text and not in attributes.
inline std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

class Stores {
 public:
  std::string accessKey = "KVOSVZ5NPIGIN3OAG031";
  std::string secretKey = "S2SzwpSjh4GBKJH5S1SdqpF7I8Y7NNLhSDEwJWT=";
  std::string fileAccessKey = "KVZMMB2ONYJZ3ERI0171";
  std::string fileSecretKey = "RmwmJNU8v4MkVTHjuFEqJ9UpuTvkyPOdXEOkRYDiFPQ=";
  // Milliseconds that a Delay fault sleeps. The server thread reads it without the lock, so set it
  // before sending requests.
  int delayMs = 1500;

  // With an identity the stores speak https only, with that certificate.
  explicit Stores(const std::string& host = "127.0.0.1", const TlsIdentity* tls = nullptr)
      : server_(tls ? std::make_unique<httplib::SSLServer>(tls->cert.get(), tls->key.get())
                    : std::make_unique<httplib::Server>()),
        scheme_(tls ? "https" : "http") {
    server_->Post("/", [this](const httplib::Request& rq, httplib::Response& rs) { record(rq, rs); });
    server_->Put(R"(/.*)", [this](const httplib::Request& rq, httplib::Response& rs) { file(rq, rs, "PUT"); });
    server_->Get(R"(/.*)", [this](const httplib::Request& rq, httplib::Response& rs) { file(rq, rs, "GET"); });
    // Binding happens here and not on the thread, so the port chosen by the system is known to
    // base() as soon as the constructor returns.
    port_ = server_->bind_to_any_port(host);
    host_ = host;
    // Started last, when every member is built and the routes are set, because the handlers use
    // them from this thread on.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  ~Stores() {
    // stop() makes listen_after_bind return; without it the join would wait for ever. The join
    // must finish before the members are destroyed, since handlers use them.
    server_->stop();
    thread_.join();
  }
  std::string base() const { return scheme_ + "://" + host_ + ":" + std::to_string(port_); }

  // The next requests, in order, get these faults.
  void inject(std::initializer_list<Fault> faults) {
    std::lock_guard<std::mutex> hold(m_);
    faults_.insert(faults_.end(), faults);
  }
  // The request with this index (counting every request from 0) gets the fault.
  void injectAt(size_t index, Fault fault) {
    std::lock_guard<std::mutex> hold(m_);
    faultsAt_[index] = fault;
  }
  void setAttribute(const std::string& domain, const std::string& item, const std::string& name,
                    const std::string& value) {
    std::lock_guard<std::mutex> hold(m_);
    items_[domain][item][name] = value;
  }
  // Returns a copy, so the caller can read it without the lock. Indexing creates what is absent:
  // asking for an unknown item gives an empty map and leaves an empty item that itemCount() then
  // counts.
  std::map<std::string, std::string> item(const std::string& domain, const std::string& name) {
    std::lock_guard<std::mutex> hold(m_);
    return items_[domain][name];
  }
  size_t itemCount(const std::string& domain) {
    std::lock_guard<std::mutex> hold(m_);
    return items_[domain].size();
  }
  void putObject(const std::string& key, const std::string& bytes) {
    std::lock_guard<std::mutex> hold(m_);
    // The same form of key as the request path used by file(), so an object put here can be
    // fetched with GET, and one sent with PUT can be read with object().
    objects_["/ovbucket-us/" + key] = bytes;
  }
  // An absent object and an empty one both give an empty string.
  std::string object(const std::string& key) {
    std::lock_guard<std::mutex> hold(m_);
    auto it = objects_.find("/ovbucket-us/" + key);
    return it == objects_.end() ? "" : it->second;
  }
  std::vector<SeenRequest> seen() {
    std::lock_guard<std::mutex> hold(m_);
    return seen_;
  }

 private:
  // Call it after the request has been added to seen_: the first request then has size 1 and index
  // 0. A fault set by index wins and leaves the queue untouched, so the queued fault waits for the
  // next request.
  std::optional<Fault> nextFault() {
    std::lock_guard<std::mutex> hold(m_);
    if (auto at = faultsAt_.find(seen_.size() - 1); at != faultsAt_.end()) return at->second;
    if (faults_.empty()) return std::nullopt;
    Fault f = faults_.front();
    faults_.pop_front();
    return f;
  }

  // Applies a fault; true when the reply has been decided by it.
  bool spoil(std::optional<Fault> f, httplib::Response& rs) {
    if (!f) return false;
    switch (*f) {
      case Fault::Drop:
        // Headers promise a body that never comes: the connection ends mid-reply.
        rs.set_content_provider(100, "text/xml", [](size_t, size_t, httplib::DataSink&) { return false; });
        return true;
      case Fault::Delay:
        // m_ is not held here, so tests can still call the accessors during the sleep. Returning
        // false lets the request go on to its normal handling, signature check included.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        return false;
      case Fault::Status500:
        rs.status = 500;
        rs.set_content("<Response><Errors><Error><Code>InternalError</Code></Error></Errors></Response>", "text/xml");
        return true;
      case Fault::GarbageXml:
        // Status 200 with elements left open, so the client can notice the trouble only when it
        // parses the body.
        rs.status = 200;
        rs.set_content("<GetAttributesResponse><GetAttributesResult><Attribute><Name>RaceID</Name>",
                       "text/xml");
        return true;
      case Fault::BadSignature:
        rs.status = 403;
        rs.set_content("<Response><Errors><Error><Code>SignatureDoesNotMatch</Code></Error></Errors></Response>",
                       "text/xml");
        return true;
      case Fault::HugeReply:
        rs.status = 200;
        // Well-formed XML with 1,126,400 spaces inside, somewhat over one mebibyte (1,048,576), so
        // size is the only thing wrong with it.
        rs.set_content("<GetAttributesResponse>" + std::string(1100 * 1024, ' ') + "</GetAttributesResponse>",
                       "text/xml");
        return true;
    }
    return false;
  }

  void record(const httplib::Request& rq, httplib::Response& rs) {
    SeenRequest seen;
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    // Splits the body at each "&": for "a=1&b=2" the first part ends at 3 and the next starts at
    // 4. A part without "=" becomes a name with an empty value.
    while (start <= rq.body.size()) {
      size_t amp = rq.body.find('&', start);
      std::string part = rq.body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
      size_t eq = part.find('=');
      pairs.emplace_back(decode(part.substr(0, eq)), eq == std::string::npos ? "" : decode(part.substr(eq + 1)));
      if (amp == std::string::npos) break;
      start = amp + 1;
    }
    std::string signature;
    std::vector<std::pair<std::string, std::string>> canonical;
    for (auto& [name, value] : pairs) {
      seen.params[name] = value;
      // A signature cannot cover itself, so it is kept apart from the canonical text. A repeated
      // name stays twice in that text, while params keeps its last value.
      if (name == "Signature") signature = value;
      else canonical.emplace_back(encode(name), encode(value));
    }
    // Sorts by the bytes of the encoded names, so capitals come before small letters:
    // "AWSAccessKeyId" precedes "Action". The client must use the same order or the signatures
    // differ.
    std::sort(canonical.begin(), canonical.end());
    std::string text;
    for (auto& [name, value] : canonical) text += (text.empty() ? "" : "&") + name + "=" + value;
    std::string host = rq.get_header_value("Host");
    std::transform(host.begin(), host.end(), host.begin(), ::tolower);
    const std::string toSign = "POST\n" + host + "\n/\n" + text;
    seen.action = seen.params["Action"];
    seen.signatureOk = seen.params["AWSAccessKeyId"] == accessKey && seen.params["SignatureVersion"] == "2" &&
                       seen.params["SignatureMethod"] == "HmacSHA1" && !seen.params["Timestamp"].empty() &&
                       hmacBase64(secretKey, toSign) == signature;
    {
      // Noted before any fault or refusal, so spoiled and refused requests count too. The inner
      // block releases the lock because nextFault() takes the same non-recursive mutex.
      std::lock_guard<std::mutex> hold(m_);
      seen_.push_back(seen);
    }
    if (spoil(nextFault(), rs)) return;
    if (!seen.signatureOk) {
      rs.status = 403;
      rs.set_content("<Response><Errors><Error><Code>SignatureDoesNotMatch</Code></Error></Errors></Response>",
                     "text/xml");
      return;
    }
    auto& p = seen.params;
    const std::string domain = p["DomainName"], itemName = p["ItemName"];
    if (seen.action == "PutAttributes") {
      std::lock_guard<std::mutex> hold(m_);
      // Reads Attribute.01, Attribute.02 and so on, and stops at the first missing number: with
      // 01, 02 and 04 sent, 04 is ignored.
      for (int k = 1; k <= 99; ++k) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "Attribute.%02d.", k);
        if (!p.count(std::string(prefix) + "Name")) break;
        const std::string value = p[std::string(prefix) + "Value"];
        // Counted in bytes after decoding: 1024 is accepted, 1025 gives a 400.
        if (value.size() > 1024) {
          rs.status = 400;
          rs.set_content("<Response><Errors><Error><Code>InvalidParameterValue</Code></Error></Errors></Response>",
                         "text/xml");
          return;
        }
        items_[domain][itemName][p[std::string(prefix) + "Name"]] = value;
      }
      rs.set_content("<PutAttributesResponse><ResponseMetadata><RequestId>r</RequestId></ResponseMetadata>"
                     "</PutAttributesResponse>",
                     "text/xml");
    } else if (seen.action == "GetAttributes") {
      std::string body = "<GetAttributesResponse><GetAttributesResult>";
      std::lock_guard<std::mutex> hold(m_);
      auto& attrs = items_[domain][itemName];
      for (int k = 1; k <= 99; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "AttributeName.%02d", k);
        if (!p.count(name)) break;
        auto it = attrs.find(p[name]);
        // Attributes the item lacks are left out of the reply, so an unknown item gives an empty
        // result and not an error.
        if (it != attrs.end())
          body += "<Attribute><Name>" + xmlEscape(it->first) + "</Name><Value>" + xmlEscape(it->second) +
                  "</Value></Attribute>";
      }
      body += "</GetAttributesResult><ResponseMetadata><RequestId>r</RequestId></ResponseMetadata>"
              "</GetAttributesResponse>";
      rs.set_content(body, "text/xml");
    } else {
      rs.status = 400;
      rs.set_content("<Response><Errors><Error><Code>InvalidAction</Code></Error></Errors></Response>", "text/xml");
    }
  }

  void file(const httplib::Request& rq, httplib::Response& rs, const std::string& method) {
    SeenRequest seen;
    seen.action = method;
    seen.target = rq.path;
    const std::string date = rq.get_header_value("Date");
    seen.params["Date"] = date;
    const std::string type = method == "PUT" ? rq.get_header_value("Content-Type") : "";
    // For a GET this is the method, two empty lines, the date and the target. The signature covers
    // rq.target, the raw request target with any query, while storage uses the decoded rq.path.
    const std::string toSign = method + "\n\n" + type + "\n" + date + "\n" + rq.target;
    seen.signatureOk = !date.empty() && rq.get_header_value("Authorization") ==
                                            "AWS " + fileAccessKey + ":" + hmacBase64(fileSecretKey, toSign);
    {
      std::lock_guard<std::mutex> hold(m_);
      seen_.push_back(seen);
    }
    if (spoil(nextFault(), rs)) return;
    if (!seen.signatureOk) {
      rs.status = 403;
      return;
    }
    // Held to the end of the method, as the reply is copied from the stored object.
    std::lock_guard<std::mutex> hold(m_);
    if (method == "PUT") {
      objects_[rq.path] = rq.body;
      rs.status = 200;
      return;
    }
    auto it = objects_.find(rq.path);
    if (it == objects_.end()) {
      rs.status = 404;
      rs.set_content("<Error><Code>NoSuchKey</Code></Error>", "text/xml");
      return;
    }
    rs.set_content(it->second, "application/octet-stream");
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::thread thread_;
  int port_ = 0;
  std::string host_;
  // Guards the five containers below. The scheme, host and port are set in the constructor and not
  // changed afterwards.
  std::mutex m_;
  std::deque<Fault> faults_;
  std::map<size_t, Fault> faultsAt_;
  std::vector<SeenRequest> seen_;
  // Domain, then item, then attribute name, to one value; a later write replaces the earlier one.
  std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> items_;
  std::map<std::string, std::string> objects_;
};

}  // namespace fake
