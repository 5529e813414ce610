// Asynchronous HTTP over libcurl. Each request runs on a worker thread; its reply
// is handed to the main queue, so callbacks run on the main thread between frames.
// Certificates are checked for every host but loopback ones (tests' local servers);
// redirects never lead from https to plain http.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pf {

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT, DELETE, HEAD
  std::string url{};           // http:// or https:// only
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  long connectTimeoutMs = 10000;
  long timeoutMs = 30000;  // the whole transfer
  // Signed requests go to the address they were signed for and nowhere else.
  bool followRedirects = true;
  // A reply body larger than this ends the transfer as an error (0: no limit).
  size_t maxBodyBytes = 0;
};

struct HttpResponse {
  // True when no reply arrived (no connection, time-out, refused address, cancelled).
  // A reply with any status, 404 and 500 included, is not an error.
  bool isError = false;
  std::string error;  // what went wrong when isError
  long status = 0;    // HTTP status of the reply
  std::string body;
  std::string url;       // the address asked for
  std::string filePath;  // downloads: where the body was written
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// Sends the request; the callback runs on the main thread at a drainMainQueue().
void httpRequest(HttpRequest request, HttpCallback callback);

// Fetches url into filePath. The file is replaced only when the reply has a 2xx
// status; otherwise (and on error) an existing file stays as it was.
void httpDownload(const std::string& url, const std::string& filePath, HttpCallback callback,
                  long connectTimeoutMs = 10000, long timeoutMs = 60000, size_t maxBodyBytes = 0);

// The same transfer, on the calling thread (blocking callers such as the cloud file
// store's upload). Returns the response directly.
HttpResponse httpRequestBlocking(const HttpRequest& request);

// Whether a TCP connection to host:port can be made (closed at once when it can);
// the callback gets true or false and an error text, on the main thread.
void probeConnection(const std::string& host, int port, long timeoutMs,
                     std::function<void(bool reachable, const std::string& error)> callback);

// Transfers still running.
size_t httpActiveTransfers();

// Aborts every transfer, waits for the workers and drops their callbacks (shutdown).
void httpCancelAll();

// True for 127.0.0.1, ::1 and localhost, the hosts certificate checks are skipped for.
bool isLoopbackHost(const std::string& host);

// The authorities https certificates are checked against: a PEM file of them, or ""
// (the default) for the system's own store. Tests trust an authority of their own.
void setTrustedCertificates(const std::string& pemFile);

}  // namespace pf
