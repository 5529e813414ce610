// Drawing the display list, probed pixel by pixel: colours, alpha through groups,
// clipping, transforms and strokes, with both shape painters (the rasteriser of
// offscreen pictures and the triangles a window uses).
#include <cmath>
#include <limits>
#include <memory>

#include "render_fixture.h"

namespace {

using namespace rendertest;
using pf::Color;

// One canvas of 320 x 480 pixels: one pixel per content unit keeps probes readable.
class DrawTest : public DrawingTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    canvas_ = std::make_unique<pf::SoftwareCanvas>(320, 480, true);
    ASSERT_TRUE(canvas_->ok());
    // false: the window painter, drawing triangles through the same SDL renderer.
    if (!GetParam()) triangles_ = std::make_unique<pf::Renderer>(canvas_->renderer().sdl(), false);
  }
  void TearDown() override {
    triangles_.reset();
    canvas_.reset();
    DrawingTest::TearDown();
  }
  void draw() { (triangles_ ? *triangles_ : canvas_->renderer()).drawStage(); }
  Color at(int x, int y) { return canvas_->pixel(x, y); }

  std::unique_ptr<pf::SoftwareCanvas> canvas_;
  std::unique_ptr<pf::Renderer> triangles_;
};

TEST_P(DrawTest, ShapesFillTheirAreaOnly) {
  auto rect = pf::newRect(nullptr, 10, 10, 40, 20);
  rect->setFillColor(255, 0, 0);
  auto rounded = pf::newRoundedRect(nullptr, 60, 10, 40, 40, 12);
  rounded->setFillColor(0, 255, 0);
  auto circle = pf::newCircle(nullptr, 150, 30, 20);
  circle->setFillColor(0, 0, 255);
  // A star is concave: the notch between two points stays empty.
  auto star = pf::newPolygon(nullptr, 230, 30, {0, -20, 6, -6, 20, -6, 9, 4, 13, 20, 0, 10, -13, 20, -9, 4, -20, -6, -6, -6});
  star->setFillColor(255, 255, 255);
  draw();
  EXPECT_TRUE(near(at(30, 20), kRed));
  EXPECT_TRUE(near(at(30, 35), kBlack));
  EXPECT_TRUE(near(at(80, 30), kGreen));
  EXPECT_TRUE(near(at(61, 11), kBlack)) << "the rounded corner is cut away";
  EXPECT_TRUE(near(at(150, 30), kBlue));
  EXPECT_TRUE(near(at(133, 13), kBlack)) << "the circle's bounding-box corner stays empty";
  EXPECT_TRUE(near(at(230, 31), kWhite));
  EXPECT_TRUE(near(at(230, 48), kBlack)) << "between the star's two lower points";
}

TEST_P(DrawTest, AlphaMultipliesThroughGroups) {
  auto outer = pf::newGroup();
  outer->alpha = 0.5f;
  auto inner = pf::newGroup(outer.get());
  inner->alpha = 0.5f;
  auto quarter = pf::newRect(inner.get(), 0, 0, 50, 50);
  quarter->setFillColor(255, 255, 255);
  auto half = pf::newRect(outer.get(), 100, 0, 50, 50);
  half->setFillColor(255, 255, 255, 255);
  auto faded = pf::newRect(nullptr, 200, 0, 50, 50);
  faded->setFillColor(255, 255, 255, 128);  // the colour's own alpha counts too
  auto hiddenGroup = pf::newGroup();
  hiddenGroup->isVisible = false;
  auto hidden = pf::newRect(hiddenGroup.get(), 0, 100, 50, 50);
  hidden->setFillColor(255, 255, 255);
  draw();
  EXPECT_TRUE(near(at(25, 25), {64, 64, 64, 255}, 3));
  EXPECT_TRUE(near(at(125, 25), {128, 128, 128, 255}, 3));
  EXPECT_TRUE(near(at(225, 25), {128, 128, 128, 255}, 3));
  EXPECT_TRUE(near(at(25, 125), kBlack));
}

