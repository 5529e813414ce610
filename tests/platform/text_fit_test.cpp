// Fitting a text to a width: smaller first, down to its floor, then cut with an ellipsis.
#include "platform/text_fit.h"
#include "render_fixture.h"

using namespace pf;

using TextFit = rendertest::DrawingTest;

TEST_F(TextFit, ShrinksToTheFloorThenCutsWithAnEllipsis) {
  auto t = newText(nullptr, "", 0, 0, "", 12);
  const std::string name = "Bartholomew Montgomery-Wickham";
  const float full = textMeasurer().width("", 12, name);

  // Fits as it is: nothing changes.
  EXPECT_TRUE(fitText(*t, name, full + 1, 9));
  EXPECT_EQ(t->size, 12);
  EXPECT_EQ(t->text(), name);

  // A little too wide: a smaller font, the whole name.
  EXPECT_TRUE(fitText(*t, name, full * 0.9f, 9));
  EXPECT_LT(t->size, 12);
  EXPECT_GE(t->size, 9);
  EXPECT_EQ(t->text(), name);
  EXPECT_LE(t->measuredWidth(), full * 0.9f);

  // Far too wide: the floor, and the end cut off behind an ellipsis.
  t->size = 12;
  EXPECT_FALSE(fitText(*t, name, full / 2, 9));
  EXPECT_EQ(t->size, 9);
  EXPECT_LE(t->measuredWidth(), full / 2);
  EXPECT_EQ(t->text().substr(0, 8), "Bartholo");
  EXPECT_EQ(t->text().substr(t->text().size() - 3), "\u2026");
}

TEST_F(TextFit, AWrappedTextShrinksUntilItsOwnLinesNoLongerWrap) {
  auto t = newText(nullptr, "", 0, 0, "", 12, 200);
  const std::string summary = "Posiciones ganadas desde la parrilla: 2 en total.\n13";
  EXPECT_TRUE(fitTextUnwrapped(*t, summary, 8));
  EXPECT_EQ(t->lines().size(), 2u);
  EXPECT_LT(t->size, 12);
  // With too high a floor the lines stay wrapped, and it says so.
  t->size = 12;
  EXPECT_FALSE(fitTextUnwrapped(*t, summary, 11.5f));
}

TEST_F(TextFit, ATextTooTallAtItsFloorIsCutToItsHeightWithAnEllipsis) {
  auto t = newText(nullptr, "", 0, 0, "", 10, 120);
  const std::string story = "Rain in the last ten laps turned the race around for the three leaders, who all "
                            "stopped for intermediates within a lap of each other.";
  const float twoLines = 2 * textMeasurer().lineHeight("", 8) + 0.5f;
  EXPECT_FALSE(fitTextHeightOrCut(*t, story, twoLines, 8));
  EXPECT_EQ(t->size, 8);
  EXPECT_EQ(t->lines().size(), 2u);
  EXPECT_EQ(t->text().rfind("Rain in the last", 0), 0u);
  EXPECT_EQ(t->text().substr(t->text().size() - 3), "\u2026");
  // Room enough for the whole text: nothing cut.
  t->size = 10;
  EXPECT_TRUE(fitTextHeightOrCut(*t, story, 20 * twoLines, 8));
  EXPECT_EQ(t->text(), story);
}

TEST_F(TextFit, ABoxedTextShrinksUntilItsLinesFitTheBoxHeight) {
  const std::string requirements = "Zum Freischalten:\n1 Top-10-Ergebnis(se)\n2 Top-20-Ergebnis(se)\n1 beendete Saison(s)";
  const float lineAt12 = textMeasurer().lineHeight("", 12);
  // Four lines in a box three lines high at 12 point.
  auto t = newText(nullptr, "", 0, 0, "", 12, 195, 3 * lineAt12);
  EXPECT_TRUE(fitTextInBox(*t, requirements, 9));
  EXPECT_LT(t->size, 12);
  EXPECT_LE(t->lines().size() * textMeasurer().lineHeight("", t->size), t->boxHeight);
  // Room enough: the size stays.
  t->size = 12;
  t->boxHeight = 4 * lineAt12 + 1;
  EXPECT_TRUE(fitTextInBox(*t, requirements, 9));
  EXPECT_EQ(t->size, 12);
  // The floor reached and still too tall: it says so, at the floor.
  t->size = 12;
  t->boxHeight = lineAt12;
  EXPECT_FALSE(fitTextInBox(*t, requirements, 9));
  EXPECT_EQ(t->size, 9);
}

