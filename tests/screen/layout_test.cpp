// Where the race set-up puts the race screen's widgets, on every shape of screen:
// each control is on screen, clear of the standings ticker and the title bar's texts,
// and answers a real tap at its centre rather than some widget lying over it. Also
// the results grid in view on its card, and the turned needle drawn alike each frame.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/display.h"
#include "platform/widgets_scroll.h"
#include "race/consumables.h"
#include "screen_fixture.h"
#include "shell/device_flags.h"

using namespace kv;

namespace {

// A screen shape in content units, as the start-up derives it from the window.
struct ScreenShape {
  const char* name;
  float zeroX, zeroY, width, height, topInset;
  bool tall, veryTall;
};
constexpr ScreenShape kShapes[] = {
    {"regular 2:3", 0, 0, 320, 480, 0, false, false},
    {"wide 3:4", -20, 0, 360, 480, 0, false, false},
    {"tall 9:16", 0, -44, 320, 568, 0, true, false},
    {"very tall with a notch", 0, -106.5f, 320, 693, 44, true, true},
};

bool overlaps(const pf::Box& a, const pf::Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const pf::Box& inner, const pf::Box& outer) {
  const float slack = 0.5f;
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
         inner.y + inner.h <= outer.y + outer.h + slack;
}

// The object a tap at the centre of `target` is delivered to first: the topmost one
// under the finger that has a touch handler.
pf::DisplayObject* tapReceiverAtCentreOf(const pf::DisplayObject& target) {
  const pf::Box b = target.contentBounds();
  for (pf::DisplayObject* o : pf::objectsAt(b.x + b.w / 2, b.y + b.h / 2))
    if (o->onTouch) return o;
  return nullptr;
}

}  // namespace

class RaceLayout : public RaceScreen {
 protected:
  void SetUp() override {
    RaceScreen::SetUp();
    savedDevice_ = device;
  }
  void TearDown() override {
    device = savedDevice_;
    RaceScreen::TearDown();
  }
  void useShape(const ScreenShape& s) {
    virtualZeroX = s.zeroX;
    virtualZeroY = s.zeroY;
    virtualWidth = s.width;
    virtualHeight = s.height;
    virtualTopInset = s.topInset;
    device.isTall = s.tall;
    device.isVeryTall = s.veryTall;
  }
  static pf::Box visibleBox() { return {virtualZeroX, virtualZeroY, virtualWidth, virtualHeight}; }
  // The controls a player taps, with the name each goes by.
  static std::vector<std::pair<std::string, pf::DisplayObject*>> controls() {
    RaceSimulatorRecord& r = objRace;
    std::vector<std::pair<std::string, pf::DisplayObject*>> list = {
        {"pause", r.PauseButton.get()},         {"close", r.CloseButton.get()},
        {"start", r.StartButton.get()},         {"weather box", r.WeatherArea.get()},
        {"tyre", r.Tyre.Sprite.get()},          {"pit", r.Tyre.PitButton.get()},
        {"aggression dial", r.DriverAgroDial.Image.get()}};
    for (int k = 1; k <= r.Fuel.FuelBoost.size(); ++k)
      list.push_back({"fuel boost " + std::to_string(k), r.Fuel.FuelBoost[k].Image.get()});
    return list;
  }

 private:
  DeviceFlags savedDevice_;
};

TEST_F(RaceLayout, ControlsAreOnScreenClearOfTheTickerAndTakeTheirOwnTaps) {
  for (const ScreenShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    useShape(shape);
    showRaceScreen(7, 5, 2);
    ASSERT_EQ(objRace.Fuel.FuelBoost.size(), 2);
    std::vector<pf::Box> plates;
    for (const TickerRow& row : objRace.TickerV) plates.push_back(row.BgPoly->contentBounds());
    for (const auto& [name, control] : controls()) {
      SCOPED_TRACE(name);
      ASSERT_NE(control, nullptr);
      const pf::Box b = control->contentBounds();
      EXPECT_TRUE(inside(b, visibleBox())) << b.x << "," << b.y << " " << b.w << "x" << b.h;
      EXPECT_TRUE(std::none_of(plates.begin(), plates.end(), [&](const pf::Box& p) { return overlaps(p, b); }));
      EXPECT_EQ(tapReceiverAtCentreOf(*control), control);
    }
    // The pause button stands on the red bar's visible part, below any notch.
    const pf::Box bar = objRace.TitleBar->contentBounds();
    const pf::Box pause = objRace.PauseButton->contentBounds();
    const float pauseY = pause.y + pause.h / 2;
    EXPECT_GT(pauseY, virtualZeroY + virtualTopInset + 7.5f);
    EXPECT_LT(pauseY, bar.y + bar.h - 7.5f);
    groupRace.remove();
    objRace.RaceBgGroup.remove();
  }
}