TEST_P(DrawTest, GroupClipsItsChildrenAndNestedClipsIntersect) {
  // The outer clip covers content x 20..120, y 20..60; the inner one pokes out of it
  // on two sides, so every side of the intersection is probed once.
  struct Case {
    pf::Box inner;  // in the outer group's space (its origin at content 20, 20)
    std::vector<std::pair<pf::Point, Color>> probes;
  } cases[] = {
      {{-10, 10, 80, 100}, {{{50, 45}, kBlue}, {{15, 45}, kBlack}, {{50, 70}, kBlack}, {{50, 25}, kRed}, {{100, 45}, kRed}}},
      {{40, -10, 100, 40}, {{{80, 40}, kBlue}, {{80, 15}, kBlack}, {{125, 25}, kBlack}, {{80, 55}, kRed}, {{40, 25}, kRed}}},
  };
  for (const auto& c : cases) {
    pf::resetStage();
    auto strip = pf::newGroup();
    strip->x = 20;
    strip->y = 20;
    strip->clip = pf::Box{0, 0, 100, 40};
    auto wide = pf::newRect(strip.get(), -50, -50, 300, 300);
    wide->setFillColor(255, 0, 0);
    auto inner = pf::newGroup(strip.get());
    inner->clip = c.inner;
    auto cover = pf::newRect(inner.get(), -50, -50, 300, 300);
    cover->setFillColor(0, 0, 255);
    // A sibling after the clipped group draws unclipped again.
    auto after = pf::newRect(nullptr, 200, 100, 20, 20);
    after->setFillColor(0, 255, 0);
    draw();
    for (const auto& [p, want] : c.probes) {
      SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
      EXPECT_TRUE(near(at(int(p.x), int(p.y)), want));
    }
    EXPECT_TRUE(near(at(10, 10), kBlack));
    EXPECT_TRUE(near(at(210, 110), kGreen));
  }
}

TEST_P(DrawTest, RotationScaleAndAnchorMoveTheShape) {
  // 100 x 10 turned a quarter: it now stands upright around its centre.
  auto bar = pf::newRect(nullptr, 50, 95, 100, 10);
  bar->setFillColor(255, 255, 255);
  bar->rotation = 90;
  // Scaled twice about a top-left anchor: grows right and down only.
  auto box = pf::newRect(nullptr, 200, 50, 20, 20);
  box->anchorX = box->anchorY = 0;
  box->x = 200;
  box->y = 50;
  box->setFillColor(255, 0, 0);
  box->xScale = box->yScale = 2;
  auto group = pf::newGroup();
  group->x = 100;
  group->y = 300;
  group->rotation = 180;
  auto child = pf::newRect(group.get(), 10, -5, 20, 10);  // right of the group's origin before turning
  child->setFillColor(0, 255, 0);
  draw();
  EXPECT_TRUE(near(at(100, 60), kWhite));
  EXPECT_TRUE(near(at(130, 100), kBlack));
  EXPECT_TRUE(near(at(235, 85), kRed));
  EXPECT_TRUE(near(at(195, 55), kBlack));
  EXPECT_TRUE(near(at(80, 300), kGreen)) << "the group's turn carries the child to the left";
  EXPECT_TRUE(near(at(120, 300), kBlack));
}

TEST_P(DrawTest, StrokesOutlineWithoutFilling) {
  auto ring = pf::newCircle(nullptr, 60, 60, 30);
  ring->fill = {0, 0, 0, 0};
  ring->setStrokeColor(0, 255, 0);
  ring->strokeWidth = 4;
  auto frame = pf::newRect(nullptr, 120, 30, 60, 60);
  frame->fill = {0, 0, 0, 0};
  frame->setStrokeColor(255, 0, 0);
  frame->strokeWidth = 4;
  auto line = pf::newLine(nullptr, 200, 60, 300, 60);
  line->setStrokeColor(0, 0, 255);
  line->strokeWidth = 6;
  draw();
  EXPECT_TRUE(near(at(90, 60), kGreen));
  EXPECT_TRUE(near(at(60, 60), kBlack));
  EXPECT_TRUE(near(at(120, 60), kRed));
  EXPECT_TRUE(near(at(150, 60), kBlack));
  EXPECT_TRUE(near(at(250, 60), kBlue));
  EXPECT_TRUE(near(at(250, 66), kBlack));
}

TEST_P(DrawTest, GradientRunsAcrossTheShapesOwnBox) {
  struct Case {
    pf::Gradient::Direction direction;
    pf::Point nearFrom, nearTo;  // probes close to the start and the end edge
  } cases[] = {
      {pf::Gradient::Direction::Down, {60, 12}, {60, 108}},
      {pf::Gradient::Direction::Up, {60, 108}, {60, 12}},
      {pf::Gradient::Direction::Right, {12, 60}, {108, 60}},
      {pf::Gradient::Direction::Left, {108, 60}, {12, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.direction));
    pf::resetStage();
    auto bar = pf::newRect(nullptr, 10, 10, 100, 100);
    bar->setFillGradient(kRed, kBlue, c.direction);
    draw();
    EXPECT_TRUE(near(at(int(c.nearFrom.x), int(c.nearFrom.y)), kRed, 12));
    EXPECT_TRUE(near(at(int(c.nearTo.x), int(c.nearTo.y)), kBlue, 12));
    EXPECT_TRUE(near(at(60, 60), {128, 0, 128, 255}, 8));
  }
  // Turned with its shape: a quarter turn makes "down" run right to left.
  pf::resetStage();
  auto turned = pf::newRect(nullptr, 10, 10, 100, 100);
  turned->setFillGradient(kRed, kBlue);
  turned->rotation = 90;
  draw();
  EXPECT_TRUE(near(at(108, 60), kRed, 12));
  EXPECT_TRUE(near(at(12, 60), kBlue, 12));
  // A fill colour set afterwards replaces the gradient.
  turned->setFillColor(0, 255, 0);
  draw();
  EXPECT_TRUE(near(at(12, 60), kGreen));
}

