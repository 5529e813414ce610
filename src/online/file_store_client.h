// The cloud file store over HTTP: objects are PUT and GET at
// <file_store.endpoint>/<bucket>/<key>, each request signed with the store's key
// pair (HMAC-SHA1 of method, content type, date and resource in the Authorization
// header). Used in place of the folder stand-in once an endpoint is configured.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/http.h"
#include "platform/services.h"

namespace kv {

// Bodies larger than this are neither sent nor read: a game database is far smaller.
inline constexpr size_t kMaxDatabaseBytes = 64 * 1024 * 1024;

class HttpFileStore : public pf::CloudFileStore {
 public:
  explicit HttpFileStore(std::string endpoint) : endpoint_(std::move(endpoint)) {}
  void setCredentials(const std::string& accessKey, const std::string& secretKey) override;
  pf::CloudStoreResult openBucket(const std::string& bucket) override;
  pf::CloudStoreResult fetchObject(const std::string& key, const std::string& filePath) override;
  pf::CloudStoreResult storeFile(const std::string& filePath, const std::string& key) override;

 private:
  // Address, date and signature of one request; a result when it cannot be sent.
  std::optional<pf::CloudStoreResult> prepare(pf::HttpRequest& rq, const std::string& method, const std::string& key,
                                              const std::string& contentType);
  std::string endpoint_;
  std::string accessKey_;
  std::string secretKey_;  // signs requests; never sent or logged
  std::string bucket_;
};

// "/<bucket>/<key>" with every byte of the key but "/" and A-Z a-z 0-9 - _ . ~
// percent-encoded: the resource a request is signed for.
std::string fileStoreResource(const std::string& bucket, const std::string& key);
// The Authorization header value for one request.
std::string fileStoreAuthorization(const std::string& accessKey, const std::string& secretKey,
                                   const std::string& method, const std::string& contentType,
                                   const std::string& date, const std::string& resource);
// "Tue, 10 Jun 2014 09:05:07 GMT".
std::string httpDate(int64_t unixSeconds);

}  // namespace kv
