// The qualifying stage clock: one frame of qualifying (order, the player's car
// between garage and track, saving, stages, eliminations, the result), the
// player's current lap with the dial's aggression, and the switch between the
// setup and run views.
#include <algorithm>

#include "database/db_access.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "race/flags.h"
#include "race/qualifying.h"
#include "race/radio.h"
#include "race/ticker_dial.h"
#include "race/widget_access.h"
#include "screen/qual_screen.h"
#include "screen/screen_services.h"
#include "shell/career_records.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

// Clock frames for Q1, break, Q2, break and Q3. Sector times are converted at 30 frames a second,
// so Q1 lasts 18 minutes, each break 10 seconds, Q2 15 minutes and Q3 12 minutes.
constexpr int kStageLengths[] = {32400, 300, 27000, 300, 21600};
constexpr int kSaveEvery = 120;
constexpr int kIntroFrames = 100;
// The timer is raised before it is tested, so the zoom covers ticks 1 to 65 and the fade ticks 66
// to 100. Those 35 steps of 0.03 add up to 1.05, enough to bring a fully opaque group to zero
// before it is hidden.
constexpr int kIntroZoomEnd = 66;

// TeamNum is a 1-based place in the season's team list, hence the minus one. When the season or
// the place is missing, the ID already held by the entry is used.
int teamIDOf(const QualStandingEntry& e) {
  auto order = theTeamsByNum.find(theSeason.YearID);
  if (order == theTeamsByNum.end() || !order->second.has(e.TeamNum)) return e.TeamID;
  return order->second.items()[size_t(e.TeamNum - 1)].ID;
}

// Knocks out the drop zone of stage s over the current order; the best laps come
// from the break that follows it, so a lap begun before the flag counts in full.
void eliminateFor(int s) {
  auto& list = objQual.Standings;
  for (int i = 1; i <= list.size(); ++i) {
    QualStandingEntry& e = list[i];
    // The drop zone is judged by position in the list, so the standings must be in their final
    // order before this runs.
    if (!isInQualDropZone(i, s)) continue;
    e.Eliminated = true;
    // 6 means not yet knocked out. The test keeps the stage and lap of a car eliminated earlier,
    // whose position may still lie in the later drop zone.
    if (e.EliminatedStage == 6) {
      e.EliminatedStage = s;
      // s is 1 or 3, so the laps are looked up under stage 2 or 4, the break after the session.
      const auto best = getFastestQualLap(teamIDOf(e), e.DriverNum, s + 1);
      e.FastestLap = best ? std::optional<double>(best->time) : std::nullopt;
    }
  }
  // Cars still running get a 0 here too if they have no value. Their own elimination or
  // writeResult overwrites it later.
  for (auto& e : list)
    if (!e.FastestLap) e.FastestLap = 0;
}

