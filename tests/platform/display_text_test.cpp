// Texts with the real fonts: measured widths, wrapping into boxes, per-glyph
// fallback for Japanese, the font table, and where the ink lands when drawn.
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "render_fixture.h"

namespace {

using namespace rendertest;

class TextTest : public DrawingTest {};

const char* kFont = "CenturyGothic";

TEST_F(TextTest, MeasuredWidthsFollowTheGlyphs) {
  float narrow = pf::measureTextWidth(kFont, 20, "iiii");
  float wide = pf::measureTextWidth(kFont, 20, "WWWW");
  EXPECT_GT(wide, 2 * narrow);
  // Width grows with the size, independent of any screen.
  EXPECT_NEAR(pf::measureTextWidth(kFont, 24, "Standings"), 2 * pf::measureTextWidth(kFont, 12, "Standings"), 1.0);
  // The game's bold role is a wider face.
  EXPECT_GT(pf::measureTextWidth("CenturyGothic-Bold", 20, "Standings"), pf::measureTextWidth(kFont, 20, "Standings"));
  EXPECT_FLOAT_EQ(pf::measureTextWidth(kFont, 20, ""), 0);
  // Text objects measure through the installed measurer.
  auto t = pf::newText(nullptr, "Standings", 0, 0, kFont, 20);
  EXPECT_FLOAT_EQ(t->measuredWidth(), pf::measureTextWidth(kFont, 20, "Standings"));
  EXPECT_FLOAT_EQ(t->contentHeight(), pf::textLineHeight(kFont, 20));
}

TEST_F(TextTest, EveryLanguageHasRealGlyphs) {
  for (const char* font : {kFont, "CenturyGothic-Bold", "CenturyGothic-Italic"})
    for (const char* text : {"Zażółć gęślą jaźń", "Çığ düştü, ağaç şişti; İstanbul", "レースを始めましょう。次の周"}) {
      SCOPED_TRACE(std::string(font) + ": " + text);
      EXPECT_TRUE(pf::canShowText(font, text));
    }
  EXPECT_FALSE(pf::canShowText(kFont, "\xEE\x80\x80"));  // a private-use character no face has
  // Bold text asks the fallback for its bold face too: more ink for the same glyphs.
  auto ink = [](const char* font) {
    SDL_Surface* s = pf::renderTextLine(font, 40, "レース");
    EXPECT_NE(s, nullptr);
    if (!s) return 0.0;
    double sum = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) sum += static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x] >> 24;
    SDL_FreeSurface(s);
    return sum;
  };
  EXPECT_GT(ink("CenturyGothic-Bold"), 1.15 * ink(kFont));
  // Japanese comes from the fallback face, each glyph about one em wide.
  EXPECT_NEAR(pf::measureTextWidth(kFont, 20, "レース"), 60, 4);
}

TEST_F(TextTest, JapaneseInALineKeepsItsBaseline) {
  // The lowest ink row of the leading "H" is the baseline; it must not move when
  // the rest of the line comes from the taller fallback face.
  auto baselineOfH = [](const char* text) {
    SDL_Surface* s = pf::renderTextLine(kFont, 40, text);
    EXPECT_NE(s, nullptr);
    if (!s) return -1;
    int lowest = -1;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < 20; ++x)
        if ((static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x] >> 24) > 128) lowest = y;
    SDL_FreeSurface(s);
    return lowest;
  };
  int latin = baselineOfH("Hello");
  EXPECT_GT(latin, 0);
  EXPECT_EQ(baselineOfH("Hレース"), latin);
}

