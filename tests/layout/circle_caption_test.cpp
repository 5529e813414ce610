// The captions of the race screen's circular boxes (position, lap) and the weather's
// names under its icon: white text that stands on the red circle, or on a band of
// its own where it is wider than the circle, never on the light background beside
// it; whole, in every language and on every screen shape.
#include <cmath>

#include "race_on_show.h"
#include "screen/screen_services.h"

using namespace kv;

namespace {

class CircleCaptions : public layout::RaceOnShow {
 protected:
  // The caption's glyphs stand within the circle of the box, or within a band shown
  // under them.
  static void expectOnRed(const pf::TextObject& text, const pf::DisplayObject& area) {
    const pf::Box ink = pf::textInkBounds(text);
    const pf::Box box = area.contentBounds();
    const float cx = box.x + box.w / 2, cy = box.y + box.h / 2, r = box.h / 2;
    bool inCircle = true;
    for (float x : {ink.x, ink.x + ink.w})
      for (float y : {ink.y, ink.y + ink.h}) inCircle &= std::hypot(x - cx, y - cy) <= r - 1;
    if (inCircle) return;
    const pf::DisplayObject* band = nullptr;
    for (const pf::ObjectPtr& o : text.parent()->children())
      if (o->isVisible && o->kind() == pf::DisplayObject::Kind::Rect && o->contentBounds().contains(ink.x + 1, ink.y + ink.h / 2) &&
          o->contentBounds().contains(ink.x + ink.w - 1, ink.y + ink.h / 2) && o.get() != &area)
        band = o.get();
    EXPECT_NE(band, nullptr) << "\"" << text.text() << "\" leaves its circle with no band under it";
  }
  static const pf::TextObject* textReading(const std::string& s) {
    const pf::TextObject* found = nullptr;
    pf::forEachObject(pf::stage(), [&](pf::DisplayObject& o) {
      if (o.kind() == pf::DisplayObject::Kind::Text && static_cast<pf::TextObject&>(o).text() == s)
        found = static_cast<pf::TextObject*>(&o);
    });
    return found;
  }
};

TEST_F(CircleCaptions, StandOnTheirCircleOrABandInEveryLanguage) {
  inEveryShapeAndLanguage([&] {
    for (const auto& [key, area] : {std::pair{"Race:03", objRace.PositionArea.get()}, {"Race:01", objRace.LapArea.get()}}) {
      const pf::TextObject* caption = textReading(getText(key));
      ASSERT_NE(caption, nullptr) << key << " is not shown whole";
      expectOnRed(*caption, *area);
    }
    WeatherBox& weather = objRace.Weather;
    for (int w = 1; w <= weather.Type.size(); ++w) {
      showWeatherName(weather, weather.Type[w].DisplayTxt);
      EXPECT_EQ(weather.DisplayTxt->text(), weather.Type[w].DisplayTxt) << "cut";
      expectOnRed(*weather.DisplayTxt.get(), *objRace.WeatherArea.get());
    }
  });
}

}  // namespace
