// The qualifying model on hand-built runs: the elimination zone, the order, where a
// car is at a clock time, its best counted lap, the sector time terms, tyre-set
// wear and the allocation. Numbers come from the game's design tables.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "race/qualifying.h"
#include "screen/qual_screen.h"
#include "race_fixture.h"

using namespace kv;

namespace {

class QualModel : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    signWith(3, 6);
    resetQualRecord();
    createTyreSet(objQual);
    teamID = theSeason.TeamID;
  }
  void TearDown() override {
    resetQualRecord();
    RaceWorld::TearDown();
  }

  // A sector of a hand-built lap.
  static QualSectorRecord sector(double start, double dur, int status = sectorStatusOK, int agro = driverAgroMedium) {
    QualSectorRecord s;
    s.StartTime = start;
    s.DurTime = dur;
    s.Status = status;
    s.DriverAgro = agro;
    return s;
  }
  // A lap of three sectors of equal length from a start.
  static QualLapRecord lap(int type, double start, double dur, int dryFrom = 0) {
    QualLapRecord l;
    l.Type = type;
    for (int s = 1; s <= 3; ++s)
      l.Sector[s] = sector(start + dur * (s - 1), dur, dryFrom && s >= dryFrom ? sectorStatusFuelEmpty : sectorStatusOK);
    return l;
  }
  QualRunRecord& addRun(int seat, int stage, int start, std::vector<QualLapRecord> laps, int set = 1) {
    QualRunRecord run;
    run.Stage = stage;
    run.RunStart = start;
    run.TyreSetIndex = set;
    for (auto& l : laps) run.Lap.push_back(l);
    auto& list = objQual.Activity[teamID][seat];
    list.push_back(run);
    return list.back();
  }
  CalendarRace& race() { return theRaces[3][theSeason.RaceIndex]; }
  TeamRecord& team() { return theTeams[3][teamID]; }

  int teamID = 0;
};

TEST_F(QualModel, DropZoneIsTheLastFiveOrSixThenTenOrTwelve) {
  struct Case {
    int drivers, stage, firstIn;  // firstIn 0: nobody is in the zone
  };
  const Case cases[] = {{20, 1, 16}, {20, 2, 16}, {20, 3, 11}, {20, 4, 11}, {20, 5, 0}, {20, 6, 0},
                        {22, 1, 17}, {22, 2, 17}, {22, 3, 11}, {22, 4, 11}, {22, 5, 0}, {22, 6, 0}};
  for (const Case& c : cases) {
    theYears[3].NumDrivers = c.drivers;
    for (int p = 1; p <= c.drivers; ++p)
      EXPECT_EQ(isInQualDropZone(p, c.stage), c.firstIn != 0 && p >= c.firstIn)
          << c.drivers << " cars, stage " << c.stage << ", position " << p;
  }
  EXPECT_FALSE(isInQualDropZone(20, 7));
  EXPECT_FALSE(isInQualDropZone(20, 0));
  EXPECT_EQ(qualDropZoneSize(26), 8);
  EXPECT_EQ(qualDropZoneSize(16), 3);
}

TEST_F(QualModel, OrderRanksStageThenTimeThenWhoSetItFirst) {
  auto entry = [](int original, int stage, std::optional<double> lapTime, std::optional<double> start) {
    QualStandingEntry e;
    e.OriginalIndex = original;
    e.EliminatedStage = stage;
    e.LapTime = lapTime;
    e.StartTime = start;
    return e;
  };
  struct Case {
    QualStandingEntry a, b;
    bool aFirst;
    const char* why;
  };
  const Case cases[] = {
      {entry(5, 6, 2900, 100), entry(1, 3, 2700, 50), true, "a later stage ranks ahead of a faster lap"},
      {entry(5, 6, 2900, 100), entry(1, 6, std::nullopt, std::nullopt), true, "a time ahead of none"},
      {entry(5, 3, 0, 100), entry(1, 3, 2800, 100), false, "a lap time of 0 counts as none"},
      {entry(2, 6, std::nullopt, std::nullopt), entry(7, 6, std::nullopt, std::nullopt), true,
       "without times the lower original index"},
      {entry(3, 6, 2800, 500), entry(4, 6, 2790, 900), false, "the shorter lap"},
      {entry(9, 6, 2800, 400), entry(4, 6, 2800, 900), true, "equal laps: the one set first"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qualOrderBefore(c.a, c.b), c.aFirst) << c.why;
    EXPECT_EQ(qualOrderBefore(c.b, c.a), !c.aFirst) << c.why;
  }
}

