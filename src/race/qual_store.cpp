// Storing a qualifying session: its row and clock, every run and lap as planned
// (the computed times are rebuilt from them on every load), the classification
// at the end, and the stored status the menu and the race set-up read.
#include <nlohmann/json.hpp>

#include "database/db_access.h"
#include "database/value_ranges.h"
#include "platform/log.h"
#include "race/qualifying.h"
#include "race/standings.h"
#include "shell/career_records.h"
#include "shell/season_record.h"
#include "shell/utilities.h"

namespace kv {

namespace {

int currentRaceID() {
  auto year = theRaces.find(theSeason.YearID);
  if (year == theRaces.end() || !year->second.has(theSeason.RaceIndex)) return 0;
  return year->second.items()[size_t(theSeason.RaceIndex - 1)].ID;
}

// A stored lap plan; a damaged one is ignored (the run then drives at medium).
std::optional<LapPlan> decodeLapPlan(const std::string& text, int laps) {
  if (text.empty()) return std::nullopt;
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_array() || int(json.size()) != laps + 2) {
    pf::log("Qualifying plan with a damaged lap list ignored: " + text);
    return std::nullopt;
  }
  LapPlan plan;
  for (const auto& lap : json) {
    if (!lap.is_array() || lap.size() != 3) return std::nullopt;
    std::array<int, 3> a{};
    for (size_t s = 0; s < 3; ++s) {
      if (!lap[s].is_number_integer()) return std::nullopt;
      a[s] = std::clamp(lap[s].get<int>(), driverAgroLow, driverAgroHigh);
    }
    plan.push_back(a);
  }
  return plan;
}

// The sessions whose clock the game could have written; the others are left out.
std::vector<DbRow> soundSessions(std::vector<DbRow> rows) {
  GameDataProblems problems;
  std::erase_if(rows, [&](const DbRow& row) {
    const auto bad = firstOutOfRange("ovQual", row);
    if (bad) problems.add(leftOutText("Qualifying session " + row.text("QualID"), *bad));
    return bad.has_value();
  });
  problems.report();
  return rows;
}

void seedPlannedRuns(QualSimulatorRecord& q, int raceID) {
  pf::log("theSeason.TeamID=" + std::to_string(theSeason.TeamID));
  const auto rows = selectRows(
      "SELECT TeamID, DriverNum, Stage, RunStart, LapsFlying, FuelTotal, RWing, FWing, TyrePres, TyreSetIndex, "
      "LapData FROM ovQualSampleRun WHERE YearID = ? AND RaceID = ? ORDER BY QualSampleRunID",
      {dbValue(theSeason.YearID), dbValue(raceID)});
  GameDataProblems problems;
  for (const DbRow& row : rows) {
    if (const auto bad = firstOutOfRange("ovQualSampleRun", row)) {
      problems.add(leftOutText("A planned qualifying run of team " + row.text("TeamID"), *bad));
      continue;
    }
    const int teamID = int(row.integer("TeamID")), seat = int(row.integer("DriverNum"));
    if (teamID == theSeason.TeamID && seat == theSeason.DriverNum) continue;
    auto team = q.Activity.find(teamID);
    if (team == q.Activity.end() || (seat != 1 && seat != 2)) continue;  // not racing this year
    const int laps = int(row.integer("LapsFlying"));
    QualRunInfo info{q.ID, teamID, seat, theSeason.RaceIndex, decodeLapPlan(row.text("LapData"), laps)};
    // A plan gets at least the fuel its laps need: the seeded loads are too small
    // for the short circuits and would leave the cars stopped on track.
    const LapPlan plan = info.LapData.value_or(LapPlan(size_t(laps + 2), {driverAgroMedium, driverAgroMedium,
                                                                          driverAgroMedium}));
    const double fuel =
        std::max<double>(row.number("FuelTotal"), plannedRunFuel(theSeason.RaceIndex, getTeamNumFromID(teamID).value_or(0), plan));
    createNewQualRun(team->second[seat], int(row.integer("Stage")), int(row.integer("RunStart")), laps, fuel,
                     int(row.integer("RWing")), int(row.integer("FWing")), int(row.integer("TyrePres")),
                     int(row.integer("TyreSetIndex")), info);
  }
  problems.report();
}

// False when the runs or a run's laps could not be read: a session rebuilt from
// part of them would drive on and write its result from what it lacks.
bool loadStoredRuns(QualSimulatorRecord& q) {
  const ReadResult runs = readRows(
      "SELECT QualRunID, TeamID, DriverNum, Stage, RunStart, LapsFlying, FuelTotal, RWing, FWing, TyrePres, "
      "TyreSetIndex FROM ovQualRun WHERE QualID = ? ORDER BY QualRunID",
      {dbValue(q.ID)});
  if (runs.failed()) return false;
  GameDataProblems problems;
  for (const DbRow& row : runs.rows) {
    if (const auto bad = firstOutOfRange("ovQualRun", row)) {
      problems.add(leftOutText("Qualifying run " + row.text("QualRunID"), *bad));
      continue;
    }
    const int teamID = int(row.integer("TeamID")), seat = int(row.integer("DriverNum"));
    auto team = q.Activity.find(teamID);
    if (team == q.Activity.end() || (seat != 1 && seat != 2)) continue;
    auto& list = team->second[seat];
    QualRunRecord run;
    run.ID = int(row.integer("QualRunID"));
    run.RunStart = int(row.integer("RunStart"));
    run.LapsFlying = int(row.integer("LapsFlying"));
    run.FuelTotal = run.FuelCurr = row.number("FuelTotal");
    run.RWing = int(row.integer("RWing"));
    run.FWing = int(row.integer("FWing"));
    run.TyrePres = int(row.integer("TyrePres"));
    run.TyreSetIndex = int(row.integer("TyreSetIndex"));
    run.Stage = int(row.integer("Stage"));
    const int number = list.size() + 1;
    pf::log("LOAD RUN " + std::to_string(number) + " for TeamID " + std::to_string(teamID) + " Driver " +
            std::to_string(seat));
    list.push_back(std::move(run));
    pf::log("RUN CREATED - now " + std::to_string(list.size()) + " runs available");
    const ReadResult lapRows = readRows(
        "SELECT LapID, LapType, Sector1Agro, Sector2Agro, Sector3Agro FROM ovLap WHERE QualRunID = ? ORDER BY LapID",
        {dbValue(list[number].ID)});
    if (lapRows.failed()) return false;
    std::vector<std::pair<int, std::array<int, 4>>> laps;
    for (const DbRow& lap : lapRows.rows) {
      if (const auto bad = firstOutOfRange("ovLap", lap)) {
        problems.add(leftOutText("Lap " + lap.text("LapID") + " of qualifying run " + std::to_string(list[number].ID),
                                 *bad));
        continue;
      }
      laps.push_back({int(lap.integer("LapID")),
                      {int(lap.integer("LapType")), int(lap.integer("Sector1Agro")), int(lap.integer("Sector2Agro")),
                       int(lap.integer("Sector3Agro"))}});
    }
    rebuildStoredRun(list[number], list, teamID, seat, number, laps);
  }
  problems.report();
  return true;
}

}  // namespace

