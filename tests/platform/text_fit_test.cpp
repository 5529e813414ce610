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
