// A qualifying session from its first opening to the result: skipped, resumed,
// stored and read back, with the faults of its storage.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <set>

#include "caranim/car_animator.h"
#include "race/frame_tick.h"
#include "race/headless_race.h"
#include "race/qualifying.h"
#include "race_fixture.h"
#include "../support/held_game_file.h"
#include "events/event_services.h"
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/alert.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "race/race_setup.h"
#include "race/season_store.h"
#include "race/ticker_dial.h"
#include "screen/qual_screen.h"
#include "screen/screen_services.h"
#include "shell/dictionary.h"
#include "shell/utilities.h"

using namespace kv;

namespace {

// Another program takes the game file as the game starts the first statement whose
// text holds `from`, and lets go at its first wait: that one read fails, those
// before and after it do not.
class HoldOnRead {
 public:
  explicit HoldOnRead(std::string from) : from_(std::move(from)) {
    sqlite3_trace_v2(kv::ovDB, SQLITE_TRACE_STMT, &HoldOnRead::onStatement, this);
  }
  ~HoldOnRead() {
    sqlite3_trace_v2(kv::ovDB, 0, nullptr, nullptr);
    held.reset();
  }
  HoldOnRead(const HoldOnRead&) = delete;
  HoldOnRead& operator=(const HoldOnRead&) = delete;
  std::optional<HeldGameFile> held;

 private:
  static int onStatement(unsigned, void* self, void* stmt, void*) {
    auto* hold = static_cast<HoldOnRead*>(self);
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    if (!hold->held && sql && std::strstr(sql, hold->from_.c_str()))
      hold->held.emplace(HeldGameFile::Until::FirstWait);
    return 0;
  }
  std::string from_;
};

class QualSession : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    QualAvailable = true;
  }
  void TearDown() override {
    groupQual.remove();
    resetQualRecord();
    RaceWorld::TearDown();
  }
  // Opens year-3 qualifying for the first race with the player in team 6.
  void open(int year = 3, int teamNum = 6) {
    signWith(year, teamNum);
    ASSERT_TRUE(showQual(theSeason.RaceIndex));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) OnTimer();
  }
  int rows(const std::string& sql) { return int(selectNumber(sql)); }
  // Every sector of every run of the session: start, duration, status.
  std::vector<std::tuple<int, int, int, int, int, double, int>> sectors() {
    std::vector<std::tuple<int, int, int, int, int, double, int>> out;
    for (auto& [team, seats] : objQual.Activity)
      for (auto& [seat, runs] : seats)
        for (int r = 1; r <= runs.size(); ++r)
          for (int l = 1; l <= runs[r].Lap.size(); ++l)
            for (int k = 1; k <= 3; ++k) {
              const auto& sec = runs[r].Lap[l].Sector[k];
              out.emplace_back(team, seat, r, l, k, sec.Status == sectorStatusOK ? sec.DurTime : -1, sec.Status);
            }
    return out;
  }
  std::map<std::pair<int, int>, std::pair<int, double>> eliminations() {
    std::map<std::pair<int, int>, std::pair<int, double>> out;
    for (const auto& e : objQual.Standings)
      out[{e.TeamID, e.DriverNum}] = {e.EliminatedStage, e.FastestLap.value_or(-1)};
    return out;
  }
  // Takes a set through the tyre event: its button, then OK.
  void takeTyreSet(int set) {
    showEvent(eventTypeTyre, objQual);
    tapNamed("TyreSet" + std::to_string(set));
    tapNamed("TyreSetOK");
    ASSERT_EQ(objQual.Tyre.TyreSetIndex, set);
    ASSERT_EQ(currEventType, 0);
  }
  // Chooses a set and starts a run through the screen's controls.
  void startPlayerRun(int set, int laps, int fuel) {
    takeTyreSet(set);
    ASSERT_EQ(startRunRefusal(), "");
    showEvent(eventTypeStartRun, objQual);
    EventRecord& rec = objQual.Event[eventTypeStartRun];
    rec.LapControl.Value = laps;
    rec.FuelControl.Value = fuel;
    tapNamed("StartRunOK");
  }
  // A tap on the centre of the visible object with that name, as a script's tapname.
  static void tapNamed(const std::string& name) {
    pf::DisplayObject* o = pf::findByName(name);
    ASSERT_TRUE(o && o->effectivelyVisible()) << name;
    pf::revealInScrollViews(*o);
    const pf::Box b = o->contentBounds();
    pf::injectTouch(pf::TouchPhase::Began, b.x + b.w / 2, b.y + b.h / 2);
    pf::injectTouch(pf::TouchPhase::Ended, b.x + b.w / 2, b.y + b.h / 2);
  }
};

TEST_F(QualSession, SkippingTheRestEliminatesFiveFiveAndClassifiesTen) {
  open();
  frames(101);  // the intro
  ASSERT_FALSE(eventHold);
  ASSERT_EQ(objQual.Standings.size(), 20);
  // The close button's question, answered OK.
  askQuitRace();
  EXPECT_TRUE(eventHold);
  SimulatorButtonOKListener();
  EXPECT_EQ(objQual.Time.Value, 81590);
  frames(30);
  EXPECT_EQ(objQual.Stage, 6);
  EXPECT_TRUE(objQual.QualComplete);
  std::map<int, int> byStage;
  for (const auto& e : objQual.Standings) byStage[e.EliminatedStage]++;
  EXPECT_EQ(byStage[1], 5);
  EXPECT_EQ(byStage[3], 5);
  EXPECT_EQ(byStage[5], 10);
  std::set<int> positions;
  forEachRow("SELECT QualPosition FROM ovQualResult WHERE QualID = ?", {dbValue(objQual.ID)}, [&](const DbRow& r) {
    positions.insert(int(r.integer("QualPosition")));
    return true;
  });
  EXPECT_EQ(positions.size(), 20u);
  EXPECT_EQ(*positions.begin(), 1);
  EXPECT_EQ(*positions.rbegin(), 20);
  QualStatusRecord status;
  EXPECT_EQ(getQualStatusDB(&status), 6);
  EXPECT_EQ(status.StageDescTxt, "Qualifying Complete");
}

TEST_F(QualSession, ARunIntoQ2IsRebuiltTheSameFromTheDatabase) {
  open();
  frames(101);
  startPlayerRun(4, 2, advisedQualFuel(2));
  objQual.Time.Increment = 30;
  while (objQual.Stage < 3 || objQual.Time.Value < 34000) OnTimer();
  const auto before = sectors();
  const auto out = eliminations();
  int knockedOut = 0;
  for (const auto& [car, e] : out) knockedOut += e.first == 1;
  ASSERT_EQ(knockedOut, 5);
  const double clock = objQual.Time.Value;
  saveQual(objQual);
  hideSimulator();
  ASSERT_TRUE(showQual(theSeason.RaceIndex));
  EXPECT_EQ(objQual.Time.Value, int(clock));
  EXPECT_EQ(sectors(), before) << "every sector's time and status recomputed alike";
  frames(5);  // the intro holds the clock while the passed stages are replayed
  EXPECT_EQ(objQual.Stage, 3);
  EXPECT_EQ(eliminations(), out);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovQual"), 1) << "the plans are not seeded twice";
}

TEST_F(QualSession, FirstOpeningStoresEveryPlanAndTheAllocationOnce) {
  open();
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovTyreSet"), 20 * 14);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovQualRun"),
            rows("SELECT COUNT(*) FROM ovQualSampleRun WHERE YearID = 3 AND RaceID = 1 AND NOT (TeamID = " +
                 std::to_string(theSeason.TeamID) + " AND DriverNum = 2)"));
  for (const auto& [team, seats] : objQual.TyreSet)
    for (const auto& [seat, sets] : seats)
      for (const auto& set : sets) EXPECT_GT(set.ID, 0);
}

