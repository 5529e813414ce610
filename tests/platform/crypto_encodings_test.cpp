/*
 * Compares HMAC-SHA1, Base64, percent encoding and UTC timestamps with known results. Inputs are
 * std::string values treated as plain bytes, so zero bytes and bytes above 127 are valid data. The
 * last test sets the application clock, the one piece of shared state used here.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/crypto.h"

namespace {

// RFC 2202, HMAC-SHA1 test cases 1, 2, 3 and 6 (a key longer than the block).
TEST(Crypto, HmacSha1MatchesRfc2202) {
  struct Case {
    std::string key, data, hex;
  };
  const Case cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
  };
  for (const Case& c : cases) EXPECT_EQ(pf::toHex(pf::hmacSha1(c.key, c.data)), c.hex) << c.data;
}

// RFC 4648 section 10, both ways.
TEST(Crypto, Base64MatchesRfc4648) {
  const std::pair<std::string, std::string> cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, coded] : cases) {
    EXPECT_EQ(pf::base64Encode(plain), coded);
    EXPECT_EQ(pf::base64Decode(coded), plain);
  }
  // Covers each byte value, including zero. 256 is 85 groups of three plus one byte, so the padded
  // ending is exercised too.
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
  EXPECT_EQ(pf::base64Decode(pf::base64Encode(allBytes)), allBytes);
}

TEST(Crypto, Base64RefusesWhatIsNotBase64) {
  // In order: a foreign character, a space, a lone character that carries only 6 bits, padding in
  // the middle, and one character left over after a full group.
  for (const char* bad : {"Zm9v!", "Zm 9v", "Z", "Zm=9v", "Zm9vY"}) EXPECT_FALSE(pf::base64Decode(bad)) << bad;
  EXPECT_EQ(pf::base64Decode("Zm8"), "fo") << "missing padding is fine";
}

TEST(Crypto, PercentEncodingKeepsOnlyUnreservedCharacters) {
  // A space becomes %20, not a plus sign, and hex digits are upper case. The Polish literal is
  // split before the d because d is a hex digit and would be read as part of the escape.
  const std::pair<std::string, std::string> cases[] = {
      {"AZaz09-_.~", "AZaz09-_.~"},
      {"a b+c", "a%20b%2Bc"},
      {"x=1&y=/?", "x%3D1%26y%3D%2F%3F"},
      {"\r\n", "%0D%0A"},
      {"\xc5\x81\xc3\xb3" "d\xc5\xba", "%C5%81%C3%B3d%C5%BA"},  // Polish letters, byte by byte
      {"*'()!", "%2A%27%28%29%21"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(pf::percentEncode(in), out);
}

TEST(Crypto, TimestampsAreUtcIso8601) {
  EXPECT_EQ(pf::isoTimestampUtc(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(pf::isoTimestampUtc(951782400), "2000-02-29T00:00:00Z");
  // This second lies beyond the range of a signed 32-bit integer.
  EXPECT_EQ(pf::isoTimestampUtc(4102444799), "2099-12-31T23:59:59Z");
  // reset takes seconds but advance takes milliseconds: 61500 ms is 1 minute and 1.5 seconds, and
  // the half second is dropped.
  pf::clock().reset(951782400);
  pf::clock().advance(61500);  // the clock's own time, not the system's
  EXPECT_EQ(pf::isoTimestampNow(), "2000-02-29T00:01:01Z");
}

}  // namespace
