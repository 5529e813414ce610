/*
 * Runs HTTP transfers over libcurl, one worker thread per asynchronous request, and hands the
 * results to the main thread through its queue. launch notes the current epoch, runs a job
 * (perform, downloadInto or probe) and posts what it returns; the job polls the same epoch from
 * inside curl, so a bump by httpCancelAll stops it midway. The worker list has no lock and belongs
 * to the main thread, while the epoch, the transfer count and the certificate path are shared
 * through atomics or a mutex. Blocking requests call perform directly, without worker or queue.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/main_queue.h"

namespace pf {

namespace {

std::once_flag curlInitOnce;
std::mutex trustedMutex;
std::string trustedFile;  // "" for the system's store

// Returns a copy made under the lock, so a transfer keeps its path even if setTrustedCertificates
// runs meanwhile.
std::string trustedCertificates() {
  std::lock_guard<std::mutex> hold(trustedMutex);
  return trustedFile;
}
// Bumped by httpCancelAll: transfers of an older epoch abort, and their replies are dropped.
std::atomic<uint64_t> epoch{1};
std::atomic<int> activeTransfers{0};

// Held by pointer in the list, so the address its own thread writes `done` to stays fixed.
struct Worker {
  std::thread thread;
  std::atomic<bool> done{false};
};
std::list<std::unique_ptr<Worker>> workers;  // main thread only

// Workers still running when the program ends are stopped and joined, not left to
// take the process down with them.
struct JoinWorkersAtExit {
  // Declared after the list and the counters, so it is destroyed before them and can still use
  // them. Destroying a std::thread that is still joinable would terminate the program.
  ~JoinWorkersAtExit() { httpCancelAll(); }
} joinWorkersAtExit;

void ensureCurl() {
  std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Runs at each launch, so a finished worker stays in the list until the next launch or cancel.
// Only workers marked done are joined, which keeps the main thread from waiting on a running
// transfer.
void reapFinishedWorkers() {
  for (auto it = workers.begin(); it != workers.end();) {
    if ((*it)->done) {
      (*it)->thread.join();
      it = workers.erase(it);
    } else {
      ++it;
    }
  }
}

// Runs job on its own thread; what it returns is handed to `deliver` on the main
// thread unless the transfers were cancelled in between.
template <class Result>
void launch(std::function<Result(uint64_t myEpoch)> job, std::function<void(const Result&)> deliver) {
  ensureCurl();
  reapFinishedWorkers();
  // Read here and not in the worker, so a cancel that comes before the thread gets going still
  // counts against this job.
  uint64_t myEpoch = epoch.load();
  auto worker = std::make_unique<Worker>();
  Worker* w = worker.get();
  // Counted before the thread starts, so the worker's decrement cannot come first.
  ++activeTransfers;
  w->thread = std::thread([w, myEpoch, job = std::move(job), deliver = std::move(deliver)] {
    Result result = job(myEpoch);
    // The epoch is checked twice: here to avoid queueing a dead reply, and again on the main
    // thread for a cancel while it was queued. A job begun at epoch 1 whose reply is waiting when
    // the epoch becomes 2 is dropped there.
    if (deliver && epoch.load() == myEpoch) {
      postToMain([myEpoch, deliver, result = std::move(result)] {
        if (epoch.load() == myEpoch) deliver(result);
      });
    }
    --activeTransfers;
    w->done = true;
  });
  workers.push_back(std::move(worker));
}

// Where a reply body goes: a string or a file, up to an optional limit.
struct BodySink {
  std::string* text = nullptr;
  FILE* file = nullptr;
  size_t limit = 0;
  size_t written = 0;
  bool overflowed = false;
};

// curl calls this for each chunk and fails the transfer when the result differs from the chunk's
// size, so a short fwrite ends it too. With a limit of 100 and 90 bytes written, a chunk of 20
// would make 110 and is refused whole; a chunk of 10 still fits.
size_t appendToSink(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t n = size * count;
  if (sink->limit && sink->written + n > sink->limit) {
    sink->overflowed = true;
    return 0;  // ends the transfer
  }
  sink->written += n;
  if (sink->file) return std::fwrite(data, 1, n, sink->file);
  sink->text->append(data, n);
  return n;
}

// A non-zero result makes curl stop with CURLE_ABORTED_BY_CALLBACK, which perform reports as
// "cancelled".
int abortWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return epoch.load() != *static_cast<uint64_t*>(user) ? 1 : 0;
}

// Scheme and host of a URL, as curl reads them; false when it is no URL.
bool splitUrl(const std::string& url, std::string& scheme, std::string& host) {
  CURLU* u = curl_url();
  bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  char* part = nullptr;
  if (ok && curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
    // curl allocates each part, so it is copied and then released with curl_free.
    scheme = part;
    curl_free(part);
  } else {
    ok = false;
  }
  if (ok && curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    host = part;
    curl_free(part);
  } else {
    ok = false;
  }
  curl_url_cleanup(u);
  return ok;
}

HttpResponse failed(HttpResponse r, std::string error) {
  r.isError = true;
  r.error = std::move(error);
  return r;
}

// One transfer on the calling thread; the body goes to `file` when given.
HttpResponse perform(const HttpRequest& rq, uint64_t myEpoch, FILE* file) {
  ensureCurl();
  HttpResponse r;
  r.url = rq.url;
  std::string scheme, host;
  if (!splitUrl(rq.url, scheme, host)) return failed(r, "not a valid address: " + rq.url);
  if (scheme != "http" && scheme != "https") return failed(r, "only http and https addresses are allowed");
  const bool loopback = isLoopbackHost(host);
  const std::string trusted = trustedCertificates();  // outlives the transfer

  CURL* curl = curl_easy_init();
  if (!curl) return failed(r, "could not start a transfer");
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : rq.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  // No "100-continue" round trip: small servers do not answer it.
  headers = curl_slist_append(headers, "Expect:");

  curl_easy_setopt(curl, CURLOPT_URL, rq.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for time-outs, which do not work with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // curl takes 0 to mean its default or no time-out at all, so zero and negative values become 1
  // ms.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, rq.connectTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, rq.timeoutMs));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // curl calls the progress function only when this is 0; without it a cancel would go unnoticed.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenCancelled);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &myEpoch);
  // Redirects are not switched on in this branch, so a 302 from a local server comes back as the
  // reply even when followRedirects is set.
  if (loopback) {
    // A local test server has no certificate worth checking; it also never redirects
    // us elsewhere, so an unchecked connection cannot be sent on to a remote host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
  } else {
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trusted.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, trusted.c_str());
    if (rq.followRedirects) {
      curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
      // A secure address is never handed on to an insecure one.
      curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
    }
  }

  std::string method = rq.method;
  std::transform(method.begin(), method.end(), method.begin(), ::toupper);
  if (method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (method != "GET" || !rq.body.empty()) {
    // The explicit size lets a body hold zero bytes or be empty. curl does not copy POSTFIELDS, so
    // rq.body must stay unchanged until the transfer ends. Setting it makes the request a POST;
    // for PUT, DELETE or a GET with a body, only the verb is then replaced.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(rq.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, rq.body.data());
    if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  BodySink sink;
  sink.text = &r.body;
  sink.file = file;
  sink.limit = rq.maxBodyBytes;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToSink);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

  CURLcode code = curl_easy_perform(curl);
  // Tested first, because curl itself reports the refused chunk only as a write error. The partial
  // body is dropped.
  if (sink.overflowed) {
    r.body.clear();
    r = failed(r, "reply larger than " + std::to_string(rq.maxBodyBytes) + " bytes");
  } else if (code == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    r = failed(r, "cancelled");
  } else {
    r = failed(r, errorText[0] ? errorText : curl_easy_strerror(code));
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return r;
}

HttpResponse downloadInto(const std::string& url, const std::string& filePath, long connectMs, long totalMs,
                          size_t maxBodyBytes, uint64_t myEpoch) {
  HttpRequest rq;
  rq.url = url;
  rq.maxBodyBytes = maxBodyBytes;
  rq.connectTimeoutMs = connectMs;
  rq.timeoutMs = totalMs;
  // Written beside the target and renamed over it, so a failed download leaves the old file.
  const std::string partPath = filePath + ".part";
  FILE* file = std::fopen(partPath.c_str(), "wb");
  HttpResponse r;
  r.url = url;
  r.filePath = filePath;
  if (!file) return failed(r, "cannot write " + partPath);
  r = perform(rq, myEpoch, file);
  // perform returned a fresh response, so the path has to be set again.
  r.filePath = filePath;
  // Closing flushes buffered data, so a full disk may show up only here; the result decides
  // whether the rename may go ahead.
  bool written = std::fclose(file) == 0;
  if (!r.isError && r.status >= 200 && r.status < 300) {
    if (!written || !renameFile(partPath, filePath)) {
      removeFile(partPath);
      return failed(r, "cannot write " + filePath);
    }
  } else {
    // A 404 ends up here too: the caller gets isError false with status 404, and the old file is
    // kept.
    removeFile(partPath);
  }
  return r;
}

struct ProbeResult {
  bool reachable = false;
  std::string error;
};

// Relies on launch having initialised curl.
ProbeResult probe(const std::string& host, int port, long timeoutMs, uint64_t myEpoch) {
  ProbeResult result;
  if (host.empty() || port <= 0 || port > 65535) {
    result.error = "no such address";
    return result;
  }
  bool ipv6 = host.find(':') != std::string::npos && host.front() != '[';
  std::string url = "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "could not start a transfer";
    return result;
  }
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, timeoutMs));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, timeoutMs));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenCancelled);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &myEpoch);
  CURLcode code = curl_easy_perform(curl);
  result.reachable = code == CURLE_OK;
  if (!result.reachable) result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  curl_easy_cleanup(curl);  // closes the connection at once
  return result;
}

}  // namespace

bool isLoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "::1" || host == "[::1]" || host == "localhost";
}

void setTrustedCertificates(const std::string& pemFile) {
  std::lock_guard<std::mutex> hold(trustedMutex);
  trustedFile = pemFile;
}

void httpRequest(HttpRequest request, HttpCallback callback) {
  launch<HttpResponse>([request = std::move(request)](uint64_t e) { return perform(request, e, nullptr); },
                       std::move(callback));
}

void httpDownload(const std::string& url, const std::string& filePath, HttpCallback callback, long connectTimeoutMs,
                  long timeoutMs, size_t maxBodyBytes) {
  launch<HttpResponse>(
      [=](uint64_t e) { return downloadInto(url, filePath, connectTimeoutMs, timeoutMs, maxBodyBytes, e); },
      std::move(callback));
}

// Takes the epoch at the call, so a later bump aborts it, but it is neither counted as active nor
// joined by httpCancelAll.
HttpResponse httpRequestBlocking(const HttpRequest& request) { return perform(request, epoch.load(), nullptr); }

void probeConnection(const std::string& host, int port, long timeoutMs,
                     std::function<void(bool, const std::string&)> callback) {
  launch<ProbeResult>([=](uint64_t e) { return probe(host, port, timeoutMs, e); },
                      [callback = std::move(callback)](const ProbeResult& r) {
                        // launch sees only this wrapper, which is never empty, so an empty
                        // callback has to be caught here.
                        if (callback) callback(r.reachable, r.error);
                      });
}

// Zero does not mean that every callback has run: replies may still be waiting in the main queue.
size_t httpActiveTransfers() { return static_cast<size_t>(std::max(0, activeTransfers.load())); }

// The bump must precede the joins, or they would wait for transfers to finish or time out. Later
// launches take the new epoch and work as usual.
void httpCancelAll() {
  ++epoch;
  for (auto& w : workers) w->thread.join();
  workers.clear();
}

}  // namespace pf
