#include "race/race_setup.h"

#include "events/event_services.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/random.h"
#include "race/consumables.h"
#include "race/flags.h"
#include "race/qualifying.h"
#include "race/race_context.h"
#include "race/race_text.h"
#include "race/radio.h"
#include "race/standings.h"
#include "race/ticker_dial.h"
#include "race/widget_access.h"
#include "screen/screen_services.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

// Room kept in the per-race lists and texts so that laps never have to grow them.
constexpr size_t kTyreHistoryRoom = 16;
constexpr size_t kRadioTextRoom = 512;

// Builds the hidden race screen and a fresh record; returns the screen group.
pf::Ref<pf::Group> buildRaceSimulator(int teamID, int driveChallenge, int chicaneNum, int raceNum) {
  RaceSimulatorRecord& rec = objRace;
  rec.RaceNum = raceNum;
  const float x0 = virtualZeroX, y0 = virtualZeroY, w = virtualWidth;
  const float tall = device.isVeryTall ? 60.0f : device.isTall ? 30.0f : 0.0f;

  buildSimulatorBg(rec);
  pf::Ref<pf::Group> screen = pf::newGroup();
  pf::Group& g = *screen.get();
  rec.DriveChallenge = driveChallenge;
  rec.ChicaneNum = chicaneNum;
  auto bar = buildSimulatorHeading(rec, g, x0);
  const float barH = bar ? bar->contentHeight() : 30.0f;
  buildSimulatorPause(rec, g, x0 + w - 70, y0 + 2);
  buildSimulatorClose(rec, g, barH);
  rec.DriverTxt = pf::newText(&g, "Driver", x0 + 120, y0 + barH + 6, font.bold, 12);
  rec.TeamTxt = pf::newText(&g, "Team", x0 + 120, y0 + barH + 22, font.normal, 10);
  buildSimulatorCarSprite(g, rec, x0 + 220, y0 + barH + 70 + tall / 2, carSizeReg);
  buildSimulatorTrackSprite(g, rec, raceNum, x0 + 260, y0 + barH + 110 + tall / 2, trackSizeReg);
  const float boxY = y0 + barH + 230 + tall, box = 62;
  buildSimulatorPositionBox(g, rec, x0 + 118, boxY, box, box);
  buildSimulatorLapBox(g, rec, x0 + 185, boxY, box, box);
  SheetInfo weather = buildSimulatorWeatherBox(g, rec, x0 + 252, boxY, box, box);
  buildSimulatorFuelBoxNew(g, rec, x0 + 118, boxY + 80, 70, fuelBoxTypeRace);
  SheetInfo dial = buildSimulatorBlueDialSpriteSheet(rec);
  buildSimulatorDriverAgroBox(g, rec, x0 + 210, boxY + 80, dial);
  const float stripY = y0 + virtualHeight - 40;
  buildSimulatorTurnSprite(g, rec, x0 + 100, stripY, simTurnTypeRace);

  pf::Ref<pf::RectObject> start = pf::newRoundedRect(&g, x0 + 110, stripY - 4, 200, 36, 6);
  start->setFillColor(40, 160, 60);
  start->name = "StartButton";
  rec.StartButton = start;
  rec.StartButtonLabel = pf::newText(&g, getText("Race:07"), x0 + 180, stripY + 6, font.bold, 14);
  start->onTouch = [](const pf::TouchEvent& e) {
    if (e.phase == pf::TouchPhase::Ended) startRace();
    return true;
  };

  buildSimulatorFlag(g, rec, x0 + 160, y0 + barH + 60);
  SheetInfo tyres = buildSimulatorTyreSpriteSheet();
  buildSimulatorTyreBox(g, rec, x0 + 118, boxY - 100, tyres, dial);
  buildSimulatorVertTicker(g, rec, barH, tyres);
  rec.Ticker = pf::newText(&g, "", x0, y0 + virtualHeight - 12, font.normal, 9);
  buildSimulatorForeground(g, rec, raceNum);

  auto panel = buildSimulatorGenericEvent(rec);
  const float px = panel ? panel->x : x0 + w / 2, py = panel ? panel->y : y0 + virtualHeight / 2;
  auto lights = SheetInfo{pf::newImageSheet("images/lightss.png", 280, 163, 6, 2), {}};
  for (int i = 1; i <= 6; ++i) lights.sequences.push_back(frameSequence(std::to_string(i), i));
  createEvent(teamID, eventTypeTyre, rec, tyres, px, py, chicaneNum);
  createEvent(teamID, eventTypeStart, rec, lights, px, py, chicaneNum);
  createEvent(teamID, eventTypeAvoid, rec, lights, px, py, chicaneNum);
  createEvent(teamID, eventTypeWeatherForecast, rec, weather, px, py, chicaneNum);
  if (driveChallenge == eventTypeChicane) createEvent(teamID, eventTypeChicane, rec, lights, px, py, chicaneNum);
  if (driveChallenge == eventTypeHairpin) createEvent(teamID, eventTypeHairpin, rec, lights, px, py, 1);
  createEvent(teamID, eventTypePitLimiter, rec, lights, px, py, 1);
  createEvent(teamID, eventTypePitStop, rec, lights, px, py, chicaneNum);
  createEvent(teamID, eventTypeOrders, rec, lights, px, py, chicaneNum);

  buildSimulatorIntro(rec, g, raceNum);
  if (auto* frame = rec.Event[1].Group.get()) {
    frame->isVisible = false;
    g.insert(rec.Event[1].Group);
  }
  buildSimulatorMessageDialog(g, rec, raceNum);
  g.isVisible = false;
  return screen;
}

