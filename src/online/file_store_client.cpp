/*
 * Turns store and fetch calls into signed HTTP requests. setCredentials and openBucket only keep
 * values in the object, without network traffic, and have to come before a transfer. prepare then
 * checks bucket, key and endpoint and fills in the request, which fetchObject or storeFile sends,
 * blocking until it ends. A result is either answered, with a status, or unanswered, with an error
 * text; a bad bucket name or key is reported as an answered 400 although nothing was sent.
 */
#include "online/file_store_client.h"

#include <ctime>

#include "online/service_endpoint.h"
#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/log.h"

namespace kv {

namespace {

pf::CloudStoreResult noAnswer(const std::string& error) {
  pf::CloudStoreResult r;
  r.error = error;
  return r;
}

pf::CloudStoreResult answered(long status) {
  pf::CloudStoreResult r;
  r.answered = true;
  r.status = status;
  return r;
}

// An object key may not reach outside the bucket's own name space.
bool safeKey(const std::string& key) {
  if (key.empty() || key.front() == '/' || key.find('\\') != std::string::npos || key.find("//") != std::string::npos)
    return false;
  size_t start = 0;
  // Each part between slashes is tested by itself, so "a/../b" is refused while "a..b" passes.
  // With `<=` a key ending in "/" still gets its empty last part looked at, and the loop then
  // leaves through the break.
  while (start <= key.size()) {
    const size_t slash = key.find('/', start);
    const std::string part = key.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

bool validBucket(const std::string& bucket) {
  return bucket.size() >= 3 && bucket.size() <= 63 &&
         bucket.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-") == std::string::npos;
}

}  // namespace

std::string fileStoreResource(const std::string& bucket, const std::string& key) {
  std::string out = "/" + bucket + "/";
  size_t start = 0;
  // The key is encoded part by part because encoding it whole would turn its slashes into %2F: key
  // "a b/OV.db" in bucket "xyz" gives "/xyz/a%20b/OV.db".
  while (true) {
    const size_t slash = key.find('/', start);
    out += pf::percentEncode(key.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    out += '/';
    start = slash + 1;
  }
  return out;
}

std::string fileStoreAuthorization(const std::string& accessKey, const std::string& secretKey,
                                   const std::string& method, const std::string& contentType,
                                   const std::string& date, const std::string& resource) {
  // The blank line after the method is the place of a Content-MD5 value, which is not sent;
  // without it the server would compute another signature. A GET has no content type either, so
  // its line is blank too.
  const std::string toSign = method + "\n\n" + contentType + "\n" + date + "\n" + resource;
  return "AWS " + accessKey + ":" + pf::base64Encode(pf::hmacSha1(secretKey, toSign));
}

std::string httpDate(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // Fixed English names, as HTTP requires; strftime would take them from the current locale.
  static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday], tm.tm_mday,
                months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

void HttpFileStore::setCredentials(const std::string& accessKey, const std::string& secretKey) {
  accessKey_ = accessKey;
  secretKey_ = secretKey;
}

pf::CloudStoreResult HttpFileStore::openBucket(const std::string& bucket) {
  // A refused name leaves the bucket opened before in place, so the result has to be checked
  // before a transfer.
  if (!validBucket(bucket)) return answered(400);
  bucket_ = bucket;
  return answered(200);
}

std::optional<pf::CloudStoreResult> HttpFileStore::prepare(pf::HttpRequest& rq, const std::string& method,
                                                          const std::string& key, const std::string& contentType) {
  if (bucket_.empty()) return noAnswer("no bucket is open");
  if (!safeKey(key)) return answered(400);
  std::string error;
  const auto endpoint = parseServiceEndpoint(endpoint_, error);
  if (!endpoint) return noAnswer("file store address refused: " + error);
  // Resource and date are each made once and used twice, in the signature and in the URL or Date
  // header. The server signs what it receives, so any difference between the two uses would make
  // it reject the request.
  const std::string resource = fileStoreResource(bucket_, key);
  const std::string date = httpDate(pf::systemUnixSeconds());
  rq.method = method;
  rq.url = endpoint->base() + resource;
  rq.headers = {{"Date", date},
                {"Authorization", fileStoreAuthorization(accessKey_, secretKey_, method, contentType, date, resource)}};
  if (!contentType.empty()) rq.headers.emplace_back("Content-Type", contentType);
  // The signature holds for this resource only, so a redirect is not followed and its 3xx status
  // goes back to the caller.
  rq.followRedirects = false;
  rq.timeoutMs = 120000;
  return std::nullopt;
}

pf::CloudStoreResult HttpFileStore::fetchObject(const std::string& key, const std::string& filePath) {
  pf::HttpRequest rq;
  if (auto refused = prepare(rq, "GET", key, "")) return *refused;
  rq.maxBodyBytes = kMaxDatabaseBytes;
  pf::HttpResponse r = pf::httpRequestBlocking(rq);
  if (r.isError) return noAnswer(r.error);
  // The body goes to a ".part" file first and is then renamed, so a failed write does not leave a
  // half-written file at filePath. Any other status writes nothing, and neither does a 200 with an
  // empty body, which is still returned as 200.
  if (r.status == 200 && !r.body.empty()) {
    const std::string part = filePath + ".part";
    if (!pf::writeFile(part, r.body) || !pf::renameFile(part, filePath)) {
      pf::removeFile(part);
      return noAnswer("cannot write " + filePath);
    }
  }
  return answered(r.status);
}

pf::CloudStoreResult HttpFileStore::storeFile(const std::string& filePath, const std::string& key) {
  pf::HttpRequest rq;
  if (auto refused = prepare(rq, "PUT", key, "application/octet-stream")) return *refused;
  if (!pf::readFile(filePath, rq.body)) return noAnswer("cannot read " + filePath);
  if (rq.body.size() > kMaxDatabaseBytes) return noAnswer("the file is larger than the store takes");
  // Only the status of the answer is used, so its body gets a far lower limit than a download.
  rq.maxBodyBytes = 1024 * 1024;
  pf::HttpResponse r = pf::httpRequestBlocking(rq);
  if (r.isError) return noAnswer(r.error);
  return answered(r.status);
}

}  // namespace kv
