/*
 * Fills the stage with one fixed page of drawing samples and one button that counts taps.
 * buildTestScene() lays down a background and an outline, then hands one shared group to the build
 * functions, which place their samples in rows from top to bottom. Movement comes from
 * everyFrame() timers, so the spinner and the ticker advance only while updateTimers() is being
 * called. The tap count lives outside the scene objects, where the button's handler raises it and
 * testSceneTapCount() reads it.
 */
#include "platform/test_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/timers.h"

namespace pf {
namespace {

int tapCount = 0;
const char* kFont = "CenturyGothic";
const char* kBold = "CenturyGothic-Bold";

// Runs fn every frame for as long as the run lasts.
void everyFrame(std::function<void()> fn) { performWithDelay(kFrameMs, std::move(fn), 0); }

// Takes the left and top edges. Callers that want centred text set x, the text's middle,
// afterwards, which overrides the left passed here.
Ref<TextObject> label(Group* g, const std::string& text, float left, float top, float size = 12,
                      const char* font = kFont) {
  auto t = newText(g, text, left, top, font, size);
  t->setFillColor(255, 255, 255);
  return t;
}

void buildShapes(Group* g) {
  auto red = newRect(g, 10, 40, 50, 40);
  red->setFillColor(220, 30, 30);
  red->name = "RedBox";

  auto rounded = newRoundedRect(g, 70, 40, 50, 40, 10);
  rounded->setFillColor(40, 170, 60);
  rounded->setStrokeColor(255, 255, 255);
  rounded->strokeWidth = 2;

  auto circle = newCircle(g, 155, 60, 20);
  circle->setFillColor(40, 90, 220);
  circle->setStrokeColor(255, 255, 255);
  circle->strokeWidth = 2;

  // A five-pointed star is concave, which takes another fill path than the rest.
  std::vector<float> star;
  // Ten corners, 36 degrees apart, alternate between the outer radius 22 and the inner radius 9.
  // Taking off a quarter turn puts the first one straight up: i = 0 gives (0, -22), and i = 1
  // gives about (5.3, -7.3).
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 ? 9.0f : 22.0f;
    float t = static_cast<float>(i) * 3.14159265f / 5 - 3.14159265f / 2;
    star.push_back(r * std::cos(t));
    star.push_back(r * std::sin(t));
  }
  auto poly = newPolygon(g, 210, 62, star);
  poly->setFillColor(250, 210, 40);

  auto spinner = newRect(g, 245, 45, 40, 30);
  spinner->setFillColor(250, 140, 20);
  spinner->setStrokeColor(0, 0, 0);
  spinner->strokeWidth = 1.5f;
  spinner->rotation = 30;
  Ref<RectObject> spin = spinner;
  // A fixed step for each call, not for the time passed, so a slow frame rate slows the spin.
  everyFrame([spin] { spin->rotation += 3; });