TEST_F(QualSession, AllocationIs308SetsInYear2AndNoneInYear6) {
  for (auto [year, expected] : {std::pair{2, 308}, std::pair{6, 0}}) {
    signWith(year, 1);
    resetQualRecord();
    createTyreSet(objQual);
    ASSERT_TRUE(loadTyreSet(objQual.TyreSet, theSeason.ID, theRaces[year][1].ID));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ovTyreSet WHERE SeasonID = " + std::to_string(theSeason.ID)), expected)
        << "year " << year;
  }
}

// Fault: an unfinished season's tyre sets and results outlived it, and the next
// season (with the same ids) inherited them; a row of a team not in the year was read.
TEST_F(QualSession, ANewSeasonTakesTheOldOnesSetsAndResultsAway) {
  open();
  queryDB(0, "INSERT INTO ovQualResult (QualID, TeamID, DriverNum, QualPosition) VALUES (?, 1, 1, 1)", objQual.ID);
  queryDB(0, "INSERT INTO ovTyreSet (SeasonID, TeamID, DriverNum, RaceID, SetNum, TyreTypeIndex, CurrWear, "
             "CumulativeDeg, Laps) VALUES (?, 11, 1, 1, 1, 1, 0, 0, 0)", theSeason.ID);
  resetQualRecord();
  createTyreSet(objQual);
  loadTyreSet(objQual.TyreSet, theSeason.ID, 1);
  EXPECT_EQ(objQual.TyreSet.count(11), 0u) << "team 11 does not race in year 3";
  signWith(3, 6);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovTyreSet"), 0);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovQualResult"), 0);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovQual"), 0);
}

// Fault: the allocation was stored set by set outside a transaction.
TEST_F(QualSession, AnAllocationThatFailsPartWayStoresNothing) {
  signWith(3, 6);
  execSilent("CREATE TRIGGER full BEFORE INSERT ON ovTyreSet WHEN (SELECT COUNT(*) FROM ovTyreSet) >= 100 "
             "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  resetQualRecord();
  createTyreSet(objQual);
  EXPECT_FALSE(loadTyreSet(objQual.TyreSet, theSeason.ID, 1));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovTyreSet"), 0);
  EXPECT_FALSE(pf::openAlerts().empty()) << "the player is told";
}

// Fault: a session and its sets that could not be read passed for none, and a second
// session and fresh sets were stored beside them as soon as the file was free again.
TEST_F(QualSession, ASessionOrSetsThatCouldNotBeReadAreNotStoredAgain) {
  open();
  const int sessions = rows("SELECT COUNT(*) FROM ovQual"), sets = rows("SELECT COUNT(*) FROM ovTyreSet");
  ASSERT_GT(sets, 0);
  groupQual.remove();
  resetQualRecord();
  pf::clearAlerts();
  {
    HeldGameFile other(HeldGameFile::Until::FirstWait);
    EXPECT_FALSE(loadQual(objQual));
  }
  {
    HeldGameFile other(HeldGameFile::Until::FirstWait);
    createTyreSet(objQual);
    EXPECT_FALSE(loadTyreSet(objQual.TyreSet, theSeason.ID, theRaces[3][1].ID));
  }
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovQual"), sessions);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovTyreSet"), sets);
  ASSERT_FALSE(pf::alertHistory().empty());
  for (const auto& a : pf::alertHistory()) EXPECT_EQ(a.title, getText("GameFile:01")) << a.message;
}

// Fault: a session that could not be read passed for loaded: the screen ran on a
// session that was never stored and its runs went under QualID 0.
TEST_F(QualSession, ASessionThatCouldNotBeReadOpensNoScreen) {
  open();
  const int id = objQual.ID;
  hideSimulator();
  pf::clearAlerts();
  levelLoaderDest = levelLoaderTypeQual;
  {
    HeldGameFile other;
    levelLoader();
  }
  EXPECT_FALSE(groupQual);
  EXPECT_EQ(myGameStatus, gameStatusMainMenu);
  EXPECT_TRUE(groupMainMenu) << "back on the season menu";
  EXPECT_EQ(objQual.ID, 0);
  frames(120);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovQualRun WHERE QualID NOT IN (SELECT QualID FROM ovQual)"), 0);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovQual"), 1);
  ASSERT_FALSE(pf::alertHistory().empty());
  for (const auto& a : pf::alertHistory()) EXPECT_EQ(a.title, getText("GameFile:01")) << a.message;
  // The file free again, the same hand-over opens the stored session.
  pf::clearAlerts();
  levelLoader();
  ASSERT_TRUE(groupQual);
  EXPECT_EQ(myGameStatus, gameStatusQual);
  EXPECT_EQ(objQual.ID, id);
}

// Fault: a re-join whose runs or laps could not be read rebuilt the session from the
// part that was read, and the Q3 result was later written from it.
TEST_F(QualSession, ARejoinWhoseRunsOrLapsCouldNotBeReadRebuildsAndWritesNothing) {
  open();
  frames(101);
  startPlayerRun(4, 2, advisedQualFuel(2));
  objQual.Time.Increment = 30;
  frames(400);
  saveQual(objQual);
  hideSimulator();
  const auto stored = [this] {
    return std::vector<int>{rows("SELECT COUNT(*) FROM ovQualRun"), rows("SELECT COUNT(*) FROM ovLap"),
                            rows("SELECT COUNT(*) FROM ovQualResult"), rows("SELECT SUM(QualCurr) FROM ovQual"),
                            rows("SELECT SUM(Sector1Agro + Sector2Agro + Sector3Agro) FROM ovLap")};
  };
  const auto before = stored();
  ASSERT_GT(before[1], 0);
  for (const char* from : {"FROM ovQualRun", "FROM ovLap"}) {
    pf::clearAlerts();
    {
      HoldOnRead hold(from);
      EXPECT_FALSE(showQual(theSeason.RaceIndex)) << from;
      EXPECT_TRUE(hold.held) << "the read of " << from << " was reached";
    }
    EXPECT_FALSE(groupQual) << from;
    EXPECT_TRUE(objQual.Activity.empty()) << from;
    frames(60);
    EXPECT_EQ(stored(), before) << from;
    int told = 0;
    for (const auto& a : pf::alertHistory()) told += a.title == getText("GameFile:01");
    EXPECT_EQ(told, 1) << from;
  }
  ASSERT_TRUE(showQual(theSeason.RaceIndex)) << "read whole once the file is free";
}

// Fault: a stored status that could not be read passed for "not started" (the
// qualify question) or for "no result" (a grid drawn afresh at random).
TEST_F(QualSession, AStatusThatCouldNotBeReadAsksNothingAndDrawsNoGrid) {
  open();
  frames(101);
  skipRestOfQualifying();
  frames(30);
  ASSERT_TRUE(objQual.QualComplete);
  hideSimulator();
  ASSERT_EQ(getQualStatusDB(), 6);
  for (const char* from : {"FROM ovQual WHERE", "FROM ovQualResult"}) {
    HoldOnRead hold(from);
    QualStatusRecord status;
    EXPECT_LT(getQualStatusDB(&status), 0) << from;
    EXPECT_TRUE(status.Standings.empty()) << from;
  }
  showMainMenu();
  pf::clearAlerts();
  {
    HoldOnRead hold("FROM ovQual WHERE");
    requestRaceStart();
  }
  EXPECT_FALSE(handOverPending());
  EXPECT_NE(objMainMenu.MenuMessageDialog.OKType, menuDialogTypeQual) << "no question over a failed read";
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(pf::alertHistory()[0].title, getText("GameFile:01"));
  pf::clearAlerts();
  levelLoaderDest = levelLoaderTypeRace;
  {
    HoldOnRead hold("FROM ovQualResult");
    levelLoader();
  }
  EXPECT_FALSE(groupRace) << "no race on a grid drawn afresh";
  EXPECT_EQ(myGameStatus, gameStatusMainMenu);
  EXPECT_TRUE(groupMainMenu);
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(pf::alertHistory()[0].title, getText("GameFile:01"));
  levelLoader();
  ASSERT_TRUE(groupRace);
  EXPECT_EQ(qualPositionOf(objRace.Standings[1].TeamIndex, objRace.Standings[1].DriverIndex), 1)
      << "the grid is the result once it is read";
}