// The end of Q3: the result is written first, and only a written result completes
// the session; the dialog then tells the player.
void writeResult() {
  auto& list = objQual.Standings;
  // Old result rows of this session are deleted before the inserts, so writing again replaces them
  // instead of adding duplicates.
  std::string sql = "BEGIN TRANSACTION; UPDATE ovQual SET QualComplete = 1, QualCurr = ? WHERE QualID = ?; "
                    "DELETE FROM ovQualResult WHERE QualID = ?; ";
  // The values must stay in the order of the question marks: three for the opening statements,
  // then six for each car added in the loop.
  DbValues values{dbValue(int(objQual.Time.Value)), dbValue(objQual.ID), dbValue(objQual.ID)};
  for (int i = 1; i <= list.size(); ++i) {
    QualStandingEntry& e = list[i];
    // Whoever still carries 6 took part in Q3. They are recorded as stage 5, with their best lap
    // looked up under stage 6, since a lap may finish after the flag.
    if (e.EliminatedStage == 6) {
      e.EliminatedStage = 5;
      const auto best = getFastestQualLap(teamIDOf(e), e.DriverNum, 6);
      e.FastestLap = best ? best->time : 0;
    }
    sql += "INSERT INTO ovQualResult (QualID, TeamID, DriverNum, QualPosition, QualStage, BestTime) "
           "VALUES (?, ?, ?, ?, ?, ?); ";
    // The position is the index in the list. The best time is cut to whole frames, and 0 stands
    // for a car with no lap.
    for (const DbValue& v : {dbValue(objQual.ID), dbValue(teamIDOf(e)), dbValue(e.DriverNum), dbValue(i),
                             dbValue(e.EliminatedStage), dbValue(int(e.FastestLap.value_or(0)))})
      values.push_back(v);
  }
  sql += "COMMIT;";
  objQual.QualComplete = true;  // written or not, the attempt is made once
  objQual.LastSave = int(objQual.Time.Value);
  // The result and the wear of every set it was driven on are one step on disk.
  DbTransaction tx;
  // Each step runs only if the one before it succeeded, so a failure anywhere leads to the
  // rollback and skips the finish sound.
  if (!tx.ok() || !queryDB(0, sql, values) || !saveTyreSet(objQual.TyreSet, false) || !tx.commit()) {
    // The player has been told why; the race will draw its grid.
    tx.rollback();
    showSimulatorMessageDialog(objQual, raceDialogTypeInfo,
                               "The result could not be saved. The race will start from a random grid.");
    return;
  }
  showSimulatorMessageDialog(objQual, raceDialogTypeInfo, "The grid has been decided!");
  pf::stop(sndChannelSfxBg);
  pf::setVolume(sndChannelSfx, thePlayer.SfxVolume / 100.0);
  pf::play(sfxHolder.RaceFinish, {.channel = sndChannelSfx});
}

// Counts down from the session's start on the clock. In Q2, which starts at 32700 and lasts 27000,
// a clock of 42700 leaves 17000 frames. The result is held at 0 on the frame where the clock has
// passed the end.
void showTimeLeft(const char* label, int stageStart, int stageLength) {
  setTextOf(objQual.Time.QSectionDisplayTxt, label);
  const double left = std::max(0.0, stageLength - (objQual.Time.Value - stageStart));
  setTextOf(objQual.Time.DisplayTxt, formatTime(left, timeTypeSeconds));
}

// Moves at most one stage per frame, even when the clock has jumped far ahead. A skip from Q1 to
// 81590 therefore still passes through stages 2, 3, 4 and 5 on successive frames, and both
// eliminations take place on the way.
void stageMachine() {
  const double clock = objQual.Time.Value;
  switch (objQual.Stage) {
    case 1:
      showTimeLeft("Q1", 0, kStageLengths[0]);
      if (clock >= getStageLength(1).second) {
        objQual.Stage = 2;
        objQual.PendingElimination = 1;
        pf::log("FINISHED Q1");
      }
      break;
    case 2:
    case 4: {
      const int s = objQual.Stage;
      // Leaving Q1 sets 1 and leaving Q2 sets 3, which match s - 1 in stages 2 and 4. Clearing the
      // value afterwards makes the knockout run once per break.
      if (objQual.PendingElimination == s - 1) {
        eliminateFor(s - 1);
        objQual.PendingElimination = 0;
      }
      if (clock >= getStageLength(s).second) {
        objQual.Stage = s + 1;
        pf::log(s == 2 ? "FINISHED gap between Q1 & Q2" : "FINISHED gap between Q2 & Q3");
        setRaceFlagStatus(flagStatusGreen, objQual);
      }
      break;
    }
    case 3:
      showTimeLeft("Q2", getStageLength(2).second, kStageLengths[2]);
      if (clock >= getStageLength(3).second) {
        pf::log("FINISHED Q2");
        objQual.Stage = 4;
        objQual.PendingElimination = 3;
      }
      break;
    case 5:
      showTimeLeft("Q3", getStageLength(4).second, kStageLengths[4]);
      if (clock >= getStageLength(5).second) {
        pf::log("FINISHED Q3");
        objQual.Stage = 6;
        // With the flag cleared, the default case writes the result on the next frame, after the
        // standings have been updated once more.
        objQual.QualComplete = false;
      }
      break;
    default:
      // writeResult sets QualComplete whatever the outcome, so later frames in stage 6 do nothing
      // here.
      if (!objQual.QualComplete) writeResult();
      break;
  }
}