bool saveQual(QualSimulatorRecord& q) {
  execSilent("UPDATE ovQual SET QualCurr = ? WHERE QualID = ?", {dbValue(int(q.Time.Value)), dbValue(q.ID)});
  q.LastSave = int(q.Time.Value);
  return true;
}

bool loadQual(QualSimulatorRecord& q) {
  pf::log("loadQual()");
  q.Activity.clear();
  if (auto order = theTeamsByNum.find(theSeason.YearID); order != theTeamsByNum.end())
    for (const auto& team : order->second) {
      q.Activity[team.ID][1];
      q.Activity[team.ID][2];
    }
  const int raceID = currentRaceID();
  const ReadResult session = readRows(
      "SELECT QualID, QualStart, QualCurr FROM ovQual WHERE SeasonID = ? AND RaceID = ? "
      "AND SeasonID IN (SELECT SeasonID FROM ovSeason) ORDER BY QualID",
      {dbValue(theSeason.ID), dbValue(raceID)});
  if (session.failed()) {
    // Not read is not absent: a second session stored now would take the place of
    // the one under way.
    pf::log("loadQual: the session could not be read; none is stored");
    tellReadFailed();
    return false;
  }
  const auto rows = soundSessions(session.rows);
  if (!rows.empty()) {
    const DbRow& row = rows.back();
    q.ID = int(row.integer("QualID"));
    q.QualStart = int(row.integer("QualStart"));
    q.QualCurr = int(row.integer("QualCurr"));
    if (!loadStoredRuns(q)) {
      pf::log("loadQual: the stored runs could not be read; the session is not rebuilt");
      q.Activity.clear();
      q.ID = 0;
      tellReadFailed();
      return false;
    }
  } else {
    // The first opening stores the session and every planned run at once, or none.
    DbTransaction tx;
    if (!tx.ok()) return false;
    if (!queryDB(0, "INSERT INTO ovQual (SeasonID, RaceID, QualStart, QualCurr) VALUES (?, ?, 0, 0)", theSeason.ID,
                 raceID))
      return false;
    q.ID = int(lastInsertRowId());
    q.QualStart = q.QualCurr = 0;
    seedPlannedRuns(q, raceID);
    if (!tx.commit()) return false;
  }
  q.LastSave = q.LastRadioMessage = q.QualCurr;
  return true;
}

