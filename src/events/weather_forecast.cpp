// The weather forecast: this lap's and the next lap's weather as pictures, and the
// rest of the race in blocks of laps as far ahead as the engineer's level reaches.
#include <algorithm>

#include "events/event_parts.h"
#include "events/event_rules.h"
#include "race/qual_record.h"
#include "race/race_context.h"
#include "race/widget_access.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

// Fills the forecast sheet in two stages: buildWeatherForecast creates the boxes, pictures, empty
// texts and the OK button, and showWeatherForecast later writes current values into those same
// widgets through the event record. The build therefore has to come first, while the show can be
// repeated as the laps pass. The two lap columns and the text of blocks read a lap's weather
// through one lookup, which yields 0 for a lap without a forecast, and that 0 hides the lap's
// picture.
int lapWeather(const RaceSimulatorRecord& owner, int lap) {
  const auto& f = owner.Weather.LapForecast;
  return f.has(lap) ? f.items()[size_t(lap - 1)] : 0;
}

std::string weatherName(const RaceSimulatorRecord& owner, int type) {
  return owner.Weather.Type.has(type) ? owner.Weather.Type[type].DisplayTxt : std::string();
}

void showLapColumn(const RaceSimulatorRecord& owner, int lap, const pf::Ref<pf::SpriteObject>& sprite,
                   const pf::Ref<pf::TextObject>& name) {
  const int type = lapWeather(owner, lap);
  setVisibleOf(sprite, type > 0);
  // The sheet's sequences are named by the type number as text, so type 3 selects "3"; 0 has no
  // picture and must not get here.
  if (type > 0) setSequenceOf(sprite, std::to_string(type));
  setTextOf(name, weatherName(owner, type));
}

std::string forecastText(const RaceSimulatorRecord& owner, int L, int lastLap) {
  const bool wet = owner.Weather.WetRaceDeclared;
  std::string s = getText("Event:31") + "\n";
  if (wet) s += "\n*** " + getText("Event:32") + " ***";
  s += "\n";
  const auto blocks = forecastBlocks(L, lastLap, thePlayer.EngineerLevel, [&](int lap) { return lapWeather(owner, lap); });
  for (const ForecastBlock& b : blocks) {
    if (!b.writes) continue;
    s += getText("Event:33") + " " + std::to_string(b.first) + " - " + std::to_string(b.last) + " ...... " +
         (b.inReach ? weatherName(owner, b.weather) : std::string("??")) + "\n";
  }
  if (!wet) s += "\n\n";
  return s;
}

}  // namespace

void buildWeatherForecast(EventRecord& rec, RaceSimulatorRecord& owner, const SheetInfo& weather, const EventPanel& p) {
  pf::Group* g = rec.Group.get();
  // Laid out upwards from the button bar, below the frame's explanation.
  const float barTop = p.bottom() - kButtonBarHeight;
  // The subtracted heights add up to 206, so the lower box keeps at least 112: with boxTop at
  // barTop - 206, lowTop is barTop - 130 and its height 130 - 18. On a short panel the boxes move
  // up rather than shrink further.
  const float boxTop = std::min(p.top() + kFrameTextsHeight, barTop - 18 - 112 - 6 - 70);
  pf::Ref<pf::RectObject> upper = pf::newRoundedRect(g, p.left() + 8, boxTop, p.w - 16, 70, 6);
  upper->setFillColor(235, 240, 248);
  const float colL = p.cx - p.w / 4, colR = p.cx + p.w / 4;
  rec.ThisLapLabel = eventText(g, getText("Event:01"), colL, boxTop + 3, 10, true);
  rec.NextLapLabel = eventText(g, getText("Event:02"), colR, boxTop + 3, 10, true);
  // The pairs hold pointers to the record's own references, so the loop stores each new sprite in
  // the record and not in a copy.
  for (auto [sprite, x] : {std::pair{&rec.ThisLapSprite, colL}, std::pair{&rec.NextLapSprite, colR}}) {
    *sprite = pf::newSprite(g, weather.sheet, weather.sequences);
    (*sprite)->x = x;
    (*sprite)->y = boxTop + 34;
    (*sprite)->scale(0.75f, 0.75f);
  }
  rec.ThisLapTxt = eventText(g, "", colL, boxTop + 54, 9);
  rec.NextLapTxt = eventText(g, "", colR, boxTop + 54, 9);

  const float lowTop = boxTop + 76;
  pf::Ref<pf::RectObject> lower = pf::newRoundedRect(g, p.left() + 8, lowTop, p.w - 16, barTop - 18 - lowTop, 6);
  lower->setFillColor(235, 240, 248);
  rec.ForecastTextLabel = eventText(g, "", p.cx, lowTop + 3, 10, true);
  rec.ForecastText = eventText(g, "", p.cx, lowTop + 16, 9, false, p.w - 24);

  pf::Ref<pf::TextObject> note = eventText(g, getText("Event:03"), p.cx, barTop - 14, 9, false, p.w - 20);
  if (thePlayer.Language == "jp") note->align = pf::TextAlign::Left;
  // The handler keeps a reference to owner, which must outlive the button.
  rec.ButtonOK = makeEventButton(g, "ForecastOK", p.left(), barTop, p.w, kButtonBarHeight, "OK",
                                [&owner] { hideEvent(owner); });
}

void showWeatherForecast(EventRecord& rec, RaceSimulatorRecord& owner) {
  setFrameTexts(owner, getText("Event:28"), getText("Event:29"));
  // Qualifying draws no weather ahead: its forecast keeps what it was built with.
  if (&owner == static_cast<const RaceSimulatorRecord*>(&objQual)) return;
  const int lastLap = owner.Laps.Num;
  // Has to precede the clamp, whose result is undefined when the upper bound is below the lower
  // one.
  if (lastLap < 1) return;
  // A lap counter still at 0 shows lap 1, and one past the finish shows the last lap.
  const int L = std::clamp(owner.Laps.Curr, 1, lastLap);
  showLapColumn(owner, L, rec.ThisLapSprite, rec.ThisLapTxt);
  if (L == lastLap) {
    setVisibleOf(rec.NextLapSprite, false);
    setTextOf(rec.NextLapTxt, "");
    setTextOf(rec.NextLapLabel, "");
  } else {
    // Written again because an earlier call on a last lap may have emptied it.
    setTextOf(rec.NextLapLabel, getText("Event:02"));
    showLapColumn(owner, L + 1, rec.NextLapSprite, rec.NextLapTxt);
  }
  const CalendarRace& race = currentCalendarRace();
  setTextOf(rec.ForecastTextLabel, getText("Event:30") + " - " + getText("TopMenu:19") + " " +
                                       std::to_string(owner.RaceNum) + " - " + race.Country);
  // After the finish there is no lap ahead, so no block is written.
  setTextOf(rec.ForecastText, forecastText(owner, owner.Laps.Curr > lastLap ? lastLap : L, lastLap));
}

}  // namespace kv