// Fault: the dialog advised 2 litres a lap, too little on nearly every circuit.
TEST_F(QualSession, TheAdvisedFuelCompletesTheRunOnEveryCircuit) {
  signWith(3, 6);
  DbTransaction tx;  // the runs' rows are not the point; keep them off the disk
  for (int year : {1, 3}) {
    theSeason.YearID = year;
    for (int raceIndex = 1; raceIndex <= theRaces[year].size(); ++raceIndex) {
      theSeason.RaceIndex = raceIndex;
      theSeason.TeamID = theTeamsByNum[year][6].ID;
      resetQualRecord();
      createTyreSet(objQual);
      objQual.TyreSet[theSeason.TeamID][2].push_back({0, 1, theRaces[year][raceIndex].PrimeTyreIndex, 0, 0, 0});
      for (int laps : {1, 2, 10}) {
        auto& runs = objQual.Activity[theSeason.TeamID][2];
        const int n = createNewQualRun(runs, 1, 0, laps, advisedQualFuel(laps), 5, 5, 2, 1,
                                       {0, theSeason.TeamID, 2, raceIndex, std::nullopt});
        for (const auto& lap : runs[n].Lap)
          for (const auto& sec : lap.Sector)
            EXPECT_EQ(sec.Status, sectorStatusOK) << "year " << year << " race " << raceIndex << " laps " << laps;
        runs.clear();
      }
    }
  }
}

// Fault: the plans' fuel was too little on short circuits; on circuit 6 the whole
// field stopped on track.
TEST_F(QualSession, PlannedRunsHaveTheFuelTheirPlanNeeds) {
  signWith(3, 6);
  for (int i = 1; i <= theRaces[3].size(); ++i)
    if (theRaces[3][i].ID == 6) theSeason.RaceIndex = i;
  ASSERT_EQ(theRaces[3][theSeason.RaceIndex].ID, 6);
  ASSERT_TRUE(showQual(theSeason.RaceIndex));
  int planned = 0;
  for (const auto& [team, seats] : objQual.Activity)
    for (const auto& [seat, runs] : seats)
      for (const auto& run : runs) {
        ++planned;
        for (const auto& lap : run.Lap)
          for (const auto& sec : lap.Sector) EXPECT_EQ(sec.Status, sectorStatusOK) << team << "/" << seat;
      }
  EXPECT_GT(planned, 0);
}

// Fault: the clock runs while the start-run dialog is open, and its OK did not ask again.
TEST_F(QualSession, StartRunOkAsksTheChecksAgain) {
  open();
  frames(101);
  takeTyreSet(1);
  showEvent(eventTypeStartRun, objQual);
  EXPECT_FALSE(eventHold) << "the dialog leaves the clock running";
  EXPECT_EQ(objQual.Event[eventTypeStartRun].FuelControl.Value, advisedQualFuel(2));
  EXPECT_GE(objQual.Event[eventTypeStartRun].FuelControl.MaxValue, advisedQualFuel(10));
  objQual.Time.Value = 32400;
  frames(2);
  ASSERT_EQ(objQual.Stage, 2);
  tapNamed("StartRunOK");
  EXPECT_TRUE(objQual.Activity[theSeason.TeamID][2].empty());
  EXPECT_EQ(objQual.MenuMessageDialog.DialogType, raceDialogTypeInfo2);
  EXPECT_EQ(objQual.MenuMessageDialog.MessageTxt->text(), "Wait until the stage begins");
}

TEST_F(QualSession, StartRunRefusalsInOrder) {
  open();
  frames(101);
  QualStandingEntry* me = playerQualEntry();
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(startRunRefusal(), "You need to select a tyre set for this run - tap the tyre to select a tyre set");
  me->FuelEmpty = true;
  EXPECT_EQ(startRunRefusal(), "You ran out of fuel - you can no longer start a run");
  me->Eliminated = true;
  EXPECT_EQ(startRunRefusal(), "You have already been eliminated from this qualifying session");
  objQual.Stage = 4;
  EXPECT_EQ(startRunRefusal(), "Wait until the stage begins");
}

// Fault: a recomputed lap skipped the previous run's dry test, and the stop was
// known only to a car sprite.
TEST_F(QualSession, ARunAfterADryRunStaysDryWhenRecomputedAndTheEntryKnows) {
  signWith(3, 6);
  resetQualRecord();
  loadQual(objQual);  // no screen: no car animators
  createTyreSet(objQual);
  objQual.TyreSet[theSeason.TeamID][2].push_back({0, 1, 1, 0, 0, 0});
  objQual.Standings.clear();
  QualStandingEntry me;
  me.isPlayer = true;
  me.TeamID = theSeason.TeamID;
  me.TeamNum = theSeason.TeamNum;
  me.DriverNum = 2;
  me.OriginalIndex = 1;
  objQual.Standings.push_back(me);
  auto& runs = objQual.Activity[theSeason.TeamID][2];
  const QualRunInfo info{objQual.ID, theSeason.TeamID, 2, theSeason.RaceIndex, std::nullopt};
  createNewQualRun(runs, 1, 100, 1, 0, 5, 5, 2, 1, info);  // dry from its first sector
  createNewQualRun(runs, 1, 20000, 1, 30, 5, 5, 2, 1, info);
  EXPECT_EQ(runs[2].Lap[1].Sector[1].Status, sectorStatusFuelEmpty);
  runs[2].FuelCurr = 30;
  updateLap(runs[2], 1, {driverAgroHigh, driverAgroHigh, driverAgroHigh}, 20000, 2);
  for (const auto& sec : runs[2].Lap[1].Sector) EXPECT_EQ(sec.Status, sectorStatusFuelEmpty);
  objQual.Time.Value = 150;
  updateQualStandings();
  EXPECT_TRUE(playerQualEntry()->FuelEmpty);
  EXPECT_FALSE(playerQualEntry()->Animating);
}

// Fault: at the Q1 and Q2 flags a lap under way did not count, while at the end of
// Q3 it did.
TEST_F(QualSession, ALapBegunBeforeTheQ1FlagSavesTheCar) {
  signWith(3, 6);
  resetQualRecord();
  loadQual(objQual);
  objQual.Activity.clear();
  objQual.Standings.clear();
  const auto& order = theTeamsByNum[3];
  for (int n = 1; n <= order.size(); ++n)
    for (int s = 1; s <= 2; ++s) {
      QualStandingEntry e;
      e.OriginalIndex = (n - 1) * 2 + s;
      e.TeamNum = n;
      e.TeamID = order[n].ID;
      e.DriverNum = s;
      objQual.Standings.push_back(e);
    }
  // The car that sorts last without a time drives one lap across the flag.
  const int lastTeam = order[order.size()].ID;
  QualRunRecord run;
  run.Stage = 1;
  run.RunStart = 32000;
  QualLapRecord lap;
  lap.Type = LapTypeQualFlying;
  for (int k = 1; k <= 3; ++k) {
    lap.Sector[k].StartTime = 32300 + 100 * (k - 1);
    lap.Sector[k].DurTime = 100;
  }
  run.Lap.push_back(lap);
  objQual.Activity[lastTeam][2].push_back(run);
  objQual.Flag.Status = flagStatusGreen;
  objQual.Time.Value = 32390;
  while (objQual.Stage < 2) processQual();
  processQual();  // the break's first frame: the order with the lap in full, then the knock-out
  ASSERT_EQ(objQual.PendingElimination, 0);
  const QualStandingEntry* car = nullptr;
  for (const auto& e : objQual.Standings)
    if (e.TeamID == lastTeam && e.DriverNum == 2) car = &e;
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->EliminatedStage, 6) << "not knocked out";
  EXPECT_EQ(objQual.Standings[1].TeamID, lastTeam) << "the only time, first";
}

