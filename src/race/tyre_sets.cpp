// Tyre sets of a qualifying weekend: every driver's allocation, its storage in
// ovTyreSet, and a set's wear and laps replayed against the qualifying clock.
#include "database/db_access.h"
#include "database/value_ranges.h"
#include "platform/log.h"
#include "race/qualifying.h"
#include "shell/career_records.h"
#include "shell/season_record.h"

namespace kv {

namespace {

const CalendarRace* currentRace() {
  auto year = theRaces.find(theSeason.YearID);
  if (year == theRaces.end() || !year->second.has(theSeason.RaceIndex)) return nullptr;
  return &year->second[theSeason.RaceIndex];
}

template <class Fn>
void forEachSeasonCar(Fn&& fn) {
  auto teams = theTeamsByNum.find(theSeason.YearID);
  if (teams == theTeamsByNum.end()) return;
  for (const auto& team : teams->second)
    for (int seat = 1; seat <= 2; ++seat) fn(team.ID, seat);
}

}  // namespace

std::vector<TyreSetRecord> tyreSetAllocation(int yearID, const CalendarRace& race) {
  std::vector<TyreSetRecord> sets;
  if (yearID < 1 || yearID > 4) return sets;
  const std::pair<int, int> groups[] = {{race.QualiTyreIndex, 3},
                                        {race.OptionTyreIndex, 2},
                                        {race.PrimeTyreIndex, 2},
                                        {tyreTypeInter, 4},
                                        {tyreTypeWet, 3}};
  for (const auto& [compound, count] : groups)
    for (int n = 1; n <= count; ++n) sets.push_back({0, n, compound, 0, 0, race.ID});
  return sets;
}

void createTyreSet(QualSimulatorRecord& q) {
  q.TyreSet.clear();
  forEachSeasonCar([&](int teamID, int seat) { q.TyreSet[teamID][seat]; });
}

bool loadTyreSet(TyreSetTable& sets, int seasonID, int raceID) {
  bool any = false;
  GameDataProblems problems;
  const bool read = forEachRow("SELECT TyreSetID, TeamID, DriverNum, SetNum, TyreTypeIndex, CumulativeDeg, Laps FROM ovTyreSet "
             "WHERE SeasonID = ? AND RaceID = ?",
             {dbValue(seasonID), dbValue(raceID)}, [&](const DbRow& row) {
               any = true;
               if (const auto bad = firstOutOfRange("ovTyreSet", row)) {
                 problems.add(leftOutText("Tyre set " + row.text("TyreSetID"), *bad));
                 return true;
               }
               const int teamID = int(row.integer("TeamID")), seat = int(row.integer("DriverNum"));
               auto team = sets.find(teamID);
               // A row of a team that does not race this year belongs to no car here.
               if (team == sets.end() || (seat != 1 && seat != 2)) {
                 pf::log("loadTyreSet: skipping the set of team " + std::to_string(teamID) + " seat " +
                         std::to_string(seat) + ", not in this year");
                 return true;
               }
               team->second[seat].push_back({int(row.integer("TyreSetID")), int(row.integer("SetNum")),
                                             int(row.integer("TyreTypeIndex")), row.number("CumulativeDeg"),
                                             int(row.integer("Laps")), raceID});
               return true;
             });
  problems.report();
  if (!read) {
    // Not read is not absent: fresh sets stored now would stand beside the worn ones,
    // so this session runs on fresh sets in memory only.
    pf::log("loadTyreSet: the tyre sets could not be read; fresh ones are used and not stored");
    tellReadFailed();
    for (auto& [team, seats] : sets)
      for (auto& [seat, list] : seats) list.clear();  // a part read is no allocation
  }
  if (read && any) return true;
  const CalendarRace* race = currentRace();
  if (!race) return read;
  const auto allocation = tyreSetAllocation(theSeason.YearID, *race);
  if (allocation.empty()) return read;
  for (auto& [teamID, seats] : sets)
    for (auto& [seat, list] : seats)
      for (auto set : allocation) {
        set.RaceID = raceID;
        list.push_back(set);
      }
  if (!read) return false;
  return saveTyreSet(sets, true);
}

bool saveTyreSet(TyreSetTable& sets, bool insert, std::optional<int> teamID, std::optional<int> seat) {
  if (insert) {
    // One allocation is stored whole or not at all: a weekend with half its sets
    // would be read back as complete.
    DbTransaction tx;
    if (!tx.ok()) return false;
    std::vector<std::pair<TyreSetRecord*, int>> inserted;
    bool ok = true;
    forEachSeasonCar([&](int team, int s) {
      if (!ok) return;
      for (auto& set : sets[team][s]) {
        ok = queryDB(1,
                     "INSERT INTO ovTyreSet (SeasonID, TeamID, DriverNum, RaceID, SetNum, TyreTypeIndex, CurrWear, "
                     "CumulativeDeg, Laps) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)",
                     theSeason.ID, team, s, set.RaceID, set.SetNum, set.TyreTypeIndex, set.CumulativeDeg, set.Laps);
        if (!ok) return;
        inserted.emplace_back(&set, int(lastInsertRowId()));
      }
    });
    if (!ok || !tx.commit()) return false;
    for (auto& [set, id] : inserted) set->ID = id;
    return true;
  }
  const bool single = teamID && seat;
  pf::log(single ? "Single Update" : "Multi Update");
  // Every set's wear at one moment, all stored or none: a weekend read back with
  // some sets worn and others not would not be the one that was driven.
  DbTransaction tx(DbTransaction::Mode::AllOrNothing);
  if (!tx.ok()) return false;
  forEachSeasonCar([&](int team, int s) {
    if (single && (team != *teamID || s != *seat)) return;
    auto& list = sets[team][s];
    for (int k = 1; k <= list.size() && tx.firstFailure() == 0; ++k) {
      const TyreSetStatus status = getTyreSetStatus(objQual, team, s, k, objQual.Time.Value);
      queryDB(0, "UPDATE ovTyreSet SET CumulativeDeg = ?, Laps = ? WHERE TyreSetID = ?", status.wear, status.laps,
              list[k].ID);
    }
  });
  if (tx.firstFailure() != 0) {
    tx.reportFirstFailure();
    return false;
  }
  return tx.commit();
}

const TyreSetRecord* findTyreSet(const QualSimulatorRecord& q, int teamID, int seat, int setIndex) {
  auto team = q.TyreSet.find(teamID);
  if (team == q.TyreSet.end()) return nullptr;
  auto driver = team->second.find(seat);
  if (driver == team->second.end() || !driver->second.has(setIndex)) return nullptr;
  return &driver->second.items()[size_t(setIndex - 1)];
}

TyreSetStatus getTyreSetStatus(const QualSimulatorRecord& q, int teamID, int seat, int setIndex, double t) {
  TyreSetStatus status;
  const TyreSetRecord* set = findTyreSet(q, teamID, seat, setIndex);
  const CalendarRace* race = currentRace();
  if (!set || !race) return status;
  status.wear = set->CumulativeDeg;
  status.laps = set->Laps;
  bool tyreUpgrade = false;
  if (auto year = theTeams.find(theSeason.YearID); year != theTeams.end())
    if (auto team = year->second.find(teamID); team != year->second.end())
      tyreUpgrade = team->second.Upgrades[2].UpgradeValue > 0;
  const double rate = set->TyreTypeIndex == race->OptionTyreIndex ? race->OptionDegRate : race->PrimeDegRate;

  auto team = q.Activity.find(teamID);
  if (team == q.Activity.end()) return status;
  auto driver = team->second.find(seat);
  if (driver == team->second.end()) return status;
  for (const auto& run : driver->second) {
    if (run.TyreSetIndex != setIndex) continue;
    bool stopped = false;
    for (const auto& lap : run.Lap) {
      int counted = 0;
      for (const auto& sector : lap.Sector) {
        if (!sector.StartTime || *sector.StartTime > t) return status;
        // The car stops where its tank runs dry: the dry sector and the laps listed
        // after it were never driven, though their start times have passed.
        if (sector.Status == sectorStatusFuelEmpty) {
          stopped = true;
          break;
        }
        status.wear += getAgroImpact(sector.DriverAgro) * rate * (tyreUpgrade ? 0.875 : 1.0) /
                       getLapTypeImpact(lap.Type) / 3.0;
        ++counted;
      }
      if (counted == 3 && lap.Type == LapTypeQualFlying) status.laps += 1;
      if (stopped) break;
    }
  }
  return status;
}

bool isTyreSetAvailable(const TyreSetRecord& set, int stage) {
  const CalendarRace* race = currentRace();
  if (stage < 5 && set.SetNum == 4 && race && set.TyreTypeIndex == race->OptionTyreIndex) return false;
  return true;
}

}  // namespace kv
