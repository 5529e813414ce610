#include "race/race_setup.h"

#include <algorithm>

#include "database/db_access.h"
#include "events/event_services.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/random.h"
#include "race/consumables.h"
#include "race/flags.h"
#include "platform/log.h"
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

// Where the race screen's widgets stand. The standings ticker owns the left edge, so
// everything else shares the column right of it; rows run down that column from the
// title bar, and whatever height the screen has beyond the regular one is shared out
// evenly between the rows. Every point is a widget's centre, as the builders take it.
struct RaceScreenLayout {
  float columnLeft, columnX, columnW;  // the column right of the ticker, and its centre
  float pauseX, pauseY;
  float namesTop;
  float carX, carY, trackRight, trackY, flagX, flagY;
  float boxY, boxStep;      // the three circular boxes
  float tyreX, dialX, dialRowY;
  float fuelX, fuelY;
  float stripY;
};

// The ticker's plates are 87 wide; one more keeps the column clear of their outline.
constexpr float kTickerWidth = 88;
constexpr float kCircularBox = 62;
constexpr float kStartW = 180, kStartH = 34;

RaceScreenLayout layOutRaceScreen(float barH) {
  const float x0 = virtualZeroX, y0 = virtualZeroY, w = virtualWidth;
  RaceScreenLayout L{};
  L.columnLeft = x0 + kTickerWidth;
  L.columnW = w - kTickerWidth;
  L.columnX = L.columnLeft + L.columnW / 2;
  // The pause button sits on the red bar's visible part, clear of the device's top inset.
  L.pauseX = x0 + w - 20;
  L.pauseY = y0 + virtualTopInset + (barH - virtualTopInset) / 2;

  // What each row takes of the column's height, from the pictures' drawn extents: the
  // circuit picture's empty bottom band lies under the boxes, the fuel text beside the
  // radio strip's headphones.
  constexpr float kNames = 29, kTrack = 90, kBoxes = kCircularBox + 2, kDials = 106, kFuel = 78, kStrip = 56;
  const float top = y0 + barH + 25;  // under the white bar with the circuit's name
  const float bottom = y0 + virtualHeight - virtualBottomInset;
  const float spare = std::max(0.0f, bottom - top - (kNames + kTrack + kBoxes + kDials + kFuel + kStrip)) / 5;

  float y = top;
  L.namesTop = y + 3;
  y += kNames + spare;
  // The circuit stands at the column's right edge, the car beside it on the left.
  L.trackRight = x0 + w - 6;
  L.trackY = y + 59 + 3;
  L.carX = L.columnLeft + 46;
  L.carY = L.trackY + 12;
  L.flagX = L.columnLeft + 40;
  L.flagY = L.trackY - 30;
  y += kTrack + spare;
  L.boxY = y + kCircularBox / 2;
  L.boxStep = L.columnW / 3;
  y += kBoxes + spare;
  // The tyre box stands a little left of its quarter, as far as the ticker lets it (the
  // icon reaches 49 left of it), so that the knob's pointer at its low stop stays well
  // clear of the pit button.
  L.tyreX = std::max(L.columnX - L.columnW / 4 - 6, L.columnLeft + 52);
  // The knob's picture is 120 wide: keep it on a narrow screen.
  L.dialX = std::min(L.columnX + L.columnW / 4, x0 + w - 60);
  L.dialRowY = y + 54;
  y += kDials + spare;
  // The boosts stand left of the gauge: centre gauge and boosts together.
  L.fuelX = L.columnX + 9.5f;
  L.fuelY = y + 38;
  y += kFuel + spare;
  L.stripY = y + kStrip / 2;
  return L;
}