// Fault: completion was judged from the stored clock, the dialog opened before the
// result was written, and a failed write went unnoticed.
TEST_F(QualSession, OnlyAWrittenResultCompletesTheSession) {
  open();
  frames(101);
  objQual.Time.Value = 81700;
  saveQual(objQual);
  QualStatusRecord status;
  EXPECT_EQ(getQualStatusDB(&status), 5) << "a clock past the end without a result is still under way";
  EXPECT_EQ(status.StageDescTxt, "Q3");
  EXPECT_EQ(status.StageTimeTxt, "12:00");
  execSilent("CREATE TRIGGER refuse BEFORE INSERT ON ovQualResult BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  frames(10);
  EXPECT_FALSE(pf::openAlerts().empty());
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovQualResult"), 0);
  EXPECT_EQ(getQualStatusDB(), 5);
  EXPECT_NE(objQual.MenuMessageDialog.MessageTxt->text(), "The grid has been decided!");
  // No clock save every frame after the attempt.
  const int stored = rows("SELECT QualCurr FROM ovQual");
  frames(200);
  EXPECT_EQ(rows("SELECT QualCurr FROM ovQual"), stored);
}

// A kill or a failure in the middle of a step must not leave part of it on disk:
// a run with one of its laps, or some sets worn and the rest not.
TEST_F(QualSession, AFailureInTheMiddleOfAStepLeavesNoneOfItsRows) {
  open();
  frames(101);
  const int runsBefore = rows("SELECT COUNT(*) FROM ovQualRun"), lapsBefore = rows("SELECT COUNT(*) FROM ovLap");
  // The third lap of the player's run finds no room.
  execSilent("CREATE TEMP TRIGGER full BEFORE INSERT ON ovLap WHEN (SELECT COUNT(*) FROM ovLap WHERE QualRunID = "
             "NEW.QualRunID) >= 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  pf::clearAlerts();
  startPlayerRun(4, 3, advisedQualFuel(3));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovQualRun"), runsBefore);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovLap"), lapsBefore);
  EXPECT_EQ(pf::alertHistory().size(), 1u) << "the player is told once";
  const auto& run = objQual.Activity[theSeason.TeamID][theSeason.DriverNum][objQual.RunIndex];
  EXPECT_EQ(run.ID, 0) << "no id of a row that was rolled back";
  for (const auto& lap : run.Lap) EXPECT_EQ(lap.ID, 0);
  execSilent("DROP TRIGGER full");

  // The end of Q3: the result and the wear of every set, one step. The update of a
  // set in the middle of the list fails.
  const double wearBefore = selectNumber("SELECT TOTAL(CumulativeDeg) + TOTAL(Laps) FROM ovTyreSet");
  const int middle = rows("SELECT TyreSetID FROM ovTyreSet ORDER BY TyreSetID LIMIT 1 OFFSET 150");
  execSilent("CREATE TEMP TRIGGER worn BEFORE UPDATE ON ovTyreSet WHEN NEW.TyreSetID = " + std::to_string(middle) +
             " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  objQual.Time.Value = 81700;
  pf::clearAlerts();
  frames(10);
  EXPECT_EQ(selectNumber("SELECT TOTAL(CumulativeDeg) + TOTAL(Laps) FROM ovTyreSet"), wearBefore);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM ovQualResult"), 0);
  EXPECT_EQ(getQualStatusDB(), 5);
  EXPECT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_NE(objQual.MenuMessageDialog.MessageTxt->text(), "The grid has been decided!");
}

TEST_F(QualSession, TheGridFollowsTheResultAndACarItLacksStartsLast) {
  open();
  frames(101);
  skipRestOfQualifying();
  frames(30);
  ASSERT_EQ(getQualStatusDB(), 6);
  const int lastTeam = theTeamsByNum[3][1].ID;
  execSilent("DELETE FROM ovQualResult WHERE TeamID = ? AND DriverNum = 1", {dbValue(lastTeam)});
  groupQual.remove();
  myGameStatus = gameStatusMainMenu;
  ASSERT_TRUE(showRace(theSeason.RaceIndex));
  const auto& grid = objRace.Standings;
  EXPECT_EQ(grid[grid.size()].TeamIndex, lastTeam);
  EXPECT_EQ(grid[grid.size()].DriverIndex, 1);
  for (int p = 1; p < grid.size(); ++p) EXPECT_EQ(qualPositionOf(grid[p].TeamIndex, grid[p].DriverIndex) > 0, true);
  for (int p = 2; p < grid.size(); ++p)
    EXPECT_LT(qualPositionOf(grid[p - 1].TeamIndex, grid[p - 1].DriverIndex),
              qualPositionOf(grid[p].TeamIndex, grid[p].DriverIndex));
}

// The grid dialog lists the qualifying order: name, team, and the stage the car
// reached with its time (Q1, Q2) or its gap to pole (Q3); the player's row in red.
// Stored numbers the game never writes: the row is left out with one report, so a
// negative position takes no pole, an extreme one overflows nothing, and a set's
// wear never shows as a wrapped percentage.
TEST_F(QualSession, HostileStoredResultsAndSetsAreLeftOutAndReported) {
  open();
  frames(101);
  skipRestOfQualifying();
  frames(30);
  ASSERT_EQ(getQualStatusDB(), 6);
  struct Case {
    int teamNum, seat;
    const char* table;
    const char* column;
    const char* value;
  };
  const Case cases[] = {
      {10, 1, "ovQualResult", "QualPosition", "-5"},
      {9, 1, "ovQualResult", "QualPosition", "2147483647"},
      {8, 1, "ovQualResult", "QualPosition", "-2147483648"},
      {7, 1, "ovTyreSet", "CumulativeDeg", "-1e300"},
      {7, 2, "ovTyreSet", "CumulativeDeg", "1e300"},
      {5, 1, "ovTyreSet", "Laps", "-2147483648"},
      {5, 2, "ovTyreSet", "TyreTypeIndex", "2147483647"},
  };
  for (const Case& c : cases)
    execSilent(std::string("UPDATE ") + c.table + " SET " + c.column + " = " + c.value +
                   " WHERE TeamID = ? AND DriverNum = ? AND " +
                   (std::string(c.table) == "ovTyreSet" ? "SetNum = 1" : "1"),
               {dbValue(theTeamsByNum[3][c.teamNum].ID), dbValue(c.seat)});
  pf::clearAlerts();
  groupQual.remove();
  myGameStatus = gameStatusMainMenu;
  ASSERT_TRUE(showRace(theSeason.RaceIndex));
  const auto& grid = objRace.Standings;
  std::set<std::pair<int, int>> last;
  for (int p = grid.size() - 2; p <= grid.size(); ++p) last.insert({grid[p].TeamIndex, grid[p].DriverIndex});
  for (int n : {10, 9, 8}) EXPECT_TRUE(last.count({theTeamsByNum[3][n].ID, 1})) << "team number " << n << " starts last";
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(pf::alertHistory()[0].title, "Game Data Problem");
  for (const char* v : {"QualPosition -5", "QualPosition 2147483647", "QualPosition -2147483648"})
    EXPECT_TRUE(pf::alertHistory()[0].message.find(v) != std::string::npos) << pf::alertHistory()[0].message;

  // Opening qualifying again reads the sets: the damaged ones are not among them.
  hideSimulator();
  pf::clearAlerts();
  ASSERT_TRUE(showQual(theSeason.RaceIndex));
  for (const Case& c : cases) {
    if (std::string(c.table) != "ovTyreSet") continue;
    const int team = theTeamsByNum[3][c.teamNum].ID;
    for (const auto& set : objQual.TyreSet[team][c.seat]) EXPECT_NE(set.SetNum, 1) << c.column << " " << c.value;
    for (int k = 1; k <= objQual.TyreSet[team][c.seat].size(); ++k)
      EXPECT_EQ(getTyreStatus(team, c.seat, k).find('-'), std::string::npos) << getTyreStatus(team, c.seat, k);
  }
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  for (const char* v : {"CumulativeDeg -1e+300", "CumulativeDeg 1e+300", "Laps -2147483648", "TyreTypeIndex 2147483647"})
    EXPECT_TRUE(pf::alertHistory()[0].message.find(v) != std::string::npos) << pf::alertHistory()[0].message;
}

TEST_F(QualSession, TheGridDialogListsTheQualifyingOrderWithTimesAndStages) {
  open();
  frames(101);
  skipRestOfQualifying();
  frames(30);
  ASSERT_TRUE(objQual.QualComplete);
  const SimulatorMessageDialog& d = objQual.MenuMessageDialog;
  ASSERT_TRUE(d.RaceResultsScrollView && d.RaceResultsScrollView->effectivelyVisible());
  std::vector<const pf::TextObject*> texts;
  for (const auto& child : d.RaceResultsScrollView->content()->children())
    if (child->kind() == pf::DisplayObject::Kind::Text) texts.push_back(static_cast<const pf::TextObject*>(child.get()));
  ASSERT_EQ(texts.size(), 20u * 4) << "number, name, team and session for every car";
  std::map<int, std::pair<int, int>> stored;  // position -> team, seat
  forEachRow("SELECT QualPosition, TeamID, DriverNum FROM ovQualResult WHERE QualID = ?", {dbValue(objQual.ID)},
             [&](const DbRow& r) {
               stored[int(r.integer("QualPosition"))] = {int(r.integer("TeamID")), int(r.integer("DriverNum"))};
               return true;
             });
  ASSERT_EQ(stored.size(), 20u);
  const double pole = objQual.Standings[1].FastestLap.value_or(0);
  for (int i = 1; i <= 20; ++i) {
    const pf::TextObject* const* row = &texts[size_t(4 * (i - 1))];
    const QualStandingEntry& e = objQual.Standings[i];
    EXPECT_EQ(stored[i], std::make_pair(e.TeamID, e.DriverNum)) << "the list is the stored order, position " << i;
    const double lap = e.FastestLap.value_or(0);
    const std::string stage = i <= 10 ? " Q3" : i <= 15 ? " Q2" : " Q1";
    std::string time = lap > 0 ? formatTime(lap, timeTypeTenths) : "-";
    if (i > 1 && i <= 10 && lap > 0) time = "+ " + formatTime(lap - pole, timeTypeTenths);
    EXPECT_EQ(row[0]->text(), std::to_string(i));
    EXPECT_EQ(row[1]->text(), e.isPlayer ? thePlayer.Name : theTeams[3][e.TeamID].TeamMember[e.DriverNum].Name) << i;
    // The team name gives way to the session's text, shortened where it must be.
    std::string team = row[2]->text();
    if (team.size() >= 3 && team.compare(team.size() - 3, 3, "\u2026") == 0) team.resize(team.size() - 3);
    EXPECT_EQ(theTeams[3][e.TeamID].TeamName.rfind(team, 0), 0u) << row[2]->text();
    EXPECT_EQ(row[3]->text(), time + stage) << "position " << i;
    const pf::Color ink = row[1]->fill;
    EXPECT_EQ(ink.r == 217 && ink.g == 56 && ink.b == 51, e.isPlayer) << "only the player's row is red";
  }
  EXPECT_GT(pole, 0) << "pole has a time";
  EXPECT_FALSE(d.RaceResultsPodiumGroup) << "no podium after qualifying";
}

// Fault: Done on the grid dialog asked the race screen's dialog, which after an earlier
// race in the same run had already left, so Done did nothing.
TEST_F(QualSession, DoneOnTheGridLeavesForTheSeasonMenuAfterAnEarlierRace) {
  objRace.MenuMessageDialog.LeaveRequested = true;  // as a race screen left before leaves it
  open();
  frames(101);
  skipRestOfQualifying();
  frames(30);
  ASSERT_TRUE(objQual.QualComplete);
  ASSERT_TRUE(pf::tapOn("ResultsOKButt"));
  EXPECT_TRUE(runFramesUntil([] { return myGameStatus == gameStatusMainMenu; }, 10));
  EXPECT_FALSE(groupQual);
  EXPECT_EQ(getQualStatusDB(), 6);
}

// The weather box opens the forecast on the qualifying screen as on the race: it
// holds the clock, its dim layer takes every touch, and in qualifying it shows no
// race forecast. Its OK closes this screen's forecast: touches reach the screen
// again and the clock runs on.
TEST_F(QualSession, TheForecastOverQualifyingHoldsTheClockAndItsOKClosesIt) {
  open();
  frames(101);  // the intro
  ASSERT_FALSE(eventHold);
  const pf::Box box = objQual.WeatherArea->contentBounds();
  pf::injectTap(box.x + box.w / 2, box.y + box.h / 2);
  ASSERT_EQ(currEventType, eventTypeWeatherForecast);
  EXPECT_TRUE(eventHold);
  const EventRecord& frame = objQual.Event[1];
  const EventRecord& fc = objQual.Event[eventTypeWeatherForecast];
  EXPECT_TRUE(fc.Group->effectivelyVisible());
  EXPECT_EQ(frame.HeadingTxt->text(), getText("Event:28"));
  EXPECT_EQ(frame.ExplanationTxt->text(), getText("Event:29"));
  EXPECT_EQ(fc.ThisLapLabel->text(), getText("Event:01"));
  EXPECT_EQ(fc.NextLapLabel->text(), getText("Event:02"));
  for (const auto* t : {&fc.ThisLapTxt, &fc.NextLapTxt, &fc.ForecastTextLabel, &fc.ForecastText})
    EXPECT_EQ((*t)->text(), "");

  const double clock = objQual.Time.Value;
  frames(10);
  EXPECT_EQ(objQual.Time.Value, clock) << "the forecast holds the clock";
  tapNamed("SpeedControl");  // beneath the dim layer
  EXPECT_EQ(objQual.Time.Increment, 1);

  tapNamed("ForecastOK");
  EXPECT_EQ(currEventType, 0);
  EXPECT_FALSE(eventHold);
  EXPECT_FALSE(fc.Group->effectivelyVisible());
  EXPECT_FALSE(frame.Group->effectivelyVisible());
  tapNamed("SpeedControl");
  EXPECT_EQ(objQual.Time.Increment, 10) << "touches reach the screen again";
  frames(3);
  EXPECT_EQ(objQual.Time.Value, clock + 30);
}

// The back key asks to leave, as in the race, with the clock running behind the
// question; whatever the question was put over is sound once it is answered.
TEST_F(QualSession, TheBackKeyAsksToLeaveWhateverIsOpen) {
  const auto back = [] { EXPECT_TRUE(onKeyEvent("up", "back")); };
  const SimulatorMessageDialog& d = objQual.MenuMessageDialog;
  const auto asking = [&d] { return d.Group->isVisible && d.DialogType == raceDialogTypeQualQuit; };
  open();
  frames(50);  // the intro holds the clock
  back();
  EXPECT_TRUE(asking());
  EXPECT_EQ(d.MessageTxt->text(), getText("Race:47"));
  SimulatorButtonCancelListener();
  EXPECT_TRUE(eventHold) << "the intro still holds the clock";
  frames(60);
  ASSERT_FALSE(eventHold);

  // On the setup view: the clock runs on behind the question, and on after Cancel.
  back();
  const double clock = objQual.Time.Value;
  frames(5);
  EXPECT_EQ(objQual.Time.Value, clock + 5);
  SimulatorButtonCancelListener();
  EXPECT_FALSE(eventHold);
  EXPECT_FALSE(d.Group->isVisible);

  // Over the tyre-set list: Cancel leaves the list open and holding.
  showEvent(eventTypeTyre, objQual);
  ASSERT_TRUE(eventHold);
  back();
  EXPECT_TRUE(asking());
  SimulatorButtonCancelListener();
  EXPECT_EQ(currEventType, eventTypeTyre);
  EXPECT_TRUE(eventHold);
  hideEvent(objQual);

  // Over the pause: the question takes its place and gives the paused sound back.
  pauseRace();
  back();
  EXPECT_TRUE(asking());
  EXPECT_EQ(d.ButtonOKLabel->text(), "OK");
  SimulatorButtonCancelListener();
  EXPECT_FALSE(d.AudioPaused);
  EXPECT_FALSE(eventHold);

  // Over the start-run dialog, answered OK: the dialog closes with the session and no
  // run is started from it afterwards.
  takeTyreSet(4);
  showEvent(eventTypeStartRun, objQual);
  back();
  EXPECT_TRUE(asking());
  SimulatorButtonOKListener();
  EXPECT_EQ(currEventType, 0);
  EXPECT_FALSE(eventHold);
  EXPECT_EQ(objQual.Time.Value, 81590);
  frames(30);
  ASSERT_TRUE(objQual.QualComplete);
  EXPECT_TRUE(objQual.Activity[theSeason.TeamID][theSeason.DriverNum].empty());

  // The grid's dialog stays through the key; once Done is pressed the key does nothing.
  back();
  EXPECT_EQ(d.DialogType, raceDialogTypeInfo);
  EXPECT_TRUE(d.RaceResultGroup->isVisible);
  ASSERT_TRUE(pf::tapOn("ResultsOKButt"));
  back();
  EXPECT_EQ(d.DialogType, raceDialogTypeInfo);
  EXPECT_TRUE(runFramesUntil([] { return myGameStatus == gameStatusMainMenu; }, 10));
  EXPECT_FALSE(groupQual);
  EXPECT_FALSE(eventHold);
}

// The option compound's fourth set waits for Q3: a tap on it says so, keeps the set
// chosen before and leaves the list open and holding the clock.
TEST_F(QualSession, ASetKeptForQ3SaysSoAndKeepsTheChoice) {
  open();
  frames(101);
  // This race's allocation has three option sets: the last set becomes a fourth.
  auto& sets = objQual.TyreSet[theSeason.TeamID][theSeason.DriverNum];
  const int kept = sets.size();
  sets[kept].TyreTypeIndex = theRaces[3][theSeason.RaceIndex].OptionTyreIndex;
  sets[kept].SetNum = 4;
  ASSERT_FALSE(isTyreSetAvailable(sets[kept], 1));
  takeTyreSet(1);
  showEvent(eventTypeTyre, objQual);
  tapNamed("TyreSet" + std::to_string(kept));
  const SimulatorMessageDialog& d = objQual.MenuMessageDialog;
  EXPECT_TRUE(d.Group->isVisible);
  EXPECT_EQ(d.MessageTxt->text(),
            "This tyre set is only available in Q3 (for those that qualify), or in the race (for those that don't "
            "qualify for Q3).");
  EXPECT_EQ(objQual.Tyre.TyreSetIndex, 1);
  SimulatorButtonOKListener();
  EXPECT_EQ(currEventType, eventTypeTyre);
  EXPECT_TRUE(eventHold) << "the list is still open";
  EventRecord& rec = objQual.Event[eventTypeTyre];
  EXPECT_EQ(rec.TargetTyre, 0);
  EXPECT_EQ(rec.TyreSetButton.at(1)->defaultView()->fill, (pf::Color{2, 141, 210, 255})) << "the earlier choice stays marked";
  EXPECT_EQ(rec.TyreSetButton.at(kept)->defaultView()->fill, (pf::Color{255, 255, 255, 255}));
}

// The list puts a head above each compound's first set: sets M, M, S give two,
// before the first and before the third, and every set its 0.6-wide button.
TEST_F(QualSession, TheTyreSetListHasAHeadAboveEachCompoundsFirstSet) {
  open();
  auto& sets = objQual.TyreSet[theSeason.TeamID][theSeason.DriverNum];
  sets = List1<TyreSetRecord>{};
  for (int type : {3, 3, 2}) sets.push_back({0, sets.size() + 1, type, 0, 0, 0});
  auto group = pf::newGroup();
  EventRecord rec;
  rec.ScrollRect = {10, 60, 300, 312};
  buildSimulatorTyreSetScroll(*group, rec, buildSimulatorTyreSpriteSheet(), objQual);
  auto head = [&](int k) { return dynamic_cast<pf::TextObject*>(pf::findByName("TyreSetHead" + std::to_string(k), group.get())); };
  ASSERT_TRUE(head(1) && head(3));
  EXPECT_FALSE(head(2));
  EXPECT_EQ(head(1)->text(), theTyreTypes[3].Name + " Tyre Sets");
  EXPECT_EQ(head(3)->text(), theTyreTypes[2].Name + " Tyre Sets");
  ASSERT_EQ(rec.TyreSetButton.size(), 3u);
  float lastTop = -1;
  for (auto& [k, button] : rec.TyreSetButton) {
    EXPECT_FLOAT_EQ(button->buttonWidth(), 180);
    EXPECT_FLOAT_EQ(button->buttonHeight(), 34);
    EXPECT_GT(button->y, lastTop) << "set " << k << " stands below the one before";
    lastTop = button->y;
  }
  EXPECT_GT(head(3)->y, rec.TyreSetButton[2]->y);
  EXPECT_LT(head(3)->y, rec.TyreSetButton[3]->y);
  EXPECT_EQ(rec.TyreSetScrollView->id, "TyreSetScroller");
  group->removeSelf();
}

// A tap marks a set (blue, every other one white) and readies OK; only OK takes it
// for the next run and closes the list. OK with nothing marked does nothing, and the
// list opens again with nothing marked for OK but the set in use shown blue.
TEST_F(QualSession, ATapMarksASetAndOkTakesIt) {
  open();
  frames(101);
  const pf::Color blue{2, 141, 210, 255}, white{255, 255, 255, 255};
  EventRecord& rec = objQual.Event[eventTypeTyre];
  auto look = [&](int k) { return rec.TyreSetButton.at(k)->defaultView()->fill; };
  showEvent(eventTypeTyre, objQual);
  EXPECT_TRUE(eventHold);
  EXPECT_EQ(objQual.Event[1].HeadingTxt->text(), "Select Tyre Set");
  EXPECT_EQ(rec.TyreSetButton.at(2)->label(), "        Set 2: 100%, 0 Laps");
  const pf::Color idle = rec.ButtonOK.Label->fill;
  tapNamed("TyreSetOK");
  EXPECT_EQ(currEventType, eventTypeTyre) << "nothing to confirm yet";
  EXPECT_EQ(objQual.Tyre.TyreSetIndex, 0);

  tapNamed("TyreSet2");
  tapNamed("TyreSet5");
  EXPECT_EQ(rec.TargetTyre, 5);
  EXPECT_EQ(look(5), blue);
  const int last = int(rec.TyreSetButton.size());
  for (int k : {1, 2, last}) EXPECT_EQ(look(k), white) << k;
  EXPECT_NE(rec.ButtonOK.Label->fill, idle);
  EXPECT_EQ(objQual.Tyre.TyreSetIndex, 0) << "only OK takes the set";
  tapNamed("TyreSetOK");
  EXPECT_EQ(currEventType, 0);
  EXPECT_EQ(objQual.Tyre.TyreSetIndex, 5);
  const int compound = objQual.TyreSet[theSeason.TeamID][theSeason.DriverNum][5].TyreTypeIndex;
  EXPECT_EQ(objQual.Tyre.Sprite->sequence(), std::to_string(compound));

  showEvent(eventTypeTyre, objQual);
  EXPECT_EQ(rec.TargetTyre, 0);
  EXPECT_EQ(rec.ButtonOK.Label->fill, idle);
  EXPECT_EQ(look(5), blue);
  tapNamed("TyreSet" + std::to_string(last));  // below the list's fold
  tapNamed("TyreSetCancel");
  EXPECT_EQ(currEventType, 0);
  EXPECT_EQ(objQual.Tyre.TyreSetIndex, 5) << "Cancel changes nothing";
}

// Fault: both maps shared one car index; a map without a circuit path must not be asked.
TEST_F(QualSession, EachMapKeepsItsOwnCarIndex) {
  open();
  ASSERT_TRUE(objQual.QualSetupObj.carAnim && objQual.QualRunObj.carAnim);
  // A car already on the run map makes the two maps' indices differ.
  objQual.QualRunObj.carAnim->startCar(100.0, 0, 1, 1);
  frames(101);
  objQual.Time.Increment = 30;
  frames(100);
  int animating = 0;
  for (const auto& e : objQual.Standings) {
    if (!e.Animating) continue;
    ++animating;
    const AnimatedCar* a = objQual.QualSetupObj.carAnim->car(e.carAnimIndexSetup);
    const AnimatedCar* b = objQual.QualRunObj.carAnim->car(e.carAnimIndexRun);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->active && b->active);
    EXPECT_NE(e.carAnimIndexSetup, e.carAnimIndexRun);
  }
  EXPECT_GT(animating, 0);
  // Without animators the classification runs on.
  objQual.QualSetupObj.carAnim.reset();
  objQual.QualRunObj.carAnim.reset();
  frames(100);
  EXPECT_EQ(objQual.Standings.size(), 20);
}