void createField(int year) {
  objRace.Standings.clear();
  const int drivers = theYears.count(year) ? theYears[year].NumDrivers : 0;
  const CalendarRace& race = currentCalendarRace();
  auto& order = theTeamsByNum[year];
  for (int slot = 1; slot <= drivers; ++slot) {
    const int teamNum = (slot + 1) / 2;
    if (!order.has(teamNum)) break;
    RaceStandingEntry e;
    e.TeamIndex = order[teamNum].ID;
    e.DriverIndex = slot % 2 == 1 ? 1 : 2;
    e.OriginalIndex = slot;
    e.DriverAgro.Curr = pf::rng().between(1, 2) == 1 ? driverAgroMedium : driverAgroHigh;
    e.Tyre.Index = race.QualiTyreIndex;
    objRace.Standings.push_back(std::move(e));
  }
}

}  // namespace

void drawGridScores() {
  if constexpr (QualAvailable) {
    if (getQualStatusDB() == 6) {
      const int n = objRace.Standings.size();
      for (auto& e : objRace.Standings) e.CurrLapScore = n - qualPositionOf(e.TeamIndex, e.DriverIndex);
      return;
    }
  }
  for (auto& e : objRace.Standings) {
    const int T = teamOfCar(e).Score, D = driverOfCar(e).Score;
    const int low = 2 * T + 2 * D;
    const int high = low + 60 - 5 * (10 - T);
    e.CurrLapScore = static_cast<double>(pf::rng().between(low, high));
    e.NewScoreDelta = 0;
  }
}

void drawWeatherForecast(int raceNum) {
  const int Y = theSeason.YearID;
  const int laps = objRace.Laps.Num;
  int low = 1, high = 9;
  if (theSeasonsComp.empty() && raceNum < seasonRaceCount(Y) / 3.0) high = 4;
  if (raceNum == 4 || raceNum == 17) {
    low = 1;
    high = 2;
  }
  auto& f = objRace.Weather.LapForecast;
  f.clear();
  int hold = 0;
  for (int lap = 1; lap <= laps; ++lap) {
    if (hold == 0) {
      int from = low, to = high;
      if (lap == 1) {
        if (high > 4) {
          const int wetChance = (raceNum == 2 || raceNum == 11 || raceNum == 13 || raceNum == 14) ? 6 : 4;
          to = pf::rng().between(1, 10) <= wetChance ? 9 : 3;
        }
      } else {
        const int p = f[lap - 1];
        from = std::max(low, p - 1);
        to = std::min(high, p + 1);
      }
      f.push_back(static_cast<int>(pf::rng().between(from, to)));
      hold = static_cast<int>(pf::rng().between(3, 6));
    } else {
      f.push_back(f[lap - 1]);
      hold -= 1;
    }
  }
}

