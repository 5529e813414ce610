/*
 * Advances the game by one frame per OnTimer call: physics first, then the work of the current
 * game status. In a race the flag status picks the branch, and a lap is processed when
 * objRace.Timer reaches a multiple of framesPerLap, unless an event holds the race. Events, lap
 * processing and radio share objRace, so the order of calls in raceFrame decides what a frame
 * sees. After the finish the same loop brings up the results and, after the last race, the season
 * summary.
 */
#include "race/frame_tick.h"

#include <algorithm>

#include "events/event_services.h"
#include "menu/menu_services.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "race/consumables.h"
#include "race/flags.h"
#include "race/lap_model.h"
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
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

constexpr int kIntroFrames = 100;
// Steps 1 to 65 zoom and fade the picture in; the 35 steps from 66 to 100 take 0.03 each off the
// group, enough to bring it from 1 to 0.
constexpr int kIntroZoomEnd = 66;
constexpr float kWetLook = 0.1f;
constexpr float kNightDark = 0.4f;

void runIntro() {
  IntroPanel& intro = objRace.Intro;
  auto* group = intro.Group.get();
  if (!group) return;  // shown once, then destroyed
  if (intro.Timer < kIntroFrames) {
    intro.Timer += 1;
    auto* image = intro.IntroImage.get();
    if (intro.Timer < kIntroZoomEnd) {
      if (image) {
        image->xScale += 0.001f;
        image->yScale += 0.001f;
        if (image->alpha < 1) image->alpha = std::min(1.0f, image->alpha + 0.02f);
      }
    } else if (group->alpha > 0) {
      group->alpha = std::max(0.0f, group->alpha - 0.03f);
    }
  }
  // Not an else: the step that brings Timer to 100 also removes the group in the same frame, and
  // later calls return at the top.
  if (intro.Timer >= kIntroFrames) {
    if (theSeasonsComp.empty() && objRace.RaceNum == 1)
      showSimulatorMessageDialog(objRace, raceDialogTypeInfo2, raceText("Race:44"));
    group->isVisible = false;
    intro.Group.remove();
  }
}

// Laps count from 1 and items() from 0. A lap without an entry gives 0, which falls below the wet
// threshold of 5.
int lapForecast(int lap) {
  const auto& f = objRace.Weather.LapForecast;
  return f.has(lap) ? f.items()[size_t(lap - 1)] : 0;
}

void stepWetLook() {
  auto* wet = objRace.WetLookImg.get();
  if (!wet) return;
  if (lapForecast(objRace.Laps.Curr) >= 5) {
    // The overlay takes about ten frames to appear or vanish, and the clamps keep it between 0 and
    // kWetLook.
    if (wet->alpha < kWetLook) wet->alpha = std::min(kWetLook, wet->alpha + 0.01f);
  } else if (wet->alpha > 0) {
    wet->alpha = std::max(0.0f, wet->alpha - 0.01f);
  }
}

void greenFrame(int fpl) {
  // Timer 0 marks the first green frame. incrementTimer moves it off 0 even when an event holds
  // the race, so the lap is not set back to 1 again.
  if (objRace.Timer == 0) {
    objRace.Laps.Curr = 1;
    setTextOf(objRace.Laps.DisplayTxt, "1/" + std::to_string(objRace.Laps.Num));
  }
  stepWetLook();
  // Darkness grows with the laps: lap 25 of 50 gives 0.4 + 0.5 x 0.6 = 0.7, and the last lap gives
  // 1. The test on Num avoids a division by zero.
  if (isNightTrack(theSeason.YearID, objRace.RaceNum) && objRace.Laps.Num > 0)
    setAlphaOf(objRace.DarkLookImg, kNightDark + float(objRace.Laps.Curr) / float(objRace.Laps.Num) * 0.6f);
  // Runs before the timer step, so a hold that an event sets here already stops the timer and the
  // lap processing in this frame.
  triggerEvent(objRace, fpl);
  incrementTimer();
  processVisualWarnings();
  if (objRace.Timer % fpl == 0 && !eventHold) processGreenLap();
}