TEST_F(QualSession, TheQuestionIsAskedOnlyWhereQualifyingCanBeDriven) {
  struct Case {
    bool on;
    int year;
    bool offered;
  };
  for (const Case& c : {Case{true, 3, true}, Case{false, 3, false}, Case{true, 7, false}, Case{true, 1, false}}) {
    QualAvailable = c.on;
    signWith(c.year, 2);
    EXPECT_EQ(qualifyingOffered(), c.offered) << "year " << c.year << (c.on ? " on" : " off");
  }
}

TEST_F(QualSession, LeavingStopsEveryCarMover) {
  open();
  frames(101);
  objQual.Time.Increment = 30;
  frames(100);
  // Every car put on a map has a mover of its own.
  const size_t movers = objQual.QualSetupObj.carAnim->cars.size() + objQual.QualRunObj.carAnim->cars.size();
  ASSERT_GT(movers, 0u);
  const size_t timersBefore = pf::activeTimerCount() - movers;
  hideSimulator();
  EXPECT_EQ(myGameStatus, gameStatusMainMenu);
  EXPECT_FALSE(groupQual);
  EXPECT_EQ(pf::activeTimerCount(), timersBefore) << "no car mover runs on";
}

// A car's ticker row through a run and a dry one: the pane's lines, the time column
// while the car has no lap, the recorded state; then the pane sliding out, lingering
// two seconds, peeking, staying out while selected and hiding with no state.
TEST_F(QualSession, TheTickerPaneFollowsTheCarsLap) {
  open();
  if (HasFatalFailure()) return;
  frames(101);
  eventHold = true;  // the clock is set by hand
  const QualStandingEntry* car = nullptr;
  for (const auto& e : objQual.Standings)
    if (!e.isPlayer && e.DriverNum == 1) car = &e;
  ASSERT_TRUE(car);
  const int teamID = car->TeamID, key = car->OriginalIndex;
  auto lap = [](int type, double start, int dryFrom = 0) {
    QualLapRecord l;
    l.Type = type;
    for (int s = 1; s <= 3; ++s) {
      l.Sector[s].StartTime = dryFrom && s > dryFrom ? start + 100 * (dryFrom - 1) : start + 100 * (s - 1);
      l.Sector[s].DurTime = 100;
      l.Sector[s].Status = dryFrom && s >= dryFrom ? sectorStatusFuelEmpty : sectorStatusOK;
    }
    return l;
  };
  auto& runs = objQual.Activity[teamID][1];
  runs.clear();
  QualRunRecord run;
  run.Stage = 1;
  run.TyreSetIndex = 8;  // the first intermediate set
  run.RunStart = 1000;
  for (auto l : {lap(LapTypeQualOut, 1000), lap(LapTypeQualFlying, 1300), lap(LapTypeQualIn, 1600)}) run.Lap.push_back(l);
  runs.push_back(run);
  QualRunRecord dry = run;
  dry.RunStart = 3000;
  dry.Lap.clear();
  for (auto l : {lap(LapTypeQualOut, 3000, 2), lap(LapTypeQualFlying, 3100, 1), lap(LapTypeQualIn, 3100, 1)})
    dry.Lap.push_back(l);
  runs.push_back(dry);
  TickerRow& row = objQual.TickerV[key];
  const std::string lapTime = formatTime(300, timeTypeTenths);
  struct Case {
    double clock;
    const char *top, *bottom;
    std::string middle, time;
    int state;
  };
  const Case cases[] = {
      {500, "-", "-", "", "-", -1},
      {1100, "OUT", "LAP", "", "Out", LapTypeQualOut},
      {1400, "", "", formatTime(100, timeTypeTenths), formatTime(100, timeTypeTenths), LapTypeQualFlying},
      {1700, "IN", "LAP", "", lapTime, LapTypeQualIn},
      {2500, "-", "-", "", lapTime, -1},
      {3150, "FUEL", "EMPTY", "", lapTime, LapTypeQualFuelEmpty},
      {9000, "FUEL", "EMPTY", "", lapTime, LapTypeQualFuelEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    objQual.Time.Value = c.clock;
    updateQualStandings();
    EXPECT_EQ(row.ExtraPaneL1Txt->text(), c.top);
    EXPECT_EQ(row.ExtraPaneL2Txt->text(), c.bottom);
    EXPECT_EQ(row.ExtraPaneMidTxt->text(), c.middle);
    EXPECT_EQ(row.TimeTxt->text(), c.time);
    EXPECT_EQ(row.ExtraPaneStatus, c.state);
  }
  // A car without a lap that runs dry reads "Fuel" in its time column.
  runs.clear();
  runs.push_back(dry);
  updateQualStandings();
  EXPECT_EQ(row.TimeTxt->text(), "Fuel");

  // The pane: out for two seconds after a change, then only its edge.
  auto slide = [&](int n) {
    for (int i = 0; i < n; ++i) processVTicker(objQual);
    return row.ExtraPaneGroup->x;
  };
  runs.clear();
  runs.push_back(run);
  objQual.Time.Value = 500;
  updateQualStandings();
  EXPECT_EQ(slide(60), row.ExtraPaneRetractedX) << "no state: hidden behind the plate";
  objQual.Time.Value = 1100;
  updateQualStandings();
  // The pane's own icon shows the compound of the run's set.
  const pf::SpriteObject* icon = nullptr;
  for (const auto& child : row.ExtraPaneGroup->children())
    if (child->kind() == pf::DisplayObject::Kind::Sprite) icon = static_cast<const pf::SpriteObject*>(child.get());
  ASSERT_TRUE(icon);
  ASSERT_EQ(objQual.TyreSet[teamID][1][8].TyreTypeIndex, tyreTypeInter);
  EXPECT_EQ(icon->sequence(), std::to_string(tyreTypeInter));
  EXPECT_EQ(slide(20), row.ExtraPaneRetractedX + 20) << "one a frame";
  EXPECT_EQ(slide(40), row.ExtraPaneExtendedX);
  // The change time is in whole seconds of the wall clock.
  auto waitUntil = [&](int seconds) {
    while (pf::clock().unixSeconds() - row.ExtraPaneChangeTime < seconds) pf::clock().advance(50);
  };
  waitUntil(1);
  EXPECT_EQ(slide(1), row.ExtraPaneExtendedX) << "within the linger time";
  waitUntil(2);
  EXPECT_EQ(slide(10), row.ExtraPaneExtendedX - 10) << "two seconds passed: back to the peek";
  EXPECT_EQ(slide(40), row.ExtraPanePeekX);
  row.Selected = true;
  EXPECT_EQ(slide(40), row.ExtraPaneExtendedX) << "a selected row keeps its pane out";
  row.Selected = false;
  EXPECT_EQ(slide(40), row.ExtraPanePeekX);
}

// The run view as built: the sector pictures of the circuit (hidden), both views'
// car animators, the status and sector texts and the wing labels with their
// placeholders until a run fills them.
TEST_F(QualSession, TheRunViewIsBuiltFromItsOwnBuilders) {
  open();
  if (HasFatalFailure()) return;
  const QualViewRecord& run = objQual.QualRunObj;
  const std::string circuit =
      "images/circuits/circuit" + std::to_string(theRaces[theSeason.YearID][theSeason.RaceIndex].ImageIndex);
  const pf::Ref<pf::DisplayObject>* sectors[] = {&run.TrackSpriteS1, &run.TrackSpriteS2, &run.TrackSpriteS3};
  for (int k = 1; k <= 3; ++k) {
    auto* picture = dynamic_cast<pf::ImageObject*>(sectors[k - 1]->get());
    ASSERT_TRUE(picture) << "sector " << k;
    EXPECT_EQ(picture->path, circuit + "S" + std::to_string(k) + ".png");
    EXPECT_FALSE(picture->isVisible);
    EXPECT_FLOAT_EQ(picture->xScale, 1.2f);
  }
  EXPECT_TRUE(objQual.QualSetupObj.carAnim);
  EXPECT_TRUE(run.carAnim);
  const std::pair<const pf::Ref<pf::TextObject>*, const char*> texts[] = {
      {&run.TrackStatusLabel, "Status: XXXXXX"},     {&run.TrackStatusLabelS1, "Sector 1\n0:00:00"},
      {&run.TrackStatusLabelS2, "Sector 2\n0:00:00"}, {&run.TrackStatusLabelS3, "Sector 3\n0:00:00"},
      {&run.TrackStatusLabelLap, "Lap\n0:00:00"},     {&run.CarLabelFWing, "FW:XX"},
      {&run.CarLabelRWing, "RW:XX"}};
  for (const auto& [text, expected] : texts) {
    ASSERT_TRUE(text->get()) << expected;
    EXPECT_EQ(text->get()->text(), expected);
  }
  // The sector texts stand left to right under the status text.
  EXPECT_LT(run.TrackStatusLabelS1->x, run.TrackStatusLabelS2->x);
  EXPECT_LT(run.TrackStatusLabelS3->x, run.TrackStatusLabelLap->x);
  EXPECT_GT(run.TrackStatusLabelS1->y, run.TrackStatusLabel->y);

  // Another size names no path: the alert, and no animator.
  QualViewRecord other;
  pf::clearAlerts();
  EXPECT_FALSE(buildSimulatorCarAnimation(*groupQualRun.get(), other, 0, 0, 7));
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(pf::alertHistory()[0].title, "Error");
  EXPECT_EQ(pf::alertHistory()[0].message, "buildSimulatorCarAnimation: Invalid car animation size");
  EXPECT_FALSE(other.carAnim);
  // A circuit without a stored path: the log says so, and no animator.
  auto& race = theRaces[theSeason.YearID][theSeason.RaceIndex];
  const int id = race.ID;
  race.ID = 999;
  pf::takeCapturedLog();
  EXPECT_FALSE(buildSimulatorCarAnimation(*groupQualRun.get(), other, 0, 0, carAnimationLarge));
  EXPECT_NE(pf::takeCapturedLog().find("Error: Could not locate track"), std::string::npos);
  EXPECT_FALSE(other.carAnim);
  race.ID = id;
}

// On a run the strip's new message is put right of the strip and flies in 8 a frame
// to its place; the position box keeps the figure its builder gave it.
TEST_F(QualSession, TheRadioFliesInAndThePositionBoxIsLeftAlone) {
  open();
  if (HasFatalFailure()) return;
  frames(101);
  startPlayerRun(1, 2, advisedQualFuel(2));
  ASSERT_EQ(objQual.Status, qualStatusRun);
  TurnPanel& turn = objQual.Turn;
  pf::TextObject& text = *turn.DisplayTxt.get();
  const std::string before = turn.CurrMessage;
  for (int i = 0; i < 400 && turn.CurrMessage == before; ++i) frames(1);
  ASSERT_NE(turn.CurrMessage, before) << "the strip takes the sector's messages";
  EXPECT_EQ(text.text(), turn.CurrMessage);
  EXPECT_GT(text.x, turn.HomeX + 100) << "put right of the strip";
  const float x = text.x;
  frames(1);
  EXPECT_FLOAT_EQ(text.x, x - 8);
  for (int i = 0; i < 60 && turn.TimerFlyIn != 0; ++i) frames(1);
  EXPECT_EQ(turn.TimerFlyIn, 0);
  EXPECT_EQ(text.x, turn.HomeX);
  EXPECT_EQ(objQual.Position.Num, 22);
  EXPECT_EQ(objQual.Position.DisplayTxt->text(), "22");
  // The circuit's picture of the sector being driven is the one shown.
  const CurrentLap at = getCurrentLap(theSeason.TeamID, theSeason.DriverNum, false);
  ASSERT_TRUE(at.found);
  const QualViewRecord& view = objQual.QualRunObj;
  const pf::Ref<pf::DisplayObject>* pictures[] = {&view.TrackSpriteS1, &view.TrackSpriteS2, &view.TrackSpriteS3};
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(pictures[k - 1]->get()->isVisible, k == at.info.SectorIndex) << k;
}

// A run started without fuel stops in its first sector: the driver says so at rank
// 100, which the strip shows at once, and the lap status reads "STOPPED ON TRACK".
TEST_F(QualSession, ACarStoppedOnTrackSaysSoFirst) {
  open();
  if (HasFatalFailure()) return;
  frames(101);
  startPlayerRun(1, 2, 0);
  ASSERT_EQ(objQual.Status, qualStatusRun);
  frames(3);
  const auto& sector = objQual.Activity[theSeason.TeamID][theSeason.DriverNum][1].Lap[1].Sector[1];
  ASSERT_EQ(sector.Status, sectorStatusFuelEmpty);
  EXPECT_NE(std::find(sector.RadioMessage.begin(), sector.RadioMessage.end(), RadioMessageEntry{"I'm out of Fuel!", 100}),
            sector.RadioMessage.end());
  EXPECT_EQ(objQual.Turn.NewMessage, "I'm out of Fuel!");
  EXPECT_EQ(objQual.Turn.NewMessageRank, 100);
  EXPECT_EQ(objQual.QualRunObj.TrackStatusLabel->text(), "STOPPED ON TRACK");
  EXPECT_EQ(objQual.QualRunObj.TrackStatusLabelS1->text(), "Sector 1\nSTOPPED");
}

}  // namespace
