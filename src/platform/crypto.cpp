/*
 * Turns raw bytes into the text forms that requests and logs carry, and signs data with a key.
 * Each function works on its arguments alone and keeps no state, except that the present time
 * stamp takes its seconds from the shared clock. Decoding is the one step here that reports bad
 * input, by returning nullopt.
 */
#include "platform/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <ctime>

#include "platform/clock.h"

namespace pf {

namespace {
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHex[] = "0123456789ABCDEF";

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string hmacSha1(std::string_view key, std::string_view data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
  unsigned int len = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), out.data(), &len);
  // Built with an explicit length because the digest can contain zero bytes.
  return std::string(reinterpret_cast<const char*>(out.data()), len);
}

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Up to three bytes fill 24 bits from the top, so missing bytes read as zero. The single byte
    // 0x4D gives n = 0x4D0000, whose first two groups are 19 and 16: "TQ==".
    uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
    size_t left = bytes.size() - i;
    if (left > 1) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (left > 2) n |= static_cast<uint8_t>(bytes[i + 2]);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += left > 1 ? kBase64[(n >> 6) & 63] : '=';
    out += left > 2 ? kBase64[n & 63] : '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // One leftover character carries only 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v = base64Value(c);
    if (v < 0) return std::nullopt;
    // Bits already written out are shifted off the top of the unsigned value, which is harmless.
    // Bits left at the end are dropped: "TQ" gives 12 bits, one byte 0x4D and 4 unused.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

std::string percentEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Unsigned, so bytes from 0x80 up index kHex within range: 0xC3 becomes %C3.
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string isoTimestampUtc(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string isoTimestampNow() { return isoTimestampUtc(clock().unixSeconds()); }

std::string toHex(std::string_view bytes) {
  static constexpr char lower[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += lower[c >> 4];
    out += lower[c & 15];
  }
  return out;
}

}  // namespace pf
