// The tyre box: the fitted compound's icon and name, the wear meter with the tread
// left, and the pit button; the icon and the button open the tyre choice.
#include "events/event_services.h"
#include "platform/text_fit.h"
#include "race/qual_record.h"
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {
// The name keeps clear of the pit button beside the tyre.
constexpr float kTyreNameWidth = 64, kTyreNameSize = 10;
}  // namespace

void showTyreName(RaceSimulatorRecord& rec, const std::string& name) {
  auto* t = rec.Tyre.NameDisplayTxt.get();
  if (!t) return;
  t->size = kTyreNameSize;
  pf::fitText(*t, name, kTyreNameWidth, 7);
  if (auto* plate = rec.Tyre.NamePlate.get()) plate->width = t->measuredWidth() + 8;
}

bool buildSimulatorTyreBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, const SheetInfo& tyres,
                           const SheetInfo&) {
  TyreBox& t = rec.Tyre;
  t.Group = pf::newGroup(&group);
  pf::Group* g = t.Group.get();
  // The square the dial mask cuts; it stays invisible and only gives the box its extent.
  t.Background = centredRect(g, x, y, 115, 115);
  t.Background->alpha = 0;
  t.Sprite = sheetSprite(g, tyres, x - 10, y - 10);
  t.Sprite->xScale = t.Sprite->yScale = 1.3f;
  t.Sprite->name = "TyreIcon";
  // Right of the icon the wear meter, its fill growing from the bottom; the pit button under it.
  const float meterX = x + 42, meterY = y - 10;
  t.MeterBg = centredRect(g, meterX, meterY, 25, 44);
  t.MeterBg->setFillColor(150, 150, 150);
  t.MeterUsage = centredRect(g, meterX, meterY, 25, 44);
  t.MeterUsage->setFillColor(255, 140, 0);
  auto pit = centredImage(g, "images/PitButton.png", meterX, meterY + 22 + 19, 38, 38);
  pit->xScale = pit->yScale = 0.9f;
  t.PitButton = pit;
  t.PitButton->name = "PitButton";
  // The name stands on a dark band of its own: a long one reaches past the dark tyre
  // onto the light background.
  t.NamePlate = pf::newRoundedRect(g, x - 10 - 20, y + 24 - 7, 40, 14, 4);
  t.NamePlate->setFillColor(25, 30, 45, 190);
  t.NameDisplayTxt = centredText(g, "TyreName", x - 10, y + 24, font.bold, kTyreNameSize, {255, 255, 255, 255});
  t.StatusDisplayTxt = centredText(g, "100%", meterX, meterY, font.bold, 9);
  // Sized once for the widest reading, so every later one stands inside the meter.
  pf::fitText(*t.StatusDisplayTxt, "100%", 23, 7);
  centredText(g, getText("Race:08"), x - 10, y + 37, font.normal, 10, kGaugeText);
  for (pf::DisplayObject* target : {static_cast<pf::DisplayObject*>(t.Sprite.get()), t.PitButton.get()}) {
    target->onTouch = [&rec](const pf::TouchEvent& e) {
      if (e.phase != pf::TouchPhase::Ended) return true;
      // In qualifying a set is chosen only while the run is being set up.
      if (myGameStatus == gameStatusQual && objQual.Status != qualStatusSetup) return true;
      playClick();
      showEvent(eventTypeTyre, rec);
      return true;
    };
  }
  return true;
}


}  // namespace kv