bool tickerSettled() {
  for (const auto& row : objRace.TickerV)
    if (row.Home == RowHome::Moving) return false;
  return true;
}

void resultsStep() {
  // FinishTime stays 0 until the race has ended. The results then wait for more than two seconds,
  // a race message, and ticker rows that have stopped moving.
  if (objRace.FinishTime == 0) return;
  if (pf::clock().unixSeconds() - objRace.FinishTime <= 2) return;
  if (thePlayer.NewRaceMessageString.empty() || !tickerSettled()) return;

  SimulatorMessageDialog& dialog = objRace.MenuMessageDialog;
  auto* group = dialog.Group.get();
  const bool hidden = !group || !group->isVisible;
  if (hidden && !dialog.ResultsShown) {
    showRaceResults(objRace, objRace.Result);
    pf::stop(sndChannelSfxBg);
    pf::setVolume(sndChannelSfx, thePlayer.SfxVolume / 100.0);
    pf::play(sfxHolder.RaceFinish, {.channel = sndChannelSfx});
  }
  // Reached on each later frame too, so this block must stay repeatable: it assigns the same kind
  // of values again and adds nothing up.
  if (theSeason.RaceIndex > seasonRaceCount(theSeason.YearID)) {
    theSeason.Complete = 1;
    thePlayer.NewMessageString = seasonSummaryText();
    if (const TeamRecord* team = mutableTeam(theSeason.YearID, theSeason.TeamID))
      thePlayer.NewMessageCarIndex = team->ImageIndex;
  }
}

void raceFrame() {
  processVTicker(objRace);
  runIntro();
  processEvent(currEventType, objRace);
  const int fpl = framesPerLap();
  switch (objRace.Flag.Status) {
    case flagStatusStart:
      setAlphaOf(objRace.WetLookImg, lapForecast(1) >= 5 ? kWetLook : 0.0f);
      if (isNightTrack(theSeason.YearID, objRace.RaceNum)) setAlphaOf(objRace.DarkLookImg, kNightDark);
      break;
    case flagStatusGreen:
    case flagStatusWhite:
      greenFrame(fpl);
      break;
    case flagStatusYellow:
      stepWetLook();
      processYellowFrame(fpl);
      break;
    default:  // chequered: the race is over
      break;
  }
  // Comes after the flag branch, so radio lines proposed in this frame are already in Turn. The
  // flag animation runs last, so a wave started above takes its first step at once.
  processTurnFlyIn(objRace.Turn);
  resultsStep();
  doFlagAnimation(objRace);
}

void menuFrame() {
  // News ticker: remember the rightmost item before anything moves.
  auto& items = objMainMenu.NewsTicker;
  float total = 0;
  const pf::TextObject* rightmost = nullptr;
  float rightX = 0, rightW = 0;
  for (const auto& ref : items) {
    const auto* t = ref.get();
    if (!t) continue;
    total += t->contentWidth();
    // Only items with text and a positive x can be the one that others queue behind.
    if (!t->text().empty() && t->x > 0 && (!rightmost || t->x > rightX)) {
      rightmost = t;
      rightX = t->x;
      rightW = t->contentWidth();
    }
  }
  for (const auto& ref : items) {
    auto* t = ref.get();
    if (!t || t->text().empty()) continue;
    t->x -= 1;
    const float w = t->contentWidth();
    if (t->x < virtualZeroX - w / 2) {
      // If the other items cannot fill the screen, the item re-enters at the right edge. Otherwise
      // it joins the end of the queue; x is a centre, so behind an item at 900 of width 200, one
      // of width 100 goes to 900 + 100 + 50 = 1050.
      if (total - w < virtualWidth || !rightmost) t->x = virtualZeroX + virtualWidth + w / 2;
      else t->x = rightX + rightW / 2 + w / 2;
    }
  }
  // The menu car slides up to its resting line.
  if (auto* car = objMainMenu.Car.Sprite.get()) {
    // The step shrinks with the distance and is never larger than it, so the car stops exactly on
    // yHome.
    const float d = car->y - objMainMenu.Car.yHome;
    if (d > 100) car->y -= 20;
    else if (d > 40) car->y -= 10;
    else if (d > 20) car->y -= 5;
    else if (d > 10) car->y -= 3;
    else if (d > 5) car->y -= 2;
    else if (d > 0) car->y -= std::min(1.0f, d);
  }
  processEngineerUpgrade();
}

}  // namespace

