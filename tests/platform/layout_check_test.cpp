// The layout check on small scenes: what it calls a fault and what it lets pass.
#include <algorithm>
#include <functional>

#include "platform/layout_check.h"
#include "platform/renderer.h"
#include "render_fixture.h"

using namespace pf;

namespace {

class LayoutCheck : public rendertest::DrawingTest {
 protected:
  // A white 200 x 40 panel at (50, 100) with one black text on it.
  Ref<TextObject> panelWithText(const std::string& text, float left) {
    auto panel = newRect(nullptr, 50, 100, 200, 40);
    panel->setFillColor(255, 255, 255);
    auto t = newText(nullptr, text, left, 110, "", 14);
    t->setFillColor(0, 0, 0);
    return t;
  }
  static std::vector<std::string> kinds(const std::vector<LayoutIssue>& issues) {
    std::vector<std::string> k;
    for (const auto& i : issues) k.push_back(i.kind);
    return k;
  }
  static std::vector<LayoutIssue> check(const TextBackdrop* backdrop = nullptr) {
    LayoutCheckOptions o;
    o.backdrop = backdrop;
    return checkLayout(stage(), o);
  }
};

bool has(const std::vector<std::string>& kinds, const std::string& k) {
  return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

}  // namespace

TEST_F(LayoutCheck, ATextThatFitsItsPanelPassesAndOnePixelPastItFails) {
  auto t = panelWithText("Next Race", 60);
  EXPECT_TRUE(check().empty());
  const Box ink = textInkBounds(*t);
  // Its right edge two units past the panel's (one is still a touch).
  t->translate(250 - (ink.x + ink.w) + 2, 0);
  const auto issues = check();
  ASSERT_EQ(kinds(issues), std::vector<std::string>{"panel"});
  EXPECT_NE(issues[0].object.find("\"Next Race\""), std::string::npos);
  EXPECT_NE(issues[0].detail.find("rectangle"), std::string::npos);
}

TEST_F(LayoutCheck, ContrastBelowFourAndAHalfToOneFails) {
  EXPECT_NEAR(contrastRatio({0, 0, 0, 255}, {255, 255, 255, 255}), 21.0f, 0.01f);
  EXPECT_NEAR(contrastRatio({120, 120, 120, 255}, {255, 255, 255, 255}), 4.4f, 0.05f);
  EXPECT_NEAR(contrastRatio({117, 117, 117, 255}, {255, 255, 255, 255}), 4.6f, 0.05f);
  struct Case {
    uint8_t grey;
    bool fails;
  };
  for (const Case c : {Case{120, true}, Case{117, false}, Case{0, false}, Case{255, true}}) {
    SCOPED_TRACE(int(c.grey));
    resetStage();
    auto t = panelWithText("Engineer", 60);
    t->setFillColor(c.grey, c.grey, c.grey);
    const TextBackdrop backdrop = drawTextBackdrop({0, 0, 320, 480});
    EXPECT_EQ(has(kinds(check(&backdrop)), "contrast"), c.fails);
    EXPECT_TRUE(t->isVisible);  // shown again after the backdrop
  }
}

// Drawn again on its canvas (the matrix keeps one a screen shape), a backdrop is the
// new stage's alone: a panel gone leaves nothing behind its text.
TEST_F(LayoutCheck, ABackdropDrawnAgainOnItsCanvasShowsTheNewStageOnly) {
  TextBackdrop backdrop;
  panelWithText("Engineer", 60);
  redrawTextBackdrop(backdrop, {0, 0, 320, 480});
  EXPECT_EQ(backdrop.at(100, 120).r, 255);
  EXPECT_TRUE(check(&backdrop).empty());

  resetStage();
  newText(nullptr, "Engineer", 60, 110, "", 14)->setFillColor(0, 0, 0);
  redrawTextBackdrop(backdrop, {0, 0, 320, 480});
  EXPECT_EQ(backdrop.at(100, 120).r, 0);
  EXPECT_TRUE(has(kinds(check(&backdrop)), "contrast"));

  // Another screen shape: a canvas of its size.
  redrawTextBackdrop(backdrop, {0, -44, 320, 568});
  ASSERT_TRUE(backdrop.canvas && backdrop.canvas->ok());
  EXPECT_EQ(backdrop.canvas->surface()->h, 568);
}

TEST_F(LayoutCheck, TextsIntoEachOtherIntoControlsOrPartlyCoveredFail) {
  auto a = newText(nullptr, "Intermediate", 20, 20, "", 14);
  auto b = newText(nullptr, "Pit", 20, 20, "", 14);
  EXPECT_TRUE(has(kinds(check()), "overlap"));
  b->removeSelf();
  // A shadow: the same text a unit off is on purpose.
  auto shadow = newText(nullptr, "Intermediate", 21, 21, "", 14);
  EXPECT_TRUE(check().empty());
  shadow->removeSelf();

  // A button beside the text, and then under its end.
  auto button = newRect(nullptr, 200, 15, 60, 30);
  button->onTouch = [](const TouchEvent&) { return true; };
  EXPECT_TRUE(check().empty());
  a->translate(200 - (textInkBounds(*a).x + textInkBounds(*a).w) + 10, 0);
  EXPECT_TRUE(has(kinds(check()), "control"));

  // A picture drawn over part of the text covers it; over all of it, hides it.
  resetStage();
  auto t = newText(nullptr, "Next Race", 20, 200, "", 14);
  auto car = newRect(nullptr, 60, 190, 80, 40);
  car->setFillColor(200, 0, 0);
  EXPECT_EQ(kinds(check()), std::vector<std::string>{"covered"});
  car->translate(-50, 0);
  car->width = 200;
  EXPECT_TRUE(check().empty());
}

TEST_F(LayoutCheck, LinesCutByTheirBoxAndTextsLeavingTheScreenFail) {
  auto t = newText(nullptr, "Dodatkowe paliwo i jeszcze wiecej slow", 10, 10, "", 14, 80, 20);
  EXPECT_TRUE(has(kinds(check()), "cut"));
  t->removeSelf();
  auto edge = newText(nullptr, "Pieniadze", 300, 300, "", 14);
  EXPECT_EQ(kinds(check()), std::vector<std::string>{"screen"});
  // Parked wholly off screen is out of sight, not cut.
  edge->translate(200, 0);
  EXPECT_TRUE(check().empty());
}

TEST_F(LayoutCheck, ADimLayerOverTheScreenLeavesWhatLiesBelowOut) {
  newText(nullptr, "Behind", 20, 20, "", 14);
  auto dim = newRect(nullptr, 0, 0, 320, 480);
  dim->setFillColor(0, 0, 0, 150);
  newText(nullptr, "In front", 20, 20, "", 14);
  EXPECT_TRUE(check().empty());
}

TEST_F(LayoutCheck, RowsScrolledOutOfAClippedViewCoverAndCatchNothing) {
  // A text below a clipped view, and a row of the view scrolled down over it.
  auto panel = newRect(nullptr, 50, 200, 200, 40);
  panel->setFillColor(255, 255, 255);
  auto below = newText(nullptr, "Save", 60, 210, "", 14);
  below->setFillColor(0, 0, 0);
  auto view = newGroup();
  view->clip = Box{0, 0, 200, 100};
  view->x = 50;
  view->y = 80;
  auto row = newRect(view.get(), 0, 110, 20, 60);  // wholly beyond the clip, over part of "Save"
  row->setFillColor(200, 200, 240);
  row->onTouch = [](const TouchEvent&) { return true; };
  auto label = newText(view.get(), "Scrolled row", 5, 90, "", 14);  // straddles the clip's bottom edge
  label->setFillColor(0, 0, 0);
  label->onTouch = [](const TouchEvent&) { return true; };
  EXPECT_TRUE(check().empty());
  // Inside the clip the same row is a fault again.
  view->clip = Box{0, 0, 200, 200};
  EXPECT_TRUE(has(kinds(check()), "covered"));
}

TEST_F(LayoutCheck, PicturesLaidOverTextsAndControlsTheyAreNotPartOf) {
  const std::string res = useResourceFolder();
  writeGrid(res + "/images/solid.png", 10, 10, 1, {rendertest::kRed});
  // Its opaque body is the middle third; the rest of its box is see-through.
  const Color clear{0, 0, 0, 0};
  writeGrid(res + "/images/margins.png", 10, 10, 3, {clear, clear, clear, clear, rendertest::kRed, clear, clear, clear, clear});
  auto tappable = [](DisplayObject& o) { o.onTap = [](const TapEvent&) { return true; }; };
  const float indent = textMeasurer().width("", 14, "        ");
  auto button = [&] {  // a button away from the panel
    auto b = newRect(nullptr, 200, 300, 60, 30);
    tappable(*b);
  };
  struct Case {
    const char* what;
    std::function<void()> build;
    std::vector<std::string> kinds;
  };
  const Case cases[] = {
      {"a picture on a text's panel over the whole text hides it",
       [&] {
         panelWithText("Next Race", 60);
         newImage(nullptr, "images/solid.png", 55, 105, 100, 30);
       },
       {"hidden"}},
      {"a picture over part of a text covers it",
       [&] {
         panelWithText("Next Race", 60);
         newImage(nullptr, "images/solid.png", 90, 100, 20, 40);
       },
       {"covered"}},
      {"a small picture over a text on the bare screen hides it",
       [&] {
         newText(nullptr, "Next Race", 20, 400, "", 14);
         newImage(nullptr, "images/solid.png", 10, 380, 96, 100);
       },
       {"hidden"}},
      {"a panel laid over a text with its panel hides them on purpose",
       [&] {
         panelWithText("Next Race", 60);
         newImage(nullptr, "images/solid.png", 40, 90, 220, 60);
       },
       {}},
      {"an icon over the blanks a text is indented with",
       [&] {
         panelWithText("        Next Race", 60);
         newImage(nullptr, "images/solid.png", 60, 100, indent - 2, 40);
       },
       {}},
      {"an icon past the blanks, over the first letter",
       [&] {
         panelWithText("        Next Race", 60);
         newImage(nullptr, "images/solid.png", 60, 100, indent + 6, 40);
       },
       {"covered"}},
      {"a picture behind a text",
       [&] {
         newImage(nullptr, "images/solid.png", 55, 105, 100, 30);
         newText(nullptr, "Next Race", 60, 110, "", 14);
       },
       {}},
      {"a text on its own button's picture",
       [&] {
         auto b = newImage(nullptr, "images/solid.png", 55, 105, 100, 30);
         tappable(*b);
         newText(nullptr, "Next Race", 60, 110, "", 14);
       },
       {}},
      {"an icon drawn on its own button",
       [&] {
         button();
         newImage(nullptr, "images/solid.png", 230, 303, 24, 24);
       },
       {}},
      {"a picture poking over a button from outside",
       [&] {
         button();
         newImage(nullptr, "images/solid.png", 180, 290, 30, 20);
       },
       {"control"}},
      {"a picture on a button that sticks out of it",
       [&] {
         button();
         newImage(nullptr, "images/solid.png", 230, 295, 40, 30);
       },
       {"control"}},
      {"only see-through margins over a button",
       [&] {
         button();
         newImage(nullptr, "images/margins.png", 250, 280, 30, 30);
       },
       {}},
      {"the same picture's body over a button",
       [&] {
         button();
         newImage(nullptr, "images/margins.png", 245, 292, 30, 30);
       },
       {"control"}},
      {"a picture drawn before a button, under it",
       [&] {
         newImage(nullptr, "images/solid.png", 180, 290, 30, 20);
         button();
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetStage();
    c.build();
    const auto issues = check();
    std::string all;
    for (const auto& i : issues) all += i.describe() + "; ";
    EXPECT_EQ(kinds(issues), c.kinds) << all;
  }
}