TEST_F(QualModel, CurrentLapFollowsTheClockThroughTheRun) {
  objQual.Stage = 1;
  // Out lap 100..400, flying lap 400..670, in lap dry from its second sector.
  addRun(1, 1, 100, {lap(LapTypeQualOut, 100, 100), lap(LapTypeQualFlying, 400, 90), lap(LapTypeQualIn, 670, 100, 2)});
  struct Case {
    double clock;
    bool found;
    int lapIndex, sectorIndex;
    double elapsed;
    bool dry;
  };
  const Case cases[] = {{50, false, 0, 0, 0, false},    {100, true, 1, 1, 0, false},  {200, true, 1, 1, 100, false},
                        {250, true, 1, 2, 150, false},  {420, true, 2, 1, 20, false}, {650, true, 2, 3, 250, false},
                        {700, true, 3, 1, 30, false},   {800, true, 3, 2, 130, true}, {30000, true, 3, 2, 29330, true}};
  for (const Case& c : cases) {
    objQual.Time.Value = c.clock;
    const CurrentLap at = getCurrentLap(teamID, 1, false);
    EXPECT_EQ(at.found, c.found) << c.clock;
    if (!c.found) continue;
    EXPECT_EQ(at.info.LapIndex, c.lapIndex) << c.clock;
    EXPECT_EQ(at.info.SectorIndex, c.sectorIndex) << c.clock;
    EXPECT_DOUBLE_EQ(at.elapsed, c.elapsed) << c.clock;
    EXPECT_EQ(at.info.FuelEmpty, c.dry) << c.clock;
    EXPECT_EQ(at.info.FuelEmptySector, c.dry ? 2 : 0) << c.clock;
  }
  // A run of another stage is off track; a finished run is too.
  objQual.Stage = 3;
  objQual.Time.Value = 420;
  EXPECT_FALSE(getCurrentLap(teamID, 1, false).found);
  objQual.Stage = 1;
  objQual.Activity[teamID][1][1].Lap[3] = lap(LapTypeQualIn, 670, 100);
  objQual.Time.Value = 971;
  EXPECT_FALSE(getCurrentLap(teamID, 1, false).found);
  // Sector tracking reports each new sector once.
  objQual.Time.Value = 420;
  EXPECT_TRUE(getCurrentLap(teamID, 1, true).info.NewSector);
  EXPECT_FALSE(getCurrentLap(teamID, 1, true).info.NewSector);
}