void drawSafetyCarLap(int raceNum) {
  objRace.SCLap = 0;
  const int chance = (raceNum == 6 || raceNum == 7 || raceNum == 8 || raceNum == 13 || raceNum == 19) ? 7 : 3;
  if (theSeasonsComp.empty() && raceNum <= 0.3 * seasonRaceCount(theSeason.YearID)) return;
  const int lastLap = currentCalendarRace().LapNum - 6;
  if (pf::rng().between(1, 10) <= chance && lastLap >= 3) objRace.SCLap = static_cast<int>(pf::rng().between(3, lastLap));
}

void fitStartingTyres() {
  const CalendarRace& race = currentCalendarRace();
  const WeatherBox& w = objRace.Weather;
  for (int pos = 1; pos <= objRace.Standings.size(); ++pos) {
    RaceTyreState& t = objRace.Standings[pos].Tyre;
    if (w.WetRaceDeclared) {
      if (w.CurrentType >= 5) t.Index = tyreTypeInter;
      if (w.CurrentType >= 8) t.Index = tyreTypeWet;
    } else if (pos > 10) {
      switch (pf::rng().between(0, 2)) {
        case 1: t.Index = race.OptionTyreIndex; break;
        case 2: t.Index = race.PrimeTyreIndex; break;
        default: t.Index = race.QualiTyreIndex; break;
      }
    }
    t.PrevLapWeatherImpact = 0;
    t.History.resize(kTyreHistoryRoom);
    t.History.resize(1);
    t.History[1] = t.Index;
  }
}

