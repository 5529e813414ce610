// One signed request of the cloud record store's query interface: its parameter
// set, the value encoding, the canonical text, the HMAC-SHA1 signature and the form
// body. Pure functions of their inputs (time and version are passed in), so the
// signature can be checked against known answers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct CloudAttribute {
  std::string Name;
  std::optional<std::string> Value;  // absent: only Name (and Replace) are sent
  bool Replace = true;               // true sends Replace=true; false sends no Replace
};

// The caller's record of one operation; empty fields are not sent.
struct CloudParams {
  std::string DomainName;
  std::string ItemName;
  std::vector<CloudAttribute> Attribute;
  std::vector<std::string> AttributeName;
  std::optional<bool> ConsistentRead;
  std::string SelectExpression;
  std::string NextToken;
  std::string MaxNumberOfDomains;
  std::string MaxNumberOfItems;
};

// The store keeps values of at most this many bytes, and a request at most 99
// attribute entries (the two-digit index keeps them in byte order).
inline constexpr size_t kMaxStoreValueBytes = 1024;
inline constexpr size_t kMaxAttributeEntries = 99;

// The longest start of the text that the store keeps (its stored form, line feeds
// as CRLF, at most kMaxStoreValueBytes) and that ends at a UTF-8 character boundary.
std::string fitStoreValue(std::string_view text);

struct SignedRequest {
  std::string body;          // the form body, signature last
  std::string stringToSign;  // what was signed (tests)
  std::string error;         // set when the request was refused before signing
};

// LF becomes CRLF, then every byte but A-Z a-z 0-9 - _ . ~ becomes %XX.
std::string encodeStoreValue(std::string_view text);
// "YYYY-MM-DDTHH%3AMM%3ASSZ" in UTC: the colons arrive already encoded.
std::string storeTimestamp(int64_t unixSeconds);

struct SigningContext {
  std::string accessKeyId;
  std::string secretKey;  // the configured text's bytes are the HMAC key
  std::string hostHeader; // lower case, ":port" only when not the scheme's default
  int64_t unixSeconds = 0;
  std::string appVersion; // the build's version parts joined
};

// Builds and signs one operation ("GetAttributes", "PutAttributes", ...). Refuses
// (error set, no body) more than 99 entries and values the store cannot hold.
SignedRequest signStoreRequest(const std::string& action, const CloudParams& params, const SigningContext& context);

}  // namespace kv
