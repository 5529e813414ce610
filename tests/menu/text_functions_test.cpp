// The menu's text functions: the stored-name cut, the name code and short name,
// the UTF-8 byte helpers, the countdown and gap texts, the placing ordinal and the
// snap of the sideways views.
#include <gtest/gtest.h>

#include "menu/main_menu.h"
#include "menu/menu_text.h"
#include "online/cloud_client.h"
#include "shell/utilities.h"

namespace {

const std::string kE = "\xC3\xA9";        // é, two bytes
const std::string kKa = "\xE3\x82\xAB";   // カ, three bytes
const std::string kEmoji = "\xF0\x9F\x8F\x81";  // a four-byte flag

std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(NameTexts, CutCodeAndShortForm) {
  struct Case {
    std::string name, cut, code, shortName;
  } cases[] = {
      {std::string(25, 'a'), std::string(20, 'a'), "AAA", std::string(25, 'a')},
      {std::string(20, 'b'), std::string(20, 'b'), "BBB", std::string(20, 'b')},
      {"", "", "", ""},
      {"   ", "   ", "", ""},
      {"  Jan Kowalski  ", "  Jan Kowalski  ", "KOW", "Kowalski"},
      {"Prost", "Prost", "PRO", "Prost"},
      // 25 two-byte characters: 10 lead bytes in the first 20 bytes lift the limit to 30.
      {times(kE, 25), times(kE, 15), times(kE, 3), times(kE, 25)},
      // 18 letters, a two-byte and a three-byte character: the limit (21) falls inside
      // the three-byte one, which is left out whole.
      {std::string(18, 'x') + kE + kKa + "yz", std::string(18, 'x') + kE, "XXX", std::string(18, 'x') + kE + kKa + "yz"},
      // Four-byte characters only: 5 lead bytes in 20 bytes give 35, cut back to 32.
      {times(kEmoji, 10), times(kEmoji, 8), times(kEmoji, 3), times(kEmoji, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name [" + c.name + "]");
    EXPECT_EQ(kv::validateName(c.name), c.cut);
    EXPECT_EQ(kv::getNameCode(c.name), c.code);
    EXPECT_EQ(kv::getNameShort(c.name), c.shortName);
  }
}

TEST(Utf8Bytes, CountsAndBoundariesByByteValue) {
  struct Case {
    unsigned char byte;
    int bytes;
  } lengths[] = {{'A', 1}, {127, 1}, {128, 1}, {193, 1}, {194, 2}, {223, 2}, {224, 3}, {239, 3},
                 {240, 4}, {244, 4}, {245, 1}, {255, 1}, {0, 1}};
  for (const Case& c : lengths) {
    SCOPED_TRACE(int(c.byte));
    EXPECT_EQ(kv::utf8charbytes(std::string(1, static_cast<char>(c.byte)) + "abc"), c.bytes);
  }
  EXPECT_EQ(kv::utf8charbytes("a" + kKa, 2), 3);
  EXPECT_TRUE(kv::isSpecialChar(kE + "x"));
  EXPECT_FALSE(kv::isSpecialChar("x" + kE));
  EXPECT_EQ(kv::extraStringLength("ab" + kE + "cd"), 1);
  EXPECT_EQ(kv::extraStringLength(times(kKa, 4)), 8);
  const std::string mixed = "ab" + kKa + "c";  // bytes 3..5 are one character
  EXPECT_EQ(kv::checkForSpecialChar(mixed, 4), 5);
  EXPECT_EQ(kv::checkForSpecialChar(mixed, 3), 5);
  EXPECT_EQ(kv::checkForSpecialChar(mixed, 5), 5);
  EXPECT_EQ(kv::checkForSpecialChar(mixed, 2), 2);
  EXPECT_EQ(kv::checkForSpecialChar(mixed, 40), 6);
}

TEST(TimeTexts, DurationsGapsAndPlacings) {
  struct Duration {
    long long seconds;
    const char* text;
  } durations[] = {{0, ""},          {5, "5s"},        {59, "59s"},          {60, "1m 0s"},   {65, "1m 5s"},
                   {120, "2m 0s"},   {3600, "1h 0m"},  {3605, "1h 0m 5s"},   {86400, "1d 0h"}, {86405, "1d 0h 5s"},
                   {90061, "1d 1h 1m 1s"}};
  for (const Duration& d : durations) EXPECT_EQ(kv::numberToTime(d.seconds), d.text) << d.seconds;
  struct Gap {
    double tenths;
    const char* text;
  } gaps[] = {{5.3, "0.53"}, {0, "0.00"}, {120, "12.00"}, {123.4, "12.34"}, {120.5, "12.05"}, {129.96, "13.00"}};
  for (const Gap& g : gaps) EXPECT_EQ(kv::scoreToTime(g.tenths), g.text) << g.tenths;
  struct Place {
    int placing;
    const char* text;
  } places[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"}, {13, "13th"},
                {21, "21st"}, {22, "22nd"}, {23, "23rd"}};
  for (const Place& p : places) EXPECT_EQ(kv::placingText(p.placing), p.text);
}

TEST(SnapRule, MovesOnAfterAQuarterAndBackAfterThreeQuarters) {
  const double W = 325;
  struct Case {
    double r;
    int count;
    double target;
    const char* what;
  } cases[] = {
      {0, 3, -W, "a release without a drag moves on"},
      {-2 * W, 3, 0, "on the last item a release returns to the first"},
      {0, 1, 0, "one card stays in place"},
      {-W / 3, 3, -W, "a third towards the next moves on"},
      {-W - W / 3, 3, -2 * W, "a third on from the second card"},
      {-W + W / 3, 3, -W, "a third back springs back"},
      {-W + 0.8 * W, 3, 0, "four fifths back reaches the previous card"},
      {40, 3, 0, "pulled right of the first card: back to the first"},
      {-2 * W - 40, 3, 0, "past the last card: back to the first"},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(kv::snapTarget(c.r, W, c.count), c.target) << c.what;
  // A stride that is not whole still lands on exact multiples; positions are whole units.
  const double odd = 325.5;
  EXPECT_DOUBLE_EQ(kv::snapTarget(std::floor(-odd), odd, 3), -2 * odd);
  EXPECT_DOUBLE_EQ(kv::snapTarget(-100, odd, 3), -odd);
}

}  // namespace