bool showRace(int raceNum) {
  const int Y = theSeason.YearID;
  const CalendarRace& calendar = theRaces[Y].has(raceNum) ? theRaces[Y][raceNum] : CalendarRace{};
  int challenge = eventTypeChicane, variant = 1;
  if (calendar.ImageIndex != 18) {
    if (pf::rng().between(1, 2) == 1) variant = static_cast<int>(pf::rng().between(1, 2));
    else {
      challenge = eventTypeHairpin;
      variant = 0;
    }
  }

  groupRace.remove();
  resetRaceRecord();
  clearRaceTextCache();
  warmRaceTextCache();
  groupRace = buildRaceSimulator(thePlayer.Team, challenge, variant, raceNum);
  myGameStatus = gameStatusRace;

  RaceSimulatorRecord& r = objRace;
  r.RaceNum = raceNum;
  r.DNF = false;
  r.Timer = 0;
  r.FinishTime = 0;
  r.TickerMode = tickerModeTime;
  currEventType = 0;
  r.Intro.Timer = 0;
  setAlphaOf(r.Intro.IntroImage, 0.0f);
  setAlphaOf(r.Intro.Group, 1.0f);

  const CalendarRace& race = currentCalendarRace();
  const TeamRecord* team = mutableTeam(Y, thePlayer.Team);
  setTextOf(r.HeadingCircuitTxt, race.Name);
  setSequenceOf(r.TitleFlagSprite, std::to_string(race.CountryImageIndex));
  for (auto [text, value] : {std::pair{r.DriverTxt, thePlayer.Name}, std::pair{r.TeamTxt, team ? team->TeamName : ""}}) {
    if (auto* t = text.get()) {
      const float left = t->x - t->contentWidth() * t->anchorX;
      t->setText(value);
      t->x = left + t->contentWidth() * t->anchorX;
    }
  }
  if (team) setSequenceOf(r.CarSprite, std::to_string(team->ImageIndex));

  r.Laps.Num = race.LapNum;
  r.Laps.Curr = 0;
  setTextOf(r.Laps.DisplayTxt, "0 / " + std::to_string(r.Laps.Num));
  setTextOf(r.Tyre.StatusDisplayTxt, "100%");

  setRaceFlagStatus(flagStatusStart, r);

  TurnPanel& turn = r.Turn;
  turn.TimerFlyIn = turn.TimerFlyOut = 0;
  setVisibleOf(turn.Group, false);
  turn.CurrMessage.clear();
  turn.NewMessage.clear();
  turn.CurrMessage.reserve(kRadioTextRoom);
  turn.NewMessage.reserve(kRadioTextRoom);
  turn.NewMessageRank = 0;
  turn.NewSound = nullptr;
  if (auto* text = turn.DisplayTxt.get()) {
    // The strip's text object keeps the room it once had: give it that room now.
    text->setText(std::string(kRadioTextRoom, ' '));
    text->setText(std::string());
  }

  for (int type : {eventTypeAvoid, r.DriveChallenge, eventTypeOrders}) {
    r.Event[type].NumComplete = 0;
    r.Event[type].WarningSent = -1;
  }
  r.Event[eventTypePitStop].LastTriggered = 0;
  r.Event[eventTypePitStop].WarningSent = -1;

  r.TotalPunctures = 0;
  createField(Y);
  drawGridScores();
  updateStandings(standingTypeRace, CompareAndUpdate);
  r.StartingPos = playerStanding(standingTypeRace);

  r.Laps.Actions = List1<LapActionEntry>(static_cast<size_t>(std::max(0, r.Laps.Num)));

  drawWeatherForecast(raceNum);
  updateWeather(1);
  drawSafetyCarLap(raceNum);
  fitStartingTyres();

  if (const RaceStandingEntry* me = playerRaceEntry()) {
    setSequenceOf(r.Tyre.Sprite, std::to_string(me->Tyre.Index));
    setTextOf(r.Tyre.NameDisplayTxt, tyreType(me->Tyre.Index).Name);
    setTintOf(r.Tyre.Sprite, 255, 255, 255);
    updateTyreGauge(*me);
  }

  r.DriverAgroDial.StyleNum = 50;
  if (auto* knob = r.DriverAgroDial.Image.get()) knob->rotation = 0;
  updateDriverAgo(r);
  updateFuel(r);

  for (int i = 1; i <= r.Fuel.FuelBoost.size(); ++i)
    setAlphaOf(r.Fuel.FuelBoost[i].Image,
               theSeason.FuelBoost.has(i) && theSeason.FuelBoost[i].Status == 1 ? 1.0f : 0.3f);

  setVisibleOf(r.StartButton, true);
  setVisibleOf(r.StartButtonLabel, true);
  setVisibleOf(groupRace, true);

  makeFlurryCall("showRace", {{"RaceNum", raceNum}, {"Cash", thePlayer.Cash}, {"Qualified", r.StartingPos}});
  return true;
}

bool startRace() {
  RaceSimulatorRecord& r = objRace;
  pf::play(sfxHolder.ClickSound, {.channel = sndChannelUI});
  setVisibleOf(r.StartButton, false);
  setVisibleOf(r.StartButtonLabel, false);
  setRaceFlagStatus(flagStatusGreen, r);
  r.Timer = 0;
  pf::setVolume(sndChannelSfxBg, 0);
  sndChannelCar = pf::play(sfxHolder.RaceBg, {.channel = sndChannelSfxBg, .loops = -1});
  pf::setIdleTimer(false);
  if (auto* text = r.Turn.DisplayTxt.get()) {
    if (auto* bg = r.Turn.BgImage.get()) text->x = bg->x + bg->contentWidth() / 2 + lineWidth(*text) / 2;
  }
  setVisibleOf(r.Turn.Group, true);
  r.Turn.TimerFlyIn = 1;
  showEvent(eventTypeStart, r);
  return true;
}

}  // namespace kv