// Builds the hidden race screen and a fresh record; returns the screen group.
pf::Ref<pf::Group> buildRaceSimulator(int teamID, int driveChallenge, int chicaneNum, int raceNum) {
  RaceSimulatorRecord& rec = objRace;
  rec.RaceNum = raceNum;
  const float x0 = virtualZeroX, y0 = virtualZeroY, w = virtualWidth;

  buildSimulatorBg(rec);
  pf::Ref<pf::Group> screen = pf::newGroup();
  pf::Group& g = *screen.get();
  rec.DriveChallenge = driveChallenge;
  rec.ChicaneNum = chicaneNum;
  auto bar = buildSimulatorHeading(rec, g, x0);
  const float barH = bar ? bar->contentHeight() : 25.0f;
  const RaceScreenLayout L = layOutRaceScreen(barH);
  buildSimulatorPause(rec, g, L.pauseX, L.pauseY);
  buildSimulatorClose(rec, g, barH);
  rec.DriverTxt = pf::newText(&g, "Driver", L.columnLeft + 4, L.namesTop, font.bold, 12);
  rec.TeamTxt = pf::newText(&g, "Team", L.columnLeft + 4, L.namesTop + 15, font.normal, 10);
  // A regular screen's car picture stands 10 left of the point it is given.
  buildSimulatorCarSprite(g, rec, L.carX + (device.isTall ? 0.0f : 10.0f), L.carY, carSizeReg);
  buildSimulatorTrackSprite(g, rec, raceNum, L.trackRight, L.trackY, trackSizeReg);
  buildSimulatorPositionBox(g, rec, L.columnX - L.boxStep, L.boxY, kCircularBox, kCircularBox);
  buildSimulatorLapBox(g, rec, L.columnX, L.boxY, kCircularBox, kCircularBox);
  SheetInfo weather = buildSimulatorWeatherBox(g, rec, L.columnX + L.boxStep, L.boxY, kCircularBox, kCircularBox);
  buildSimulatorFuelBoxNew(g, rec, L.fuelX, L.fuelY, 112, fuelBoxTypeRace);
  SheetInfo dial = buildSimulatorBlueDialSpriteSheet(rec);
  buildSimulatorDriverAgroBox(g, rec, L.dialX, L.dialRowY, dial);
  buildSimulatorTurnSprite(g, rec, L.columnX, L.stripY, simTurnTypeRace);

  pf::Ref<pf::RectObject> start =
      pf::newRoundedRect(&g, L.columnX - kStartW / 2, L.stripY - kStartH / 2, kStartW, kStartH, 6);
  start->setFillColor(40, 160, 60);
  start->name = "StartButton";
  rec.StartButton = start;
  rec.StartButtonLabel = pf::newText(&g, getText("Race:07"), 0, 0, font.bold, 16);
  rec.StartButtonLabel->x = L.columnX;
  rec.StartButtonLabel->y = L.stripY;
  start->onTouch = [](const pf::TouchEvent& e) {
    if (e.phase == pf::TouchPhase::Ended) startRace();
    return true;
  };

  buildSimulatorFlag(g, rec, L.flagX, L.flagY);
  SheetInfo tyres = buildSimulatorTyreSpriteSheet();
  buildSimulatorTyreBox(g, rec, L.tyreX, L.dialRowY, tyres, dial);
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

void drawGridScores(int qualStage, const QualStatusRecord& status) {
  // A complete qualifying sets the grid, pole first; a car the result lacks starts last.
  if (qualStage == 6) {
    const int n = objRace.Standings.size();
    for (auto& e : objRace.Standings) {
      int position = n + 1;
      if (auto team = status.Standings.find(e.TeamIndex); team != status.Standings.end())
        if (auto car = team->second.find(e.DriverIndex); car != team->second.end()) position = car->second;
      e.CurrLapScore = n - position;
      e.NewScoreDelta = 0;
    }
    return;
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
  // Read before anything is built: a grid drawn afresh over a result that could not
  // be read would stand in for the qualifying the player drove.
  QualStatusRecord qual;
  const int qualStage = getQualStatusDB(&qual);
  if (qualStage == qualStageUnread) {
    pf::log("showRace: the qualifying could not be read; no race is set up");
    tellReadFailed();
    myGameStatus = gameStatusMainMenu;
    return false;
  }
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
  fitCircuitName(r);
  showNameToScreenEdge(r.DriverTxt, thePlayer.Name, 12, 9);
  showNameToScreenEdge(r.TeamTxt, team ? team->TeamName : "", 10, 8);
  if (team) setSequenceOf(r.CarSprite, std::to_string(team->ImageIndex));

  r.Laps.Num = race.LapNum;
  r.Laps.Curr = 0;
  setTextOf(r.Laps.DisplayTxt, "0/" + std::to_string(r.Laps.Num));  // the form every lap shows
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
  drawGridScores(qualStage, qual);
  updateStandings(standingTypeRace, CompareAndUpdate);
  r.StartingPos = playerStanding(standingTypeRace);
  for (int p = 1; p <= r.Standings.size(); ++p)
    pf::log("GRID " + std::to_string(p) + " " + std::to_string(r.Standings[p].TeamIndex) + " " +
            std::to_string(r.Standings[p].DriverIndex));

  r.Laps.Actions = List1<LapActionEntry>(static_cast<size_t>(std::max(0, r.Laps.Num)));

  drawWeatherForecast(raceNum);
  updateWeather(1);
  drawSafetyCarLap(raceNum);
  fitStartingTyres();

  if (const RaceStandingEntry* me = playerRaceEntry()) {
    setSequenceOf(r.Tyre.Sprite, std::to_string(me->Tyre.Index));
    showTyreName(r, tyreType(me->Tyre.Index).Name);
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
  // Start begins a race once: never again, and never one the player has retired from.
  if (r.Flag.Status != flagStatusStart || r.Rewarded) return false;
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
