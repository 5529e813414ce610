// Small encodings and signatures the online services need: HMAC-SHA1 (OpenSSL),
// base64, RFC 3986 percent-encoding and UTC ISO-8601 time stamps from the clock.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

// The raw 20-byte HMAC-SHA1 of data under key.
std::string hmacSha1(std::string_view key, std::string_view data);

// Standard base64 with padding.
std::string base64Encode(std::string_view bytes);
// Accepts padded or unpadded input; whitespace and any other character make it fail.
std::optional<std::string> base64Decode(std::string_view text);

// Every byte but A-Z a-z 0-9 - _ . ~ becomes %XX (upper-case hex); each byte of a
// UTF-8 character is encoded by itself.
std::string percentEncode(std::string_view text);

// "YYYY-MM-DDTHH:MM:SSZ" in UTC.
std::string isoTimestampUtc(int64_t unixSeconds);
// The same for the one clock's present moment.
std::string isoTimestampNow();

// Lower-case hex of bytes (for logs of digests, test vectors).
std::string toHex(std::string_view bytes);

}  // namespace pf
