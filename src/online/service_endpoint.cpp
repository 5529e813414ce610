/*
 * Splits a configured address into scheme, host, port and path, normalises them and rejects what
 * does not fit. The scheme is checked first, then the path, then port and host, and last the
 * loopback rule, which needs the final scheme and host. On failure error is set and nothing is
 * returned; on success error is left untouched, so callers must go by the result.
 */
#include "online/service_endpoint.h"

#include <algorithm>
#include <cctype>

#include "platform/http.h"

namespace kv {

std::string ServiceEndpoint::base() const { return scheme + "://" + hostHeader + path; }

std::optional<ServiceEndpoint> parseServiceEndpoint(const std::string& text, std::string& error) {
  ServiceEndpoint e;
  std::string rest = text;
  if (const size_t at = rest.find("://"); at != std::string::npos) {
    e.scheme = rest.substr(0, at);
    std::transform(e.scheme.begin(), e.scheme.end(), e.scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    rest = rest.substr(at + 3);
  } else {
    e.scheme = "https";
  }
  if (e.scheme != "https" && e.scheme != "http") {
    error = "only https addresses are allowed";
    return std::nullopt;
  }
  const size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  e.path = slash == std::string::npos ? "" : rest.substr(slash);
  while (!e.path.empty() && e.path.back() == '/') e.path.pop_back();
  // A '?' or '#' before the first slash lands in the authority instead and fails the port or host
  // check below.
  if (e.path.find_first_of("?#@\\ ") != std::string::npos || authority.find('@') != std::string::npos) {
    error = "not a plain service address";
    return std::nullopt;
  }
  std::string portText;
  // An IPv6 literal keeps its brackets, and only a colon after ']' starts a port: "[::1]:8080"
  // gives host "[::1]" and port 8080.
  if (authority.starts_with("[")) {
    const size_t close = authority.find(']');
    if (close == std::string::npos) {
      error = "not a valid address";
      return std::nullopt;
    }
    e.host = authority.substr(0, close + 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') {
        error = "not a valid address";
        return std::nullopt;
      }
      portText = authority.substr(close + 2);
    }
  } else {
    const size_t colon = authority.find(':');
    e.host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
  }
  std::transform(e.host.begin(), e.host.end(), e.host.begin(), [](unsigned char c) { return std::tolower(c); });
  const int defaultPort = e.scheme == "https" ? 443 : 80;
  e.port = defaultPort;
  if (!portText.empty()) {
    // The limit of five digits keeps std::stoi from overflowing; 99999 gets through here and fails
    // the range check below.
    if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) {
      error = "not a valid port";
      return std::nullopt;
    }
    e.port = std::stoi(portText);
  }
  const bool hostOk = !e.host.empty() && e.host.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-[]:") ==
                                             std::string::npos;
  if (!hostOk || e.port < 1 || e.port > 65535) {
    error = "not a valid address";
    return std::nullopt;
  }
  if (e.scheme == "http" && !pf::isLoopbackHost(e.host)) {
    error = "plain http is allowed only for a loopback address";
    return std::nullopt;
  }
  e.hostHeader = e.host + (e.port == defaultPort ? "" : ":" + std::to_string(e.port));
  return e;
}

}  // namespace kv