const char* lapStatusText(int lapType) {
  if (lapType == LapTypeQualOut) return "Out Lap";
  if (lapType == LapTypeQualIn) return "In Lap";
  // The trailing space is for the lap number that processLap appends.
  return "Flying Lap ";
}

// The player's current lap on the run view, and the dial's aggression applied to
// each sector the car reaches, with the rest of the run recomputed.
bool processLap(List1<QualRunRecord>& runs, const CurrentLap& at) {
  QualViewRecord& view = objQual.QualRunObj;
  // No current lap means the run is over or none is under way, so the screen goes back to the
  // setup view.
  if (!at.found || !runs.has(at.info.RunIndex)) {
    objQual.Status = qualStatusSetup;
    updateQualStatus();
    return true;
  }
  QualRunRecord& run = runs[at.info.RunIndex];
  if (!run.Lap.has(at.info.LapIndex)) return true;
  setTextOf(view.CarLabelFWing, "FW:" + std::to_string(run.FWing));
  setTextOf(view.CarLabelRWing, "RW:" + std::to_string(run.RWing));
  const double clock = objQual.Time.Value;
  QualLapRecord& lap = run.Lap[at.info.LapIndex];
  std::string status = lapStatusText(lap.Type);
  // Lap 1 is the out lap, so the second lap of the run is shown as "Flying Lap 1".
  if (lap.Type == LapTypeQualFlying) status += std::to_string(at.info.LapIndex - 1);
  const pf::Ref<pf::TextObject>* sectorLabels[] = {&view.TrackStatusLabelS1, &view.TrackStatusLabelS2,
                                                   &view.TrackStatusLabelS3};
  for (int s = 1; s <= 3; ++s) {
    QualSectorRecord& sector = lap.Sector[s];
    const double start = sector.StartTime.value_or(0);
    // The dash stays for a sector not yet reached, and for out and in laps, which are not timed on
    // screen.
    std::string value = "-";
    if (sector.Status == sectorStatusFuelEmpty) {
      if (clock > start) {
        value = "STOPPED";
        status = "STOPPED ON TRACK";
      }
      // This is reached on every frame while the lap is shown, even before the car gets to the
      // sector. addQualRadioMessage drops the repeats.
      addQualRadioMessage(objQual, theSeason.TeamID, theSeason.DriverNum, at.info.RunIndex, at.info.LapIndex, s,
                          "I'm out of Fuel!", 100);
    } else if (lap.Type == LapTypeQualFlying) {
      // For a sector starting at 1000 and lasting 900, a clock of 1300 shows a running 300, and
      // anything past 1900 shows the fixed 900.
      if (clock > start + sector.DurTime) value = formatTime(sector.DurTime, timeTypeTenths);
      else if (clock >= start) value = formatTime(clock - start, timeTypeTenths);
    }
    setTextOf(*sectorLabels[s - 1], "Sector " + std::to_string(s) + "\n" + value);
  }
  setTextOf(view.TrackStatusLabel, status);
  setTextOf(view.TrackStatusLabelLap, lap.Type == LapTypeQualFlying
                                          ? "Lap\n" + formatTime(at.elapsed, timeTypeTenths)
                                          : std::string("Lap\n-"));
  updateTyreBox(objQual);
  setVisibleOf(view.TrackSpriteS1, at.info.SectorIndex == 1);
  setVisibleOf(view.TrackSpriteS2, at.info.SectorIndex == 2);
  setVisibleOf(view.TrackSpriteS3, at.info.SectorIndex == 3);

  QualSectorRecord& current = lap.Sector[at.info.SectorIndex];
  // The dial is read once, on the first frame in a sector. Turning it later in the same sector
  // takes effect from the next one.
  if (!current.Touched) {
    const int s = at.info.SectorIndex;
    pf::log("Sector " + std::to_string(s) + " is new - update it");
    // A dial value of 0 counts as not set and is taken as medium.
    const int level = objQual.DriverAgroDial.Curr ? objQual.DriverAgroDial.Curr : driverAgroMedium;
    static const char* const columns[] = {"Sector1Agro", "Sector2Agro", "Sector3Agro"};
    execSilent(std::string("UPDATE ovLap SET ") + columns[s - 1] + " = ? WHERE LapID = ?",
               {dbValue(level), dbValue(lap.ID)});
    current.DriverAgro = level;
    // The pattern keeps this lap's other two sectors as they were and is then given to every later
    // lap of the run, so the new level carries forward in this sector's place.
    const std::array<int, 3> pattern{lap.Sector[1].DriverAgro, lap.Sector[2].DriverAgro, lap.Sector[3].DriverAgro};
    pf::log("Reprocess some laps due to sector change");
    // Computing a lap spends FuelCurr, which stands at its end-of-run value by now. It must go
    // back to the level at this lap's start, or the fuel would be deducted twice.
    run.FuelCurr = lap.Sector[1].FuelLevel;
    double start = lap.Sector[1].StartTime.value_or(run.RunStart);
    for (int l = at.info.LapIndex; l <= run.Lap.size(); ++l) {
      pf::log("Reprocessing lap " + std::to_string(l) + " StartTime=" + std::to_string(start));
      const LapOutcome out = updateLap(run, l, pattern, start, at.info.RunIndex);
      // A lap that was not completed does not move the start of the next one.
      if (out.completed) start += out.duration;
    }
    run.Lap[at.info.LapIndex].Sector[s].Touched = true;
  }
  return true;
}