TEST_F(QualModel, FastestLapCountsWhatEndedOrWhatBeganBeforeTheFlag) {
  // A flying lap of 300 frames across the Q1 flag (32300..32600), one of 280 begun
  // after the flag, and in Q2 two laps of equal time.
  addRun(1, 1, 32000, {lap(LapTypeQualOut, 32000, 100), lap(LapTypeQualFlying, 32300, 100),
                       lap(LapTypeQualFlying, 32600, 93.33), lap(LapTypeQualIn, 32880, 100)});
  objQual.Time.Value = 32500;
  EXPECT_FALSE(getFastestQualLap(teamID, 1, 1)) << "still on it under the Q1 clock";
  objQual.Time.Value = 32650;
  const auto inBreak = getFastestQualLap(teamID, 1, 2);
  ASSERT_TRUE(inBreak);
  EXPECT_DOUBLE_EQ(inBreak->time, 300) << "begun before the flag, counted in full; the later lap never";
  EXPECT_DOUBLE_EQ(inBreak->lastSectorStart, 32500);
  EXPECT_FALSE(getFastestQualLap(teamID, 1, 3)) << "Q1 laps do not count in Q2";

  addRun(1, 3, 40000, {lap(LapTypeQualOut, 40000, 100), lap(LapTypeQualFlying, 40300, 100),
                       lap(LapTypeQualFlying, 40600, 100), lap(LapTypeQualIn, 40900, 100)});
  objQual.Time.Value = 41000;
  const auto tie = getFastestQualLap(teamID, 1, 3);
  ASSERT_TRUE(tie);
  EXPECT_DOUBLE_EQ(tie->time, 300);
  EXPECT_DOUBLE_EQ(tie->lastSectorStart, 40500) << "equal laps: the one set first";
  // A lap whose last sector ran dry never counts.
  addRun(2, 3, 40000, {lap(LapTypeQualOut, 40000, 100), lap(LapTypeQualFlying, 40300, 90, 3)});
  EXPECT_FALSE(getFastestQualLap(teamID, 2, 3));
}

TEST_F(QualModel, SectorTimeTermsAndFuelUse) {
  CalendarRace& r = race();
  r.Sector[1] = SectorParams{30, 5, 5, 2};
  r.TyreTimeDelta = 0.9;
  r.LapNum = 50;
  team().Score = 10;
  for (auto& u : team().Upgrades) u.UpgradeValue = 0;
  auto& sets = objQual.TyreSet[teamID][2];
  sets.push_back({0, 1, r.PrimeTyreIndex, 0, 0, r.ID});   // 1: prime, new
  sets.push_back({0, 1, r.OptionTyreIndex, 0, 0, r.ID});  // 2: option, new
  sets.push_back({0, 2, r.PrimeTyreIndex, 1.5, 3, r.ID}); // 3: prime, worn 1.5
  struct Case {
    const char* term;
    int lapType, fWing, rWing, set, teamScore, agro;
    double fuel, seconds, litres;
  };
  const double flyingLitres = 100.0 / 50 / 3;
  const Case cases[] = {
      {"reference", LapTypeQualFlying, 5, 5, 1, 10, driverAgroMedium, 0, 30, flyingLitres},
      {"out lap", LapTypeQualOut, 5, 5, 1, 10, driverAgroMedium, 0, 37, flyingLitres / 3},
      {"in lap", LapTypeQualIn, 5, 5, 1, 10, driverAgroMedium, 0, 37, flyingLitres / 3},
      {"front wing one step off", LapTypeQualFlying, 6, 5, 1, 10, driverAgroMedium, 0, 30 + 1.0 / 6, flyingLitres},
      {"both wings two off", LapTypeQualFlying, 3, 7, 1, 10, driverAgroMedium, 0, 30 + 4 * 0.5 / 3, flyingLitres},
      {"settings cost nothing off a flying lap", LapTypeQualOut, 0, 8, 1, 10, driverAgroMedium, 0, 37, flyingLitres / 3},
      {"option tyre", LapTypeQualFlying, 5, 5, 2, 10, driverAgroMedium, 0, 30 - 0.3, flyingLitres},
      {"tyre wear", LapTypeQualFlying, 5, 5, 3, 10, driverAgroMedium, 0, 30.5, flyingLitres},
      {"fuel weight", LapTypeQualFlying, 5, 5, 1, 10, driverAgroMedium, 30, 30.4, flyingLitres},
      {"car", LapTypeQualFlying, 5, 5, 1, 8, driverAgroMedium, 0, 30 + 0.2 * 2.5 / 3, flyingLitres},
      {"low aggression", LapTypeQualFlying, 5, 5, 1, 10, driverAgroLow, 0, 30 + 1.0 / 6, flyingLitres * 0.6},
      {"high aggression", LapTypeQualFlying, 5, 5, 1, 10, driverAgroHigh, 0, 30 - 1.0 / 6, flyingLitres * 1.5},
  };
  for (const Case& c : cases) {
    team().Score = c.teamScore;
    SectorTimeParams p;
    p.LapType = c.lapType;
    p.FWing = c.fWing;
    p.RWing = c.rWing;
    p.TyreSetIndex = c.set;
    p.TeamNum = theSeason.TeamNum;
    p.DriverNum = 2;
    p.DriverAgro = c.agro;
    p.RaceNum = theSeason.RaceIndex;
    p.FuelCurr = c.fuel;
    p.SectorIndex = 1;
    const auto t = getSectorTime(p);
    ASSERT_TRUE(t) << c.term;
    EXPECT_NEAR(t->frames, c.seconds * 30, 1e-6) << c.term;
    EXPECT_NEAR(t->fuelUsed, c.litres, 1e-9) << c.term;
  }
  // The fuel upgrade takes an eighth off; a circuit without the sector's reference gives no time.
  team().Score = 10;
  team().Upgrades[3].UpgradeValue = 2;
  SectorTimeParams p;
  p.TeamNum = theSeason.TeamNum;
  p.DriverNum = 2;
  p.RaceNum = theSeason.RaceIndex;
  p.SectorIndex = 1;
  p.TyreSetIndex = 99;  // a set the driver does not have counts as new
  ASSERT_TRUE(getSectorTime(p));
  EXPECT_NEAR(getSectorTime(p)->fuelUsed, flyingLitres * 0.875, 1e-9);
  EXPECT_NEAR(getSectorTime(p)->frames, 900, 1e-6);
  r.Sector[1].reset();
  EXPECT_FALSE(getSectorTime(p));
}