TEST_F(TextFit, AWrappedTextShrinksUntilItsLinesStandWithinAHeight) {
  auto t = newText(nullptr, "", 0, 0, "", 16, 170);
  const std::string message = "WojciechO zderza się z rywalem - samochód bezpieczeństwa!";
  const float lineH = textMeasurer().lineHeight("", 16);
  // Room for two lines at its size: it shrinks until all its lines take no more.
  EXPECT_TRUE(fitTextHeight(*t, message, 2 * lineH, 9));
  EXPECT_LT(t->size, 16);
  EXPECT_LE(float(t->lines().size()) * textMeasurer().lineHeight("", t->size), 2 * lineH);
  EXPECT_EQ(t->text(), message);
  // A short one stays at its size; too little room even at the floor says so.
  t->size = 16;
  EXPECT_TRUE(fitTextHeight(*t, "Box!", lineH, 9));
  EXPECT_EQ(t->size, 16);
  EXPECT_FALSE(fitTextHeight(*t, message, lineH / 2, 9));
  EXPECT_EQ(t->size, 9);
}

// A stored name can be any length; fitting and wrapping it must not stall a screen.
// Both cost in proportion to the text (halving for the cut, never re-measuring what
// is left for every line), so a 200,000-character name is done at once.
TEST_F(TextFit, ANameOfAnyLengthIsFittedAndWrappedWhole) {
  std::string name;
  for (int i = 0; i < 40000; ++i) name += "Ab\xC3\xA9z ";  // with blanks: words to wrap
  std::string unbroken;
  for (int i = 0; i < 50000; ++i) unbroken += "Wé\xE6\x97\xA5";  // no blank at all, mixed widths
  for (const std::string* text : {&name, &unbroken}) {
    auto t = newText(nullptr, "", 0, 0, "CenturyGothic", 12);
    EXPECT_FALSE(fitText(*t, *text, 150, 9));
    EXPECT_EQ(t->size, 9);
    EXPECT_LE(t->measuredWidth(), 150);
    EXPECT_EQ(text->compare(0, 2, t->text(), 0, 2), 0);
    EXPECT_EQ(t->text().substr(t->text().size() - 3), "\u2026");

    const auto lines = wrapText("CenturyGothic", 12, *text, 150);
    ASSERT_GT(lines.size(), 1000u);
    size_t bytes = 0;
    for (auto& l : lines) {
      EXPECT_LE(textMeasurer().width("CenturyGothic", 12, l), 150.01f);
      bytes += l.size();
    }
    // Only the blanks at the breaks are gone.
    EXPECT_GE(bytes + lines.size(), text->size() - 1);
  }
}

// The longest run that fits is found for every answer, including none and all.
TEST_F(TextFit, TheLongestFittingRunIsFoundForEveryAnswer) {
  const std::string text = "a\xC3\xA9\xE6\x97\xA5" "bcdefgh";  // a é 日 b..h: ten characters, 14 bytes
  std::vector<size_t> ends = {0};
  for (size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
    ends.push_back(i);
  }
  for (size_t answer = 0; answer < ends.size(); ++answer) {
    SCOPED_TRACE(answer);
    int asked = 0;
    EXPECT_EQ(longestFittingRun(text, 0, [&](size_t e) { ++asked; return e <= ends[answer]; }), ends[answer]);
    EXPECT_LE(asked, 8);
  }
  // From the middle of the text too.
  EXPECT_EQ(longestFittingRun(text, 3, [&](size_t e) { return e <= 8; }), 8u);
}