// A player's name may hold an emoji: it comes from the colour-emoji face, whose
// pictures have one size only, so it must be scaled to the line and keep its colours
// in a black name, not show as a missing-glyph box or a picture several lines tall.
TEST_F(TextTest, AnEmojiInANameDrawsInColourAtTheLinesSize) {
  const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600
  for (const char* font : {kFont, "CenturyGothic-Bold"}) EXPECT_TRUE(pf::canShowText(font, "Ann " + smile)) << font;
  // About one em wide at any size, as a letter is.
  const float at20 = pf::measureTextWidth(kFont, 20, smile);
  EXPECT_GT(at20, 16);
  EXPECT_LT(at20, 32);
  EXPECT_NEAR(pf::measureTextWidth(kFont, 40, smile), 2 * at20, 2);
  // No taller than a line of letters.
  SDL_Surface* letters = pf::renderTextLine(kFont, 40, "Ann");
  SDL_Surface* withEmoji = pf::renderTextLine(kFont, 40, "Ann " + smile);
  ASSERT_TRUE(letters && withEmoji);
  EXPECT_LE(withEmoji->h, letters->h + 4);
  SDL_FreeSurface(letters);
  SDL_FreeSurface(withEmoji);

  // Drawn black on white: the letters black, the face in its own yellow.
  pf::SoftwareCanvas canvas(320, 480, true);
  auto paper = pf::newRect(nullptr, 0, 0, 320, 480);
  paper->setFillColor(255, 255, 255);
  auto name = pf::newText(nullptr, "Ann " + smile, 20, 100, kFont, 20);
  name->anchorX = name->anchorY = 0;
  name->x = 20, name->y = 100;
  name->setFillColor(0, 0, 0);
  canvas.renderer().drawStage();
  int yellow = 0, black = 0;
  for (int y = 100; y < 100 + 30; ++y)
    for (int x = 20; x < 20 + int(name->measuredWidth()) + 2; ++x) {
      const pf::Color c = canvas.pixel(x, y);
      yellow += c.r > 200 && c.g > 150 && c.b < 110;
      black += c.r < 60 && c.g < 60 && c.b < 60;
    }
  EXPECT_GT(yellow, 40);
  EXPECT_GT(black, 40);
  // The same line in white draws from a texture of its own: its letters white.
  name->setFillColor(255, 255, 255);
  paper->setFillColor(0, 0, 0);
  canvas.renderer().drawStage();
  EXPECT_EQ(canvas.pixel(20 + 2, 100 + 2).r, 0);  // the paper shows beside the "A"
  int white = 0;
  for (int y = 100; y < 130; ++y)
    for (int x = 20; x < 60; ++x) white += canvas.pixel(x, y).b > 200 && canvas.pixel(x, y).r > 200;
  EXPECT_GT(white, 20);
}

TEST_F(TextTest, WrappingKeepsEveryLineInsideItsBox) {
  const std::string text = "The safety car leaves the track at the end of this lap; Donaudampfschifffahrtsgesellschaft.";
  struct Case {
    std::string text;
    float width;
  } cases[] = {{text, 120}, {text, 60}, {"次のレースは雨の予報です。タイヤを選んでください。", 90}, {"Zażółć gęślą jaźń", 70}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
    auto t = pf::newText(nullptr, c.text, 0, 0, kFont, 12, c.width);
    auto lines = t->lines();
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (auto& l : lines) {
      EXPECT_LE(pf::measureTextWidth(kFont, 12, l), c.width + 0.01f) << l;
      EXPECT_FALSE(l.empty());
      joined += l;
    }
    // Nothing is lost but the blanks at the breaks.
    std::string squeezed;
    for (char ch : c.text)
      if (ch != ' ') squeezed += ch;
    std::string joinedSqueezed;
    for (char ch : joined)
      if (ch != ' ') joinedSqueezed += ch;
    EXPECT_EQ(joinedSqueezed, squeezed);
    EXPECT_NEAR(t->contentHeight(), lines.size() * pf::textLineHeight(kFont, 12), 0.01);
  }
}

// Japanese is broken as Japanese setting has it: no line begins with closing
// punctuation or a small kana, none ends with an opening bracket. Every Japanese text
// of the game, wrapped at the widths its boxes have, and texts made to break badly.
TEST_F(TextTest, JapaneseLinesNeverBeginWithAClosingMarkNorEndWithAnOpeningOne) {
  const std::set<std::string> noStart = {"、", "。", "，", "．", "？", "！", "）", "」", "』", "ぁ", "ぃ", "ぅ", "ぇ",
                                         "ぉ", "っ", "ゃ", "ゅ", "ょ", "ゎ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ",
                                         "ュ", "ョ", "ヮ", "ヵ", "ヶ"};
  const std::set<std::string> noEnd = {"（", "「", "『"};
  std::vector<std::string> texts = {"あいうえおかきくけこ、さしすせそ？たちつてと！", "「タイヤ」を選んでください。",
                                    "ピットインしますか？（はい）", "チェッカーフラッグ「ゴール」『完走』"};
  std::ifstream in(pf::resourcePath("languages/japanese.language"));
  ASSERT_TRUE(in.good());
  const auto dictionary = nlohmann::json::parse(in);
  for (auto& [key, value] : dictionary["strings"].items())
    if (value.is_string()) texts.push_back(value.get<std::string>());
  auto firstChar = [](const std::string& l) {
    unsigned char c = l[0];
    return l.substr(0, c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4);
  };
  auto lastChar = [](const std::string& l) {
    size_t i = l.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(l[i]) & 0xC0) == 0x80) --i;
    return l.substr(i);
  };
  int breaks = 0;
  for (const auto& text : texts)
    for (float width : {60.f, 90.f, 130.f, 200.f, 280.f}) {
      const auto lines = pf::wrapText(kFont, 12, text, width);
      for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        if (i > 0) {
          ++breaks;
          EXPECT_EQ(noStart.count(firstChar(lines[i])), 0u) << text << " at " << width << ": " << lines[i];
        }
        if (i + 1 < lines.size()) {
          EXPECT_EQ(noEnd.count(lastChar(lines[i])), 0u) << text << " at " << width << ": " << lines[i];
        }
      }
    }
  EXPECT_GT(breaks, 1000);
}

