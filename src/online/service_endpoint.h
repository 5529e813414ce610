// The base address of an online service as a setting gives it ("host",
// "https://host:port" or, for a loopback test server only, "http://127.0.0.1:port").
#pragma once
#include <optional>
#include <string>

namespace kv {

struct ServiceEndpoint {
  std::string scheme;      // "https" or "http"
  std::string host;        // lower case
  int port = 0;
  std::string path;        // "" or "/prefix" (no trailing slash)
  std::string hostHeader;  // host, and ":port" only when not the scheme's default
  // scheme://host[:port]path, what request paths are appended to.
  std::string base() const;
};

// Nothing (and `error` says why) for an empty or malformed address, a scheme other
// than http and https, and plain http to anything but a loopback host: keys and
// signatures never travel unencrypted off this machine.
std::optional<ServiceEndpoint> parseServiceEndpoint(const std::string& text, std::string& error);

}  // namespace kv