TEST_P(DrawTest, ShapesPastTheEdgesOrBrokenDrawWhatIsVisibleAndNothingElse) {
  // Half off the left edge: the part inside still fills, winding included.
  auto left = pf::newCircle(nullptr, -10, 240, 50);
  left->setFillColor(255, 0, 0);
  auto right = pf::newRect(nullptr, 300, 100, 100, 40);
  right->setFillColor(0, 255, 0);
  right->rotation = 10;
  auto huge = pf::newPolygon(nullptr, 160, 400, {-1e7f, 0, 1e7f, -10, 1e7f, 10});
  huge->setFillColor(0, 0, 255);
  auto broken = pf::newRect(nullptr, 10, 10, 20, 20);
  broken->x = std::nanf("");
  auto lost = pf::newGroup();
  lost->clip = pf::Box{0, 0, 10, 10};
  lost->xScale = std::numeric_limits<float>::infinity();
  pf::newRect(lost.get(), 0, 0, 10, 10);
  pf::newRect(nullptr, 50, 50, 0, 0);
  pf::newLine(nullptr, 5, 5, 5, 5);
  pf::newPolygon(nullptr, 0, 0, {});
  draw();
  EXPECT_TRUE(near(at(20, 240), kRed));
  EXPECT_TRUE(near(at(60, 240), kBlack));
  EXPECT_TRUE(near(at(315, 125), kGreen));
  EXPECT_TRUE(near(at(160, 400), kBlue));
  EXPECT_TRUE(near(at(20, 20), kBlack));
}

INSTANTIATE_TEST_SUITE_P(BothPainters, DrawTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Rasteriser" : "Triangles"; });

// ---- where content lands on a screen ----------------------------------------------------

TEST(Letterbox, VisibleAreaFollowsTheScreenShape) {
  struct Case {
    int w, h;
    float scale, zeroX, zeroY, width, height;
  } cases[] = {
      {1080, 2160, 3.375f, 0, -80, 320, 640},   // tall phone: spare rows above and below
      {1536, 2048, 2048.0f / 480, -20, 0, 360, 480},  // tablet: spare columns left and right
      {640, 960, 2, 0, 0, 320, 480},
      {320, 480, 1, 0, 0, 320, 480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    pf::Letterbox lb = pf::computeLetterbox(c.w, c.h);
    EXPECT_NEAR(lb.scale, c.scale, 1e-3);
    EXPECT_NEAR(lb.visible.x, c.zeroX, 1e-3);
    EXPECT_NEAR(lb.visible.y, c.zeroY, 1e-3);
    EXPECT_NEAR(lb.visible.w, c.width, 1e-3);
    EXPECT_NEAR(lb.visible.h, c.height, 1e-3);
    // The screen's corners are the visible area's corners; content (0, 0) sits inside.
    pf::Point topLeft = lb.toContent(0, 0), bottomRight = lb.toContent(float(c.w), float(c.h));
    EXPECT_NEAR(topLeft.x, c.zeroX, 1e-3);
    EXPECT_NEAR(topLeft.y, c.zeroY, 1e-3);
    EXPECT_NEAR(bottomRight.x, c.zeroX + c.width, 1e-2);
    EXPECT_NEAR(bottomRight.y, c.zeroY + c.height, 1e-2);
  }
}

TEST_F(DrawingTest, ScreenRendererPublishesTheVisibleAreaAndDrawsIntoTheSpareScreen) {
  pf::SoftwareCanvas tall(320, 640, true);
  EXPECT_FLOAT_EQ(pf::contentArea().visible.y, -80);
  EXPECT_FLOAT_EQ(pf::contentArea().visible.h, 640);
  // Something placed above the content area shows in the spare rows.
  auto top = pf::newRect(nullptr, 0, -80, 320, 40);
  top->setFillColor(255, 0, 0);
  tall.renderer().drawStage();
  EXPECT_TRUE(near(tall.pixel(160, 20), kRed));
  EXPECT_TRUE(near(tall.pixel(160, 70), kBlack));
  // An offscreen picture leaves the screen's metrics alone.
  pf::SoftwareCanvas other(100, 100, false);
  EXPECT_FLOAT_EQ(pf::contentArea().visible.h, 640);
}

}  // namespace