TEST_F(QualModel, TyreSetWearsByTheSectorsTheClockHasReached) {
  CalendarRace& r = race();
  r.PrimeDegRate = 0.3;
  r.OptionDegRate = 0.6;
  auto& sets = objQual.TyreSet[teamID][1];
  sets.push_back({0, 1, r.PrimeTyreIndex, 0.5, 2, r.ID});
  sets.push_back({0, 1, r.OptionTyreIndex, 0, 0, r.ID});
  sets.push_back({0, 1, r.QualiTyreIndex, 0, 0, r.ID});
  addRun(1, 1, 100, {lap(LapTypeQualOut, 100, 100), lap(LapTypeQualFlying, 400, 100)}, 1);
  addRun(1, 1, 2000, {lap(LapTypeQualFlying, 2000, 100)}, 2);
  addRun(1, 1, 3000, {lap(LapTypeQualFlying, 3000, 100)}, 3);
  struct Case {
    const char* what;
    int set;
    double clock, wear;
    int laps;
  };
  const Case cases[] = {
      {"before the first sector: as stored", 1, 50, 0.5, 2},
      {"out lap sector 1: a ninth of the rate", 1, 150, 0.5 + 0.3 / 9, 2},
      {"whole out lap: a third, no lap", 1, 399, 0.5 + 0.1, 2},
      {"flying lap in its third sector: counted complete", 1, 650, 0.5 + 0.1 + 0.3, 3},
      {"option compound: the option rate", 2, 5000, 0.6, 1},
      {"qualifying compound: the prime rate", 3, 5000, 0.3, 1},
  };
  for (const Case& c : cases) {
    const TyreSetStatus s = getTyreSetStatus(objQual, teamID, 1, c.set, c.clock);
    EXPECT_NEAR(s.wear, c.wear, 1e-9) << c.what;
    EXPECT_EQ(s.laps, c.laps) << c.what;
  }
  team().Upgrades[2].UpgradeValue = 1;
  EXPECT_NEAR(getTyreSetStatus(objQual, teamID, 1, 2, 5000).wear, 0.6 * 7 / 8, 1e-9) << "the tyre upgrade takes an eighth off";
  EXPECT_EQ(getTyreSetStatus(objQual, teamID, 1, 9, 5000).wear, 0) << "a missing set counts as new";
}

