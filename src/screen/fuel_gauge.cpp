// The race fuel gauge with its needle and laps-left text, and the season's fuel
// boosts beside it: each adds 10 litres once while the tank stays below 100.
#include "platform/alert.h"
#include "platform/audio.h"
#include "race/consumables.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

bool buildSimulatorFuelBoxNew(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float, int type) {
  FuelBox& f = rec.Fuel;
  rec.FuelMeterImg = centredImage(&group, "images/FuelMeter.png", x, y, 112, 75);
  f.Needle = centredImage(&group, "images/FuelNeedle.png", x, y + 24, 60, 60);
  f.DisplayTxt = centredText(&group, "Fuel:XXX%", x, y + 37.5f + 8, font.bold, 10, kGaugeText);
  f.FuelBoost.clear();
  if (type != fuelBoxTypeRace) return true;
  const float bx = x - 56 - 8.5f - 2;
  for (int k = 1; k <= theSeason.FuelBoost.size(); ++k) {
    const float by = y + 37.5f - 11.5f - float(k - 1) * (23 + 2);
    auto img = centredImage(&group, "images/fuelRed.png", bx, by, 17, 23);
    img->name = "FuelBoost" + std::to_string(k);
    // No click: a boost that is spent answers with its own sound, one that is not with nothing.
    img->onTouch = [k](const pf::TouchEvent& e) {
      if (e.phase == pf::TouchPhase::Ended) useFuelBoost(k);
      return true;
    };
    f.FuelBoost.push_back(FuelBoostButton{img});
  }
  return true;
}

bool useFuelBoost(int slot) {
  if (!theSeason.FuelBoost.has(slot) || theSeason.FuelBoost[slot].Status != 1) return false;
  RaceStandingEntry* me = playerRaceEntry();
  if (!me) return false;
  if (me->FuelAmount + 10 >= 100) {
    pf::showAlert(getText("MainMenu:05"), getText("Race:20"), {"OK"});
    return false;
  }
  pf::play(sfxHolder.FuelBoost, {.channel = sndChannelUI});
  me->FuelAmount += 10;
  updateFuel(objRace);
  theSeason.FuelBoost[slot].Status = 0;
  if (objRace.Fuel.FuelBoost.has(slot)) setAlphaOf(objRace.Fuel.FuelBoost[slot].Image, 0.3f);
  // Before the first lap and after the last there is no lap to mark.
  if (objRace.Laps.Actions.has(objRace.Laps.Curr)) objRace.Laps.Actions[objRace.Laps.Curr].B = 1;
  return true;
}

}  // namespace kv
