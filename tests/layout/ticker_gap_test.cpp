// The race ticker's time column: gaps from a tenth of a second to a lapped car's
// minutes stand whole between the widest driver code and the plate's end.
#include "layout_world.h"
#include "race_on_show.h"
#include "screen/screen_services.h"

using namespace kv;

namespace {

class TickerGaps : public layout::LayoutWorld {};

TEST_F(TickerGaps, EveryGapStandsWholeBesideTheWidestCode) {
  layout::showSecondRace();
  if (HasFatalFailure()) return;
  TickerRow& row = objRace.TickerV[1];
  pf::TextObject& code = *row.NameTxt.get();
  pf::TextObject& value = *row.TimeTxt.get();
  code.anchorX = 0;
  code.x = 16;
  const float fullSize = value.size;
  struct Case {
    const char* code;
    const char* gap;
    bool fullSize;
  };
  const Case cases[] = {
      {"MAR", "+0.53", true},    {"MAR", "+10.96", true},   {"MAR", "+99.99", true}, {"WWW", "+10.96", true},
      {"WWW", "+123.45", false}, {"WWW", "+999.99", false}, {"MWM", "OUT", true},    {"WWW", "3 pit", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.gap);
    code.setText(c.code);
    value.setText(c.gap);
    fitTickerValue(row);
    EXPECT_EQ(value.text(), c.gap) << "cut";
    EXPECT_EQ(value.size == fullSize, c.fullSize) << "size " << value.size;
    EXPECT_GE(value.size, 7);
    const pf::Box a = pf::textInkBounds(code), b = pf::textInkBounds(value);
    EXPECT_LE(a.x + a.w, b.x) << "the code runs into the gap";
  }
}

}  // namespace