// A car that runs dry stops in that sector: the sector, and the laps listed after it
// (all starting at the same clock time, since a dry lap does not advance the next),
// add no wear and no laps however far the clock runs on.
TEST_F(QualModel, TyreSetWearsOnlyWhereTheCarDrove) {
  CalendarRace& r = race();
  r.PrimeDegRate = 0.3;
  auto& sets = objQual.TyreSet[teamID][1];
  sets.push_back({0, 1, r.PrimeTyreIndex, 0, 0, r.ID});
  sets.push_back({0, 2, r.PrimeTyreIndex, 0, 0, r.ID});
  // Out lap driven, dry in the first flying lap's second sector; the second flying
  // lap and the in lap are dry throughout.
  addRun(1, 1, 100, {lap(LapTypeQualOut, 100, 100), lap(LapTypeQualFlying, 400, 100, 2),
                     lap(LapTypeQualFlying, 500, 0, 1), lap(LapTypeQualIn, 500, 0, 1)}, 1);
  // Dry from the out lap's second sector.
  addRun(1, 1, 2000, {lap(LapTypeQualOut, 2000, 100, 2), lap(LapTypeQualFlying, 2100, 0, 1),
                      lap(LapTypeQualIn, 2100, 0, 1)}, 2);
  struct Case {
    const char* what;
    int set;
    double clock, wear;
  };
  const Case cases[] = {
      {"in the dry sector: the out lap and one flying sector", 1, 550, 0.1 + 0.3 / 3},
      {"long after: nothing more", 1, 9000, 0.1 + 0.3 / 3},
      {"stopped on the out lap: one out-lap sector", 2, 9000, 0.3 / 9},
  };
  for (const Case& c : cases) {
    const TyreSetStatus s = getTyreSetStatus(objQual, teamID, 1, c.set, c.clock);
    EXPECT_NEAR(s.wear, c.wear, 1e-9) << c.what;
    EXPECT_EQ(s.laps, 0) << c.what;
  }
}

// A real run with one litre for two flying laps stops on its out lap: the set is
// stored as nearly new with no laps.
TEST_F(QualModel, ARunThatStoppedOnItsOutLapLeavesTheSetWithNoLaps) {
  CalendarRace& r = race();
  objQual.TyreSet[teamID][2].push_back({0, 1, r.PrimeTyreIndex, 0, 0, r.ID});
  const QualRunInfo info{0, teamID, 2, theSeason.RaceIndex, std::nullopt};
  createNewQualRun(objQual.Activity[teamID][2], 1, 100, 2, 0.3, 5, 5, 2, 1, info);
  const auto& run = objQual.Activity[teamID][2][1];
  ASSERT_EQ(run.Lap[1].Sector[3].Status, sectorStatusFuelEmpty) << "0.3 litres do not last the out lap";
  objQual.Time.Value = 80000;
  const TyreSetStatus s = getTyreSetStatus(objQual, teamID, 2, 1, objQual.Time.Value);
  EXPECT_EQ(s.laps, 0);
  EXPECT_LT(s.wear, r.PrimeDegRate / 3) << "less than the out lap";
  EXPECT_EQ(getTyreStatus(teamID, 2, 1).substr(getTyreStatus(teamID, 2, 1).find(',')), ", 0 Laps");
}

// The tread left of a set as the tyre box shows it: (15 - degradation) / 15 in whole
// per cent, never below 0, with the completed flying laps.
TEST_F(QualModel, TyreStatusGivesTheTreadLeftAndTheLaps) {
  CalendarRace& r = race();
  auto& sets = objQual.TyreSet[teamID][1];
  sets.push_back({0, 1, r.PrimeTyreIndex, 3, 2, r.ID});
  sets.push_back({0, 2, r.PrimeTyreIndex, 0, 0, r.ID});
  sets.push_back({0, 3, r.PrimeTyreIndex, 22.5, 9, r.ID});
  sets.push_back({0, 4, r.PrimeTyreIndex, 0.1, 1, r.ID});
  EXPECT_EQ(getTyreStatus(teamID, 1, 1), "80%, 2 Laps");
  EXPECT_EQ(getTyreStatus(teamID, 1, 2), "100%, 0 Laps");
  EXPECT_EQ(getTyreStatus(teamID, 1, 3), "0%, 9 Laps") << "worn beyond its limit";
  EXPECT_EQ(getTyreStatus(teamID, 1, 4), "99%, 1 Laps") << "99.33 rounds down";
}