int getQualStatusDB(QualStatusRecord* status) {
  QualStatusRecord local;
  QualStatusRecord& out = status ? *status : local;
  out = {};
  const ReadResult read = readRows(
      "SELECT QualID, QualStart, QualCurr, QualComplete FROM ovQual WHERE SeasonID = ? AND RaceID = ? ORDER BY QualID",
      {dbValue(theSeason.ID), dbValue(currentRaceID())});
  if (read.failed()) return qualStageUnread;
  const auto rows = soundSessions(read.rows);
  if (rows.empty()) return 0;
  const DbRow& row = rows.back();
  const int c = int(row.integer("QualCurr")), s = int(row.integer("QualStart"));
  const bool complete = row.integer("QualComplete") == 1;
  if (complete) {
    // A result that could not be read is no result: a grid from it would put
    // every car last.
    const ReadResult result = readRows("SELECT QualResultID, TeamID, DriverNum, QualPosition FROM ovQualResult WHERE QualID = ?",
                                       {dbValue(row.integer("QualID"))});
    if (result.failed()) {
      out = {};
      return qualStageUnread;
    }
    out.StageDescTxt = "Qualifying Complete";
    GameDataProblems problems;
    for (const DbRow& r : result.rows) {
      if (const auto bad = firstOutOfRange("ovQualResult", r)) {
        problems.add(leftOutText("Qualifying result " + r.text("QualResultID"), *bad));
        continue;
      }
      out.Standings[int(r.integer("TeamID"))][int(r.integer("DriverNum"))] = int(r.integer("QualPosition"));
    }
    problems.report();
    return 6;
  }
  if (c == 0) return 0;
  // A clock past the end of Q3 without a written result is still under way: the
  // result is written when the player re-joins.
  struct Band {
    int stage;
    const char* text;
  };
  static constexpr Band bands[] = {{1, "Q1"}, {2, "Gap between Q1 & Q2"}, {3, "Q2"}, {4, "Gap between Q2 & Q3"}, {5, "Q3"}};
  int stage = 5;
  for (const Band& b : bands)
    if (c < getStageLength(b.stage).second) {
      stage = b.stage;
      break;
    }
  const int stageStart = getStageLength(stage - 1).second;
  const int elapsed = std::min(c - s - stageStart, getStageLength(stage).first);
  out.StageDescTxt = bands[stage - 1].text;
  out.StageTimeTxt = formatTime(double(std::max(0, elapsed)), timeTypeSeconds);
  return stage;
}

int qualPositionOf(int teamID, int seat) {
  QualStatusRecord status;
  if (getQualStatusDB(&status) != 6) return 0;
  auto team = status.Standings.find(teamID);
  if (team == status.Standings.end()) return 0;
  auto car = team->second.find(seat);
  return car == team->second.end() ? 0 : car->second;
}

bool qualifyingOffered() {
  if (!QualAvailable) return false;
  auto year = theRaces.find(theSeason.YearID);
  if (year == theRaces.end() || !year->second.has(theSeason.RaceIndex)) return false;
  if (tyreSetAllocation(theSeason.YearID, year->second.items()[size_t(theSeason.RaceIndex - 1)]).empty()) return false;
  return selectNumber("SELECT COUNT(*) FROM ovQualSampleRun WHERE YearID = ? AND RaceID = ?",
                      {dbValue(theSeason.YearID), dbValue(currentRaceID())}) > 0;
}

}  // namespace kv
