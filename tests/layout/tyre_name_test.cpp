// The fitted tyre's name under its icon: every compound's name in every language
// and on every screen shape stands whole, clear of the pit button beside it and of
// the standings ticker on the left.
#include "race_on_show.h"
#include "screen/screen_services.h"
#include "shell/career_records.h"

using namespace kv;

namespace {

class TyreNames : public layout::RaceOnShow {};

TEST_F(TyreNames, StandWholeClearOfThePitButtonAndTheTicker) {
  inEveryShapeAndLanguage([&] {
    const pf::Box pit = objRace.Tyre.PitButton->contentBounds();
    float tickerRight = 0;
    for (const TickerRow& row : objRace.TickerV) tickerRight = std::max(tickerRight, row.BgPoly->contentBounds().x + row.BgPoly->contentBounds().w);
    for (int t = 1; t <= theTyreTypes.size(); ++t) {
      const std::string& name = theTyreTypes[t].Name;
      SCOPED_TRACE(name);
      showTyreName(objRace, name);
      const pf::TextObject& shown = *objRace.Tyre.NameDisplayTxt.get();
      EXPECT_EQ(shown.text(), name) << "cut";
      const pf::Box ink = pf::textInkBounds(shown), plate = objRace.Tyre.NamePlate->contentBounds();
      EXPECT_LE(ink.x + ink.w, pit.x) << "runs into the pit button";
      EXPECT_GE(plate.x, tickerRight) << "its band runs into the ticker";
    }
  });
}

}  // namespace