TEST_F(QualModel, RadioMessagesAreListedOncePerTextAndRank) {
  addRun(1, 1, 0, {lap(LapTypeQualFlying, 0, 100)});
  for (int i = 0; i < 2; ++i) addQualRadioMessage(objQual, teamID, 1, 1, 1, 2, "Tyres feel good", 80);
  addQualRadioMessage(objQual, teamID, 1, 1, 1, 2, "Tyres feel good", 90);
  EXPECT_EQ(objQual.Activity[teamID][1][1].Lap[1].Sector[2].RadioMessage.size(), 2u);
}

// Which of a sector's messages the run view's strip takes, with its rank: one alone
// at once; the first of rank 100 at once; otherwise the next one after the shown,
// when the clock is more than 200 past the last change or stands at it.
TEST_F(QualModel, TheRadioStripTakesASectorsMessagesByRankAndClock) {
  auto sectorWith = [](std::vector<std::pair<const char*, int>> messages) {
    QualSectorRecord s;
    for (auto [text, rank] : messages) s.RadioMessage.push_back({text, rank});
    return s;
  };
  TurnPanel& turn = objQual.Turn;
  auto strip = [&](const char* text, int rank, int clock, int last) {
    turn.NewMessage = text;
    turn.NewMessageRank = rank;
    objQual.Time.Value = clock;
    objQual.LastRadioMessage = last;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> messages;
    const char* shownText;
    int shownRank, clock, last;
    const char* text;
    int rank, lastAfter;
  };
  const Case cases[] = {
      {"none: nothing changes", {}, "old", 90, 1000, 0, "old", 90, 0},
      {"one: at once", {{"a", 80}}, "old", 90, 1000, 990, "a", 80, 990},
      {"rank 100: the first at once", {{"a", 20}, {"b", 100}, {"c", 100}}, "c", 100, 1000, 990, "b", 100, 990},
      {"after the third, past 200: the first", {{"a", 20}, {"b", 30}, {"c", 40}}, "c", 40, 1201, 1000, "a", 20, 1201},
      {"after the first, past 200: the second", {{"a", 20}, {"b", 30}, {"c", 40}}, "a", 20, 1201, 1000, "b", 30, 1201},
      {"exactly 200: nothing yet", {{"a", 20}, {"b", 30}, {"c", 40}}, "a", 20, 1200, 1000, "a", 20, 1000},
      {"clock held at the change: the next", {{"a", 20}, {"b", 30}, {"c", 40}}, "b", 30, 1000, 1000, "c", 40, 1000},
      {"shown text of another rank is none of them", {{"a", 20}, {"b", 30}}, "b", 90, 1300, 1000, "a", 20, 1300},
      {"none of them shown, within 200: nothing", {{"a", 80}, {"b", 90}}, "old", 90, 1100, 1000, "old", 90, 1000},
  };
  for (const Case& c : cases) {
    strip(c.shownText, c.shownRank, c.clock, c.last);
    const QualSectorRecord sector = sectorWith(c.messages);
    EXPECT_TRUE(updateDriverRadio(sector));
    EXPECT_EQ(turn.NewMessage, c.text) << c.what;
    EXPECT_EQ(turn.NewMessageRank, c.rank) << c.what;
    EXPECT_EQ(objQual.LastRadioMessage, c.lastAfter) << c.what;
  }
}

