// On a screen with a notch and a home bar (9:19.5 with its insets), no text of the
// race screen or its results stands under the top inset or the bottom one, where the
// device's own status bar and home indicator lie over the picture.
#include "events/event_services.h"
#include "race/headless_race.h"
#include "screen/screen_services.h"
#include "race_on_show.h"

using namespace kv;

namespace {

class SafeArea : public layout::RaceOnShow {
 protected:
  static void expectTextsOutOfTheInsets(const std::string& where) {
    SCOPED_TRACE(where);
    const float top = virtualZeroY + virtualTopInset, bottom = virtualZeroY + virtualHeight - virtualBottomInset;
    pf::forEachObject(pf::stage(), [&](pf::DisplayObject& o) {
      if (o.kind() != pf::DisplayObject::Kind::Text || !o.isVisible || o.effectiveAlpha() <= 0.01f) return;
      for (const pf::Group* g = o.parent(); g; g = g->parent())
        if (!g->isVisible) return;
      auto& t = static_cast<pf::TextObject&>(o);
      if (t.text().find_first_not_of(" \n") == std::string::npos) return;
      const pf::Box ink = pf::textInkBounds(t);
      EXPECT_GE(ink.y, top) << "\"" << t.text() << "\" under the top inset";
      EXPECT_LE(ink.y + ink.h, bottom) << "\"" << t.text() << "\" under the bottom inset";
    });
  }
};

TEST_F(SafeArea, RaceScreenTextsKeepOutOfTheInsets) {
  for (const layout::Shape& shape : layout::kShapes) {
    if (shape.topInset == 0 && shape.bottomInset == 0) continue;
    for (const std::string& language : ovDictionary.languageCodes()) {
      SCOPED_TRACE(language + " / " + shape.name);
      showRaceIn(shape, language);
      if (HasFatalFailure()) return;
      for (int i = 0; i < 101; ++i) runFrame();
      ASSERT_TRUE(startRace());
      hideEvent(objRace);
      for (int i = 0; i < 200; ++i) runFrame();
      expectTextsOutOfTheInsets("the race");
      askQuitRace();
      SimulatorButtonOKListener();
      ASSERT_TRUE(runFramesUntil([] { return objRace.MenuMessageDialog.ResultsShown; }, 600));
      for (int i = 0; i < 40; ++i) runFrame();
      expectTextsOutOfTheInsets("the results");
    }
  }
}

}  // namespace