  auto line = newLine(g, 10, 100, 120, 100);
  line->strokeWidth = 3;
  auto zigzag = newLine(g, 130, 105, 160, 92);
  // Added points are offsets from the line's first end at (130, 105): x = 190 goes in as 60, and
  // -13 stands for y = 92.
  for (float x : {190.0f, 220.0f, 250.0f, 280.0f}) zigzag->append(x - 130, (zigzag->points.size() % 2) ? 0 : -13);
  zigzag->setStrokeColor(120, 220, 255);
  zigzag->strokeWidth = 2;
}

void buildAlphaAndPictures(Group* g) {
  // Alpha multiplies through groups: the inner square shows at a quarter.
  auto half = newGroup(g);
  half->alpha = 0.5f;
  auto outer = newRect(half.get(), 10, 115, 90, 35);
  outer->setFillColor(255, 255, 255);
  // Must be a child of the first group to get 0.5 * 0.5 = 0.25; placed directly in g it would show
  // at 0.5.
  auto quarter = newGroup(half.get());
  quarter->alpha = 0.5f;
  auto inner = newRect(quarter.get(), 30, 120, 50, 25);
  inner->setFillColor(255, 255, 255);

  newImage(g, "images/PitButton.png", 110, 112, 38, 38);
  auto turned = newImage(g, "images/PitButton.png", 155, 112, 38, 38);
  turned->rotation = 45;
  turned->xScale = 0.8f;
  auto tinted = newImage(g, "images/PitButton.png", 200, 112, 38, 38);
  tinted->setTint(120, 255, 120);
  tinted->alpha = 0.7f;

  auto weather = newImageSheet("images/WeatherSS.png", 52, 52, 9, 3);
  auto sprite = newSprite(g, weather, {SpriteSequence{"all", 1, 9, {}, 1800, 0}});
  sprite->x = 275;
  // The middle of the picture row: 112 + 38 / 2 = 131.
  sprite->y = 131;
  sprite->xScale = sprite->yScale = 0.8f;
  sprite->play();
}

void buildTexts(Group* g) {
  label(g, "English: the race starts now", 10, 160, 14);
  label(g, "Polski: Zażółć gęślą jaźń", 10, 180, 14);
  label(g, "Türkçe: Çığ düştü, ağaç şişti; İstanbul", 10, 200, 14);
  label(g, "日本語: レースを始めましょう", 10, 220, 14);
  // A gauge-like bar filled with a gradient, beside the texts.
  auto gauge = newRoundedRect(g, 292, 160, 18, 75, 4);
  gauge->setFillGradient({40, 200, 60, 255}, {220, 40, 30, 255});
  auto bold = label(g, "Bold face, centred", 0, 242, 14, kBold);
  // The middle of the 320 wide layout.
  bold->x = 160;
  bold->setFillColor(255, 220, 80);

  const std::string wrapped =
      "A long text wraps at word breaks inside its box; a word too long for it, "
      "Donaudampfschifffahrtsgesellschaft, is cut.";
  auto left = newText(g, wrapped, 10, 265, kFont, 11, 145, 0, TextAlign::Left);
  left->setFillColor(230, 230, 230);
  // Made after the text because its height comes from the wrapped result. A change of font or
  // wording then moves the outline with it.
  auto frameL = newRect(g, 10, 265, 145, left->contentHeight());
  // Zero alpha leaves only the outline, so the text underneath stays readable.
  frameL->fill = {0, 0, 0, 0};
  frameL->setStrokeColor(90, 90, 90);
  frameL->strokeWidth = 1;
  auto right = newText(g, "Right aligned text: 次のレースは雨の予報です。", 165, 265, kFont, 11, 145, 0,
                       TextAlign::Right);
  right->setFillColor(230, 230, 230);
}

void buildClipped(Group* g) {
  // A ticker strip: a group clipped to its box, its text sliding through.
  auto strip = newGroup(g);
  strip->x = 10;
  strip->y = 350;
  strip->clip = Box{0, 0, 300, 40};
  auto bg = newRect(strip.get(), 0, 0, 300, 40);
  bg->setFillColor(60, 60, 90);
  // Reaches past the clip box on purpose: centre (290, 20) and radius 30 span x 260 to 320 and y
  // -10 to 50, so the right, top and bottom are cut.
  auto ball = newCircle(strip.get(), 290, 20, 30);
  ball->setFillColor(200, 60, 160);
  ball->name = "ClippedBall";
  // Starts with its left edge at 300, just outside the strip's right end.
  auto ticker = label(strip.get(), "Clipped ticker text slides through the strip, cut at both ends", 300, 12, 13);
  Ref<TextObject> tick = ticker;
  everyFrame([tick] {
    tick->x -= 2;
    // x is the text's middle, so this waits until the right edge has passed 0, then puts the left
    // edge back at 300. A text 400 wide runs from x = 500 to -200, about 350 frames.
    if (tick->x < -tick->contentWidth() / 2) tick->x = 300 + tick->contentWidth() / 2;
  });
}

void buildButton(Group* g) {
  auto button = newRoundedRect(g, 110, 410, 100, 40, 8);
  button->setFillColor(30, 120, 200);
  button->name = "TestButton";
  auto caption = label(g, "Tap me", 0, 0, 14, kBold);
  // The centre of the button: 110 + 100 / 2 across and, below, 410 + 40 / 2 down.
  caption->x = 160;
  caption->y = 430;
  auto count = label(g, "Taps: 0", 0, 455, 12);
  count->x = 160;
  count->name = "TapCount";
  Ref<TextObject> countRef = count;
  button->onTouch = [countRef](const TouchEvent& e) {
    // Only the end of a touch counts, so press, move and release add one tap. The handler returns
    // true for every phase.
    if (e.phase == TouchPhase::Ended) {
      ++tapCount;
      countRef->setText("Taps: " + std::to_string(tapCount));
    }
    return true;
  };
}

}  // namespace

void buildTestScene() {
  // Keeps the count in step with the new "Taps: 0" label when the scene is built again.
  tapCount = 0;
  const Box& v = contentArea().visible;
  // Covers the visible area rather than the 320 by 480 layout, which the outline below marks. It
  // comes first so that the later objects are drawn over it.
  auto bg = newRect(nullptr, v.x, v.y, v.w, v.h);
  bg->setFillColor(30, 30, 34);
  bg->name = "Background";
  auto frame = newRect(nullptr, 0, 0, 320, 480);
  frame->fill = {0, 0, 0, 0};
  frame->setStrokeColor(70, 70, 80);
  frame->strokeWidth = 1;
  label(nullptr, "Engine test scene", 10, 10, 16, kBold);
  auto g = newGroup();
  buildShapes(g.get());
  buildAlphaAndPictures(g.get());
  buildTexts(g.get());
  buildClipped(g.get());
  buildButton(g.get());
}

int testSceneTapCount() { return tapCount; }

}  // namespace pf