void followPlayerCar() {
  auto& runs = objQual.Activity[theSeason.TeamID][theSeason.DriverNum];
  const CurrentLap at = getCurrentLap(theSeason.TeamID, theSeason.DriverNum, false);
  // Usable only after at.found has been checked, since the indexes come from the lap that was
  // found.
  auto sectorOf = [&]() -> QualSectorRecord& {
    return runs[at.info.RunIndex].Lap[at.info.LapIndex].Sector[at.info.SectorIndex];
  };
  if (objQual.Status == qualStatusSetup) {
    if (!at.found) return;
    // The view changes on the first frame the car is found on track. The early return leaves the
    // lap display to the next frame.
    objQual.Status = qualStatusRun;
    objQual.QualRunObj.Fuel.Value = sectorOf().FuelLevel;
    objQual.Tyre.TyreSetIndex = at.tyreSetIndex;
    updateTyreBox(objQual);
    updateQualStatus();
    return;
  }
  if (at.found) {
    // A value of -1 puts the fuel bar in its empty state.
    objQual.QualRunObj.Fuel.Value = at.info.FuelEmpty ? -1 : sectorOf().FuelLevel;
    updateQualFuelBar();
    updateDriverRadio(sectorOf());
  }
  // Called even when no lap was found, because that is how the run view gives way to the setup
  // view.
  processLap(runs, at);
}

