/*
 * Turns a CloudParams into the form body of a signed POST. signStoreRequest collects raw name and
 * value pairs in one list, encodes them once, signs a copy sorted by name and puts the unsorted
 * list in the body with the signature appended. A refusal returns early with only error set, so a
 * caller must look at error before using body. fitStoreValue and the size check before signing
 * both count a line feed as two bytes, so text cut by the first passes the second.
 */
#include "online/record_store_request.h"

#include <algorithm>
#include <utility>

#include "platform/crypto.h"

namespace kv {

namespace {

std::string withCrlf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string twoDigits(size_t k) { return (k < 10 ? "0" : "") + std::to_string(k); }

}  // namespace

std::string encodeStoreValue(std::string_view text) { return pf::percentEncode(withCrlf(text)); }

std::string fitStoreValue(std::string_view text) {
  size_t stored = 0, characterStart = 0;
  // With plain text, a three-byte character starting at offset 1022 overflows on its last byte, so
  // the cut falls at 1022 and the whole character is dropped.
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A continuation byte belongs to the character before it; a run of more than
    // three of them is no character, and may be cut anywhere.
    if ((c & 0xC0) != 0x80 || i - characterStart >= 4) characterStart = i;
    stored += c == '\n' ? 2 : 1;
    if (stored > kMaxStoreValueBytes) return std::string(text.substr(0, characterStart));
  }
  return std::string(text);
}

// Meant for text that does not pass through encodeStoreValue: a second encoding would turn %3A
// into %253A, which is why signStoreRequest takes the raw timestamp instead.
std::string storeTimestamp(int64_t unixSeconds) { return pf::percentEncode(pf::isoTimestampUtc(unixSeconds)); }

SignedRequest signStoreRequest(const std::string& action, const CloudParams& p, const SigningContext& c) {
  SignedRequest out;
  if (p.Attribute.size() > kMaxAttributeEntries || p.AttributeName.size() > kMaxAttributeEntries) {
    out.error = "more than " + std::to_string(kMaxAttributeEntries) + " attributes in one request";
    return out;
  }

  // Raw names and values in the order of the body; encoded once, below.
  std::vector<std::pair<std::string, std::string>> params;
  params.emplace_back("Action", action);
  for (size_t k = 1; k <= p.Attribute.size(); ++k) {
    const CloudAttribute& a = p.Attribute[k - 1];
    const std::string prefix = "Attribute." + twoDigits(k) + ".";
    params.emplace_back(prefix + "Name", a.Name);
    if (a.Replace) params.emplace_back(prefix + "Replace", "true");
    // An attribute without a Value ends here, so Timestamp and AppVersion are stamped only when
    // the caller set some Value, whose own text is then ignored.
    if (!a.Value) continue;
    // The store stamps nothing itself: these two are filled in at sending.
    std::string value = a.Name == "Timestamp"    ? pf::isoTimestampUtc(c.unixSeconds)
                        : a.Name == "AppVersion" ? c.appVersion
                                                 : *a.Value;
    // Measured before percent-encoding: 1024 spaces pass, though they take 3072 bytes in the body.
    if (withCrlf(value).size() > kMaxStoreValueBytes) {
      out.error = "value of " + a.Name + " is longer than the " + std::to_string(kMaxStoreValueBytes) +
                  " bytes the store keeps";
      return out;
    }
    params.emplace_back(prefix + "Value", std::move(value));
  }
  params.emplace_back("AWSAccessKeyId", c.accessKeyId);
  if (!p.SelectExpression.empty()) params.emplace_back("SelectExpression", p.SelectExpression);
  if (p.ConsistentRead) params.emplace_back("ConsistentRead", *p.ConsistentRead ? "true" : "false");
  for (size_t k = 1; k <= p.AttributeName.size(); ++k)
    params.emplace_back("AttributeName." + twoDigits(k), p.AttributeName[k - 1]);
  for (const auto& [name, value] : {std::pair<const char*, const std::string&>{"DomainName", p.DomainName},
                                    {"ItemName", p.ItemName},
                                    {"MaxNumberOfDomains", p.MaxNumberOfDomains},
                                    {"MaxNumberOfItems", p.MaxNumberOfItems},
                                    {"NextToken", p.NextToken}})
    if (!value.empty()) params.emplace_back(name, value);
  params.emplace_back("SignatureMethod", "HmacSHA1");
  params.emplace_back("SignatureVersion", "2");
  params.emplace_back("Timestamp", pf::isoTimestampUtc(c.unixSeconds));
  params.emplace_back("Version", "2009-04-15");

  for (auto& [name, value] : params) {
    name = encodeStoreValue(name);
    value = encodeStoreValue(value);
  }
  auto joined = [](const std::vector<std::pair<std::string, std::string>>& list) {
    std::string text;
    for (const auto& [name, value] : list) {
      if (!text.empty()) text += '&';
      text += name + "=" + value;
    }
    return text;
  };
  auto canonical = params;
  // Names are unique, so comparing them alone fixes the order. It goes by byte: AWSAccessKeyId
  // comes before Action because 'W' is less than 'c'.
  std::sort(canonical.begin(), canonical.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  // The host is part of the signed text, so hostHeader must equal the Host header of the request
  // that carries this body.
  out.stringToSign = "POST\n" + c.hostHeader + "\n/\n" + joined(canonical);
  const std::string signature = pf::percentEncode(pf::base64Encode(pf::hmacSha1(c.secretKey, out.stringToSign)));
  out.body = joined(params) + "&Signature=" + signature;
  return out;
}

}  // namespace kv