// The sector's radio as the model writes it: the setup feel by the wing differences
// (rank 90, the lap type's text on out and in laps) and the tyres' feel by their
// wear (rank 80, flying laps only).
TEST_F(QualModel, SectorRadioTextsAndRanks) {
  CalendarRace& r = race();
  ASSERT_TRUE(r.Sector.has(2) && r.Sector[2]);
  SectorParams& ref = *r.Sector[2];
  ref.FWing = 4;
  ref.RWing = 4;
  r.PrimeDegRate = 1;
  auto& sets = objQual.TyreSet[teamID][1];
  sets.push_back({0, 1, r.PrimeTyreIndex, 0, 0, r.ID});
  addRun(1, 1, 0, {lap(LapTypeQualOut, 0, 100), lap(LapTypeQualFlying, 300, 100), lap(LapTypeQualIn, 600, 100)});
  struct Case {
    int lapType, fWing, rWing;
    double wear;  // the set's stored wear
    std::vector<RadioMessageEntry> messages;
  };
  const Case cases[] = {
      {LapTypeQualFlying, 1, 1, 0, {{"S2: Massive understeer + rear very loose", 90}, {"Tyres feel good", 80}}},
      {LapTypeQualFlying, 2, 3, 0.5, {{"S2: Understeer + rear sliding", 90}, {"Tyres feel good", 80}}},
      {LapTypeQualFlying, 4, 4, 0.6, {{"S2: Front feels good + rear is great", 90}, {"Tyres starting to go off", 80}}},
      {LapTypeQualFlying, 6, 5, 1.5, {{"S2: Oversteer + speed limited by rear", 90}, {"I'm losing time on these tyres", 80}}},
      {LapTypeQualFlying, 7, 8, 2.5, {{"S2: Lots of oversteer + too slow on straights", 90}, {"These tyres are bad!", 80}}},
      {LapTypeQualOut, 1, 1, 3, {{"S2:  I'm warming the tyres", 90}}},
      {LapTypeQualIn, 7, 8, 3, {{"S2:  I'm coming in", 90}}},
  };
  for (const Case& c : cases) {
    const int l = c.lapType == LapTypeQualOut ? 1 : c.lapType == LapTypeQualFlying ? 2 : 3;  // the run's laps
    auto& sector = objQual.Activity[teamID][1][1].Lap[l].Sector[2];
    sector.RadioMessage.clear();
    sets[1].CumulativeDeg = c.wear;
    SectorTimeParams p;
    p.LapType = c.lapType;
    p.FWing = c.fWing;
    p.RWing = c.rWing;
    p.TyreSetIndex = 1;
    p.TeamNum = theSeason.TeamNum;
    p.DriverNum = 1;
    p.RaceNum = theSeason.RaceIndex;
    p.FuelCurr = 5;
    p.RunIndex = 1;
    p.LapIndex = l;
    p.SectorIndex = 2;
    p.SectorStartTime = -1;  // before any sector: the set's stored wear
    ASSERT_TRUE(getSectorTime(p));
    EXPECT_EQ(sector.RadioMessage, c.messages) << "wings " << c.fWing << "/" << c.rWing;
  }
}

TEST_F(QualModel, SectorParamsAreLoggedOnOneLine) {
  SectorTimeParams p;
  p.LapType = LapTypeQualIn;
  p.FWing = 3;
  p.RWing = 7;
  p.TyreSetIndex = 4;
  p.TyrePres = 1;
  p.TeamNum = 6;
  p.DriverNum = 2;
  p.DriverAgro = driverAgroHigh;
  p.RaceNum = 5;
  p.FuelCurr = 2.5;
  p.LapIndex = 3;
  p.SectorIndex = 1;
  pf::takeCapturedLog();
  EXPECT_TRUE(printSectorParams(p));
  EXPECT_NE(pf::takeCapturedLog().find("printSectorParams: Type=1 LapType=3 FWing=3 RWing=7 TyreSetIndex=4 TyrePres=1 "
                                       "TyreTemp=0 TeamNum=6 DriverNum=2 DriverAgro=3 RaceNum=5 FuelCurr=2.5 "
                                       "LapIndex=3 SectorIndex=1"),
            std::string::npos);
}

}  // namespace