TEST_F(RaceLayout, TheNamesAndTheCircuitsNameDoNotRunIntoEachOther) {
  for (const ScreenShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    useShape(shape);
    // A name as long as the name editor lets through.
    thePlayer.Name = "Maximiliano Ferreira";
    showRaceScreen(7, 5, 2);
    RaceSimulatorRecord& r = objRace;
    ASSERT_EQ(r.DriverTxt->text(), thePlayer.Name);
    const pf::Box texts[] = {r.HeadingCircuitTxt->contentBounds(), r.DriverTxt->contentBounds(),
                             r.TeamTxt->contentBounds(), r.TitleFlagSprite->contentBounds()};
    for (size_t i = 0; i < std::size(texts); ++i)
      for (size_t j = i + 1; j < std::size(texts); ++j) EXPECT_FALSE(overlaps(texts[i], texts[j])) << i << " " << j;
    for (const pf::Box& b : {texts[1], texts[2]}) {
      EXPECT_TRUE(inside(b, visibleBox()));
      EXPECT_FALSE(overlaps(b, r.TickerV[1].BgPoly->contentBounds()));
    }
    groupRace.remove();
    objRace.RaceBgGroup.remove();
  }
}

TEST_F(RaceLayout, FuelBoostsAnswerARealTap) {
  showRaceScreen();
  startAndGoGreen();
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    theSeason.FuelBoost[k].Status = 1;
    playerRaceEntry()->FuelAmount = 60;
    ASSERT_TRUE(pf::tapOn("FuelBoost" + std::to_string(k)));
    EXPECT_EQ(theSeason.FuelBoost[k].Status, 0);
    EXPECT_NEAR(playerRaceEntry()->FuelAmount, 70, 1e-9);
  }
}

TEST_F(RaceLayout, TheResultsGridShowsItsFirstColumnWholeOnALightCard) {
  showRaceScreen();
  startAndGoGreen();
  askQuitRace();
  SimulatorButtonOKListener();
  ASSERT_TRUE(runFramesUntil([] { return objRace.MenuMessageDialog.ResultsShown; }, 400));
  const SimulatorMessageDialog& d = objRace.MenuMessageDialog;
  const pf::Box area = d.RaceResultsRect->contentBounds();
  const pf::Box view{area.x, area.y + 5, area.w, area.h - 50};
  int texts = 0;
  for (const auto& o : d.RaceResultsScrollView->content()->children()) {
    if (o->kind() != pf::DisplayObject::Kind::Text) continue;
    const pf::Box b = o->contentBounds();
    if (b.x >= view.x + 150) continue;  // later columns lie beyond the arrows
    ++texts;
    EXPECT_TRUE(inside(b, view)) << static_cast<pf::TextObject&>(*o).text() << " at " << b.y;
  }
  EXPECT_EQ(texts, 15);  // place, driver and team of five rows
  // Between a place and its driver, behind the rows, the card is light.
  auto canvas = draw();
  const pf::Color c = canvas->pixel(int(view.x + 30), int(view.y + view.h / 2));
  EXPECT_GT(c.r + c.g + c.b, 3 * 200) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST_F(RaceLayout, TheTurnedFuelNeedleLooksTheSameOnEveryFrame) {
  showRaceScreen();
  startAndGoGreen();
  frames(200);  // some fuel burnt: the needle stands turned
  const pf::DisplayObject& needle = *objRace.Fuel.Needle.get();
  ASSERT_GT(std::fabs(needle.rotation), 1.0f);
  pf::SoftwareCanvas canvas(640, 960, true);
  const pf::Box b = needle.contentBounds();
  auto picture = [&] {
    canvas.renderer().drawStage();
    std::vector<pf::Color> px;
    for (int y = int(b.y * 2); y < int((b.y + b.h) * 2); ++y)
      for (int x = int(b.x * 2); x < int((b.x + b.w) * 2); ++x) px.push_back(canvas.pixel(x, y));
    return px;
  };
  // The first frames turn the picture afresh; later ones may draw a kept copy.
  const auto first = picture();
  for (int f = 0; f < 3; ++f) {
    const auto later = picture();
    ASSERT_EQ(later.size(), first.size());
    int worst = 0;
    for (size_t i = 0; i < first.size(); ++i)
      worst = std::max({worst, std::abs(first[i].r - later[i].r), std::abs(first[i].g - later[i].g),
                        std::abs(first[i].b - later[i].b)});
    EXPECT_LE(worst, 4) << "frame " << f + 2;
  }
}