// Lap ends are multiples of this value, so a changed preference moves the next one: from Timer 310
// it is 450 at 150 frames, 600 at 300.
int framesPerLap() { return thePlayer.SpeedPreference == 1 ? 300 : 150; }

bool incrementTimer() {
  if (!eventHold) objRace.Timer += 1;
  else if (objRace.Timer == 0) objRace.Timer = 1;
  return true;
}

void OnTimer() {
  // The driving challenges' world moves one frame before anything reads it; it
  // does nothing while no challenge runs.
  pf::physics().update(pf::kFrameMs / 1000.0);
  switch (myGameStatus) {
    case gameStatusDriverTest:
      processEvent(currEventType, objDriverTest);
      break;
    case gameStatusQual:
      processQualifyingFrame();
      break;
    case gameStatusRace:
      raceFrame();
      break;
    case gameStatusMainMenu:
      menuFrame();
      break;
    default:
      break;
  }
}

std::string seasonSummaryText() {
  const int row = playerStanding(standingTypeDriver);
  // Without a row in the driver standings, the season's own points are used.
  const int P = row > 0 ? theSeason.WorldChamps[row].Points : theSeason.Points;
  const int R = seasonRaceCount(theSeason.YearID);
  const int T20 = theSeason.TwentyCount, T10 = theSeason.TenCount, Pod = theSeason.PodiumCount,
            W = theSeason.WinCount;
  const std::string& lang = thePlayer.Language;
  auto k = [](const char* key) { return getText(key); };
  auto n = [](int v) { return std::to_string(v); };
  std::string s;
  // Word order differs by language: Turkish and Japanese put the race count before the points, the
  // others the reverse. Turkish also names the wins before the podiums, so the arguments cannot be
  // shared.
  if (lang == "tr") {
    s = k("Main:34") + " " + n(R) + " " + k("Main:35") + " " + n(P) + " " + k("Main:36") + " " + n(T20) +
        k("Main:37") + n(T10) + k("Main:38") + n(W);
    s += Pod < 2 ? k("Main:39") + n(Pod) : k("Main:61") + n(Pod);
    s += k("Main:40");
  } else if (lang == "jp") {
    s = k("Main:34") + " " + n(R) + " " + k("Main:35") + " " + n(P) + " " + k("Main:36") + " " + n(T20) +
        k("Main:37") + n(T10) + k("Main:38") + n(Pod) + k("Main:39") + n(W) + k("Main:40");
  } else {
    // A trailing "s" makes the plural only where the language forms it so; the
    // German, Polish and Italian texts are worded to need none.
    const bool plural = lang != "de" && lang != "pl" && lang != "it";
    const bool pl = lang == "pl";
    // Zero takes the plural as well: 0 and 2 add "s", 1 does not.
    auto ess = [&](int count) { return plural && count != 1 ? std::string("s") : std::string(); };
    s = k("Main:34") + " " + n(P) + " " + k("Main:35") + " " + n(R) + " " + k("Main:36") + " " + n(T20) +
        k("Main:37") + ess(T20);
    s += ", " + n(T10) + k("Main:38") + ess(T10);
    // Polish switches to a separate text above 1, for podiums here and for wins below, instead of
    // adding a letter.
    s += ", " + k("Main:47") + n(Pod) + " " + (pl && Pod > 1 ? k("Main:61") : k("Main:39")) + ess(Pod);
    s += " " + k("Main:40") + " " + n(W) + " " + (pl && W > 1 ? k("Main:62") : k("Main:41")) +
         (lang == "fr" ? std::string() : ess(W));
    s += ". " + k("Main:42");
  }
  return s;
}

}  // namespace kv