void runQualIntro() {
  IntroPanel& intro = objQual.Intro;
  auto* group = intro.Group.get();
  if (!group) {
    // A screen opened again after its intro went: the session starts at once.
    if (objQual.Flag.Status == flagStatusStart) setRaceFlagStatus(flagStatusGreen, objQual);
    return;
  }
  if (intro.Timer == 0) {
    // Green lets processQual draw and update the screen behind the intro, while eventHold keeps
    // the clock from running until the intro ends.
    setRaceFlagStatus(flagStatusGreen, objQual);
    eventHold = true;
  }
  intro.Timer += 1;
  if (intro.Timer < kIntroZoomEnd) {
    if (auto* image = intro.IntroImage.get()) {
      image->xScale += 0.001f;
      image->yScale += 0.001f;
      image->alpha = std::min(1.0f, image->alpha + 0.02f);
    }
  } else {
    group->alpha = std::max(0.0f, group->alpha - 0.03f);
  }
  if (intro.Timer >= kIntroFrames) {
    group->isVisible = false;
    intro.Group.remove();
    setRaceFlagStatus(flagStatusGreen, objQual);
    eventHold = false;
  }
}

}  // namespace

// Returns the stage's own length and the clock value at which it ends, breaks included. Stage 2
// gives 300 and 32700, stage 5 gives 21600 and 81600, and a stage outside 1 to 5 gives two zeros.
std::pair<int, int> getStageLength(int stage) {
  if (stage < 1 || stage > 5) return {0, 0};
  int end = 0;
  for (int s = 1; s <= stage; ++s) end += kStageLengths[s - 1];
  return {kStageLengths[stage - 1], end};
}

bool processQual() {
  if (objQual.Flag.Status == flagStatusGreen) {
    // The standings come first so that an elimination in stageMachine works on this frame's order.
    // The clock moves last, so the whole frame sees one time.
    updateQualStandings();
    followPlayerCar();
    if (!objQual.QualComplete && objQual.Time.Value - objQual.LastSave > kSaveEvery) saveQual(objQual);
    stageMachine();
    if (!eventHold) objQual.Time.Value += objQual.Time.Increment;
    else if (objQual.Time.Value == 0) objQual.Time.Value = 1;
  }
  // The ticker keeps running whatever the flag.
  processVTicker(objQual);
  return true;
}

bool updateQualStatus() {
  const bool run = objQual.Status == qualStatusRun;
  setVisibleOf(objQual.QualSetupObj.DisplayGroup, !run);
  setVisibleOf(objQual.QualRunObj.DisplayGroup, run);
  if (!run) {
    pf::fadeVolume(sndChannelSfxBg, 0, 5000);
    pf::log("updateQualStatus: setup for team " + std::to_string(theSeason.TeamNum) + " seat " +
            std::to_string(theSeason.DriverNum));
    const auto& runs = objQual.Activity[theSeason.TeamID][theSeason.DriverNum];
    if (!runs.empty()) {
      pf::log(buildRunDescription(runs));
      addSimulatorFeedback(objQual.QualSetupObj, runs);
    }
  } else {
    // Volume goes to zero before the endless loop starts, so that the engine sound fades in from
    // silence.
    pf::setVolume(sndChannelSfxBg, 0);
    sndChannelCar = pf::play(sfxHolder.RaceBg, {.channel = sndChannelSfxBg, .loops = -1});
    pf::fadeVolume(sndChannelSfxBg, thePlayer.SfxVolume / 100.0, 5000);
  }
  return true;
}

bool skipRestOfQualifying() {
  // Puts the clock at 81590, ten frames before the end of Q3. Stage is left alone so that
  // stageMachine can catch up and carry out the eliminations it has not yet done.
  objQual.Time.Value = getStageLength(5).second - 10;
  eventHold = false;
  return true;
}

void processQualifyingFrame() {
  // The intro runs first because it may turn the flag green, which processQual needs in order to
  // do its work in the same frame.
  runQualIntro();
  processQual();
  TurnPanel& turn = objQual.Turn;
  if (turn.NewMessage != turn.CurrMessage) {
    turn.CurrMessage = turn.NewMessage;
    showRadioText(turn, turn.NewMessage);
    // A clock of 0 would mean no fly-in, leaving the text outside the strip.
    resetTurnMessageLocation(turn, std::max(1, int(objQual.Time.Value)));
  }
  processTurnFlyIn(turn);
  doFlagAnimation(objQual);
}

}  // namespace kv
