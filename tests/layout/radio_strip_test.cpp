// The radio strip at the foot of the race screen: the longest messages a race
// composes, with the longest names, in every language and on every screen shape,
// stand whole on the strip and on the screen, at a size still easy to read.
#include "events/event_services.h"
#include "race/headless_race.h"
#include "race_on_show.h"
#include "radio_messages.h"
#include "screen/screen_services.h"

using namespace kv;

namespace {

class RadioStrip : public layout::RaceOnShow {};

TEST_F(RadioStrip, TheLongestMessagesStandWholeOnTheStripAndTheScreen) {
  inEveryShapeAndLanguage([&] {
    for (int i = 0; i < 101; ++i) runFrame();
    ASSERT_TRUE(startRace());
    hideEvent(objRace);
    pf::TextObject& text = *objRace.Turn.DisplayTxt.get();
    const float bottom = virtualZeroY + virtualHeight - virtualBottomInset;
    for (const std::string& message : layout::longestRadioMessages()) {
      SCOPED_TRACE(message);
      showRadioText(objRace.Turn, message);
      text.x = objRace.Turn.HomeX;
      EXPECT_EQ(text.text(), message);
      EXPECT_GE(text.size, 10);
      const float lineH = pf::textMeasurer().lineHeight(text.font, text.size);
      EXPECT_LE(float(text.lines().size()) * lineH, text.boxHeight) << "lines cut by the box";
      const pf::Box ink = pf::textInkBounds(text);
      EXPECT_LE(ink.y + ink.h, bottom) << "runs off the bottom of the screen";
      pf::LayoutCheckOptions options;
      options.screen = {virtualZeroX, virtualZeroY, virtualWidth, virtualHeight};
      for (const pf::LayoutIssue& issue : pf::checkLayout(pf::stage(), options))
        EXPECT_EQ(issue.object.find("RadioText"), std::string::npos) << issue.describe();
    }
  });
}

// A short message after a long one is shown at the strip's own size again.
TEST_F(RadioStrip, AShortMessageAfterALongOneIsFullSizeAgain) {
  useLanguage("pl");
  layout::showSecondRace();
  if (HasFatalFailure()) return;
  pf::TextObject& text = *objRace.Turn.DisplayTxt.get();
  const float full = text.size;
  showRadioText(objRace.Turn, layout::longestRadioMessages().front());
  EXPECT_LT(text.size, full);
  showRadioText(objRace.Turn, "Box!");
  EXPECT_EQ(text.size, full);
  EXPECT_EQ(text.text(), "Box!");
}

}  // namespace
