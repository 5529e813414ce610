// The aggression dial beside the tyre box: turned to either end stop, the knob's
// pointer stays clear of the pit button, on every screen shape.
#include <cmath>

#include "layout_world.h"
#include "race_on_show.h"
#include "screen/aggression_dial.h"
#include "screen/screen_services.h"

using namespace kv;

namespace {

class DialClearance : public layout::RaceOnShow {};

TEST_F(DialClearance, ThePointerStaysOffThePitButtonAtBothEndStops) {
  for (const layout::Shape& shape : layout::kShapes) {
    SCOPED_TRACE(shape.name);
    showRaceIn(shape, "en");
    if (HasFatalFailure()) return;
    DriverAgroBox& dial = objRace.DriverAgroDial;
    pf::DisplayObject& pit = *objRace.Tyre.PitButton.get();
    const pf::Box pitBox = pit.contentBounds();
    const pf::Point pitCentre{pitBox.x + pitBox.w / 2, pitBox.y + pitBox.h / 2};
    // The pointer of the knob's picture (120 square): its tip 4 below the top edge,
    // its base corners 8 either side of the middle, 20 below the top.
    const pf::Point pointer[] = {{0, -56}, {8, -40}, {-8, -40}};
    for (double endStop : {-120.0, 120.0}) {
      dial.Image.get()->rotation = 0;
      ASSERT_TRUE(turnDial(dial, -endStop * 0.999));
      const pf::Affine toContent = dial.Image.get()->localToContent();
      for (const pf::Point& p : pointer) {
        const pf::Point q = toContent.apply(p);
        const float d = std::hypot(q.x - pitCentre.x, q.y - pitCentre.y);
        EXPECT_GT(d, pitBox.w / 2 + 10) << "at " << endStop << " degrees the pointer reaches ("
                                       << q.x << ", " << q.y << ")";
      }
    }
  }
}

}  // namespace