TEST_F(TextTest, UnknownFontFallsBackAndLogsOnce) {
  pf::setLogCapture(true);
  pf::takeCapturedLog();
  float w1 = pf::measureTextWidth("NoSuchFont-Heavy", 16, "Pit stop");
  float w2 = pf::measureTextWidth("NoSuchFont-Heavy", 16, "Pit stop now");
  std::string logged = pf::takeCapturedLog();
  EXPECT_FLOAT_EQ(w1, pf::measureTextWidth(kFont, 16, "Pit stop"));
  EXPECT_GT(w2, w1);
  size_t first = logged.find("NoSuchFont-Heavy");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(logged.find("NoSuchFont-Heavy", first + 1), std::string::npos);
}

// A text zooming through many sizes opens a face per size, more than the 24 kept
// while they are all in use; once the zoom is over the number falls back to 24.
TEST_F(TextTest, OpenFacesFallBackToTheirBudgetAfterABurstOfSizes) {
  for (int px = 100; px < 140; ++px) pf::lineSkipPixels(kFont, px);
  EXPECT_GT(pf::openFaceCount(), 24u);
  for (int i = 0; i < 100; ++i) pf::lineSkipPixels(kFont, 139);
  for (int px = 200; px < 240; px += 8) {
    pf::lineSkipPixels(kFont, px);
    for (int i = 0; i < 100; ++i) pf::lineSkipPixels(kFont, px);
  }
  EXPECT_LE(pf::openFaceCount(), 24u);
}

TEST_F(TextTest, FontTableFromTheResourcesNamesTheFaces) {
  std::string res = useResourceFolder();
  pf::writeFile(res + "/fonts.json",
                R"({"fonts": {"Mono": {"family": "DejaVu Sans Mono", "style": "Book"}},
                    "fallbacks": [{"family": "Noto Sans CJK JP", "style": "Regular"}]})");
  pf::shutdownFonts();
  ASSERT_TRUE(pf::initFonts());
  EXPECT_EQ(pf::resolveFontName("Mono").family, "DejaVu Sans Mono");
  EXPECT_NEAR(pf::measureTextWidth("Mono", 20, "iiii"), pf::measureTextWidth("Mono", 20, "WWWW"), 1.0);
  // A damaged table keeps the built-in one.
  pf::writeFile(res + "/fonts.json", "{ not json");
  pf::shutdownFonts();
  ASSERT_TRUE(pf::initFonts());
  EXPECT_EQ(pf::resolveFontName(kFont).family, "DejaVu Sans");
  pf::shutdownFonts();
  pf::setResourceDirs(savedRes_);
  ASSERT_TRUE(pf::initFonts());
}

// Columns of the canvas that hold ink in a band of rows.
std::pair<int, int> inkColumns(pf::SoftwareCanvas& c, int y0, int y1) {
  int first = -1, last = -1;
  for (int x = 0; x < 320; ++x)
    for (int y = y0; y < y1; ++y)
      if (c.pixel(x, y).r > 100) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST_F(TextTest, DrawnTextSitsInItsBoxByAlignment) {
  pf::SoftwareCanvas canvas(320, 480, true);
  struct Case {
    pf::TextAlign align;
    int minFirst, maxLast;
  } cases[] = {{pf::TextAlign::Left, 100, 170}, {pf::TextAlign::Center, 130, 270}, {pf::TextAlign::Right, 200, 300}};
  for (const auto& c : cases) {
    pf::resetStage();
    auto t = pf::newText(nullptr, "Pit", 100, 100, kFont, 20, 200, 0, c.align);
    t->setFillColor(255, 255, 255);
    canvas.renderer().drawStage();
    auto [first, last] = inkColumns(canvas, 100, 125);
    float w = pf::measureTextWidth(kFont, 20, "Pit");
    SCOPED_TRACE(int(c.align));
    ASSERT_GE(first, 0) << "no ink at all";
    EXPECT_GE(first, c.minFirst);
    EXPECT_LE(last, c.maxLast);
    EXPECT_NEAR(last - first, w, 4);
  }
  // Lines past a fixed box height are not drawn; lines inside are.
  pf::resetStage();
  float lh = pf::textLineHeight(kFont, 12);
  auto boxed = pf::newText(nullptr, "one two three four five six", 10, 200, kFont, 12, 40, lh * 2);
  boxed->setFillColor(255, 255, 255);
  ASSERT_GE(boxed->lines().size(), 3u);
  canvas.renderer().drawStage();
  EXPECT_GE(inkColumns(canvas, 200, int(200 + 2 * lh)).first, 0);
  EXPECT_LT(inkColumns(canvas, int(200 + 2 * lh + 1), int(200 + 3 * lh)).first, 0);
}

}  // namespace
