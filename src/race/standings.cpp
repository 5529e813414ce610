/*
 * Sorts the race order and the championship tables in place and writes the result to the ticker
 * rows or the championship screen. updateStandings picks the path by the kind of standing, and the
 * lookups then take a car's index in the sorted list as its place. That holds only while no score
 * or point has changed since the last sort: addChampionshipPoints adds points without sorting, so
 * a driver update has to follow before places are read. getDriverStanding works from the database
 * instead of these lists.
 */
#include "race/standings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "database/db_access.h"
#include "menu/menu_services.h"
#include "shell/utilities.h"
#include "platform/log.h"
#include "race/qualifying.h"
#include "race/race_context.h"
#include "race/widget_access.h"
#include "screen/screen_services.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"

namespace kv {

namespace {

// Points come from the file, and a damaged one may hold any number: sums stop at
// the ends of int instead of wrapping round.
int addPoints(int a, int b) {
  int sum = 0;
  // The builtin returns true on overflow. That needs two operands of the same sign, so the sign of
  // b alone tells which end was passed: the largest int plus 5 stays the largest int.
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

constexpr int kRed[3] = {217, 56, 51};
constexpr int kGreen[3] = {40, 130, 40};

// An unknown year, team or seat gives nullptr, and the ticker then shows an empty name.
const DriverRecord* driverOf(int yearID, int teamID, int seat) {
  auto y = theTeams.find(yearID);
  if (y == theTeams.end()) return nullptr;
  auto t = y->second.find(teamID);
  if (t == y->second.end() || !t->second.TeamMember.has(seat)) return nullptr;
  return &t->second.TeamMember[seat];
}

// Writes one ticker row from its car's entry at position p (the race ticker).
void fillTickerRow(int p, bool isPlayer) {
  RaceStandingEntry& e = objRace.Standings[p];
  // The row is found by the car's OriginalIndex, not by p: a row belongs to a car, and its place
  // on screen is set elsewhere by the ticker animation.
  if (!objRace.TickerV.has(e.OriginalIndex)) return;
  TickerRow& row = objRace.TickerV[e.OriginalIndex];

  if (isPlayer) {
    objRace.Position.Num = p;
    setTextOf(objRace.Position.DisplayTxt, std::to_string(p));
    setTextOf(row.NameTxt, thePlayer.NameCode);
    setSequenceOf(row.BgImage, "hilight");
    setFillOf(row.BgPoly, 140, 203, 249);
  } else {
    const DriverRecord* d = driverOf(theSeason.YearID, e.TeamIndex, e.DriverIndex);
    setTextOf(row.NameTxt, d ? d->NameCode : std::string());
    setSequenceOf(row.BgImage, "normal");
    setFillOf(row.BgPoly, 255, 255, 255);
  }
  // Hidden first for every mode; only the tyres mode below shows icons again, so none stay behind
  // after a mode change, a stop or a retirement.
  for (auto& icon : row.TyreSpriteArray) setVisibleOf(icon, false);

  // The test for LapFitted above 0 keeps tyres fitted on lap 0 from reading as a stop while the
  // current lap is still 0. A car that pitted and retired on the same lap shows PIT.
  const bool pitted = e.Tyre.LapFitted > 0 && e.Tyre.LapFitted == objRace.Laps.Curr;
  if (pitted || !isRunning(e)) {
    setTextOf(row.TimeTxt, pitted ? "PIT" : "OUT");
    setFillOf(row.TimeTxt, kRed[0], kRed[1], kRed[2]);
  } else {
    setFillOf(row.TimeTxt, 0, 0, 0);
    switch (objRace.TickerMode) {
      case tickerModeTime:
        // The gap is to the car directly ahead, not to the leader, so the first row has none. It
        // needs the list sorted, or the difference could be negative.
        setTextOf(row.TimeTxt, p == 1 ? std::string()
                                      : "+" + scoreToTime(objRace.Standings[p - 1].CurrLapScore - e.CurrLapScore));
        break;
      case tickerModeStops:
        setTextOf(row.TimeTxt, std::to_string(e.Tyre.NumPitStops) + " pit");
        break;
      case tickerModeTyres: {
        setTextOf(row.TimeTxt, std::string());
        const int n = std::min(e.Tyre.History.size(), numRaceTyreSprites);
        for (int k = 1; k <= n && k <= row.TyreSpriteArray.size(); ++k) {
          if (auto* icon = row.TyreSpriteArray[k].get()) {
            icon->setSequence(std::to_string(e.Tyre.History[k]));
            // Icons stand 6 apart and are centred on TyreXHome: with n = 3 they land at -6, 0 and
            // +6 from it, with n = 2 at -3 and +3.
            icon->x = row.TyreXHome - 3.0f * float(n - 1) + 6.0f * float(k - 1);
            icon->isVisible = true;
          }
        }
        break;
      }
      default:
        break;
    }
  }

  setTextOf(row.PosTxt, std::to_string(p));
  if (auto* name = row.NameTxt.get()) {
    name->anchorX = 0;
    if (auto* bg = row.BgImage.get()) name->x = bg->x - 24;
  }
  fitTickerValue(row);
  if (auto* marker = row.PosIndicator.get()) {
    marker->alpha = 1;
    // Red for places lost, green for places gained: a car that was 3rd and is now 5th gets red.
    // Before the first lap every marker is black.
    if (objRace.Laps.Curr > 0 && e.prevStanding < p)
      marker->setFillColor(kRed[0], kRed[1], kRed[2]);
    else if (objRace.Laps.Curr > 0 && e.prevStanding > p)
      marker->setFillColor(kGreen[0], kGreen[1], kGreen[2]);
    else
      marker->setFillColor(0, 0, 0);
  }
}

void updateRaceStandings() {
  // Must run before the sort, while each index is still the car's old place. A second update with
  // unchanged scores therefore turns all markers black, as old and new places are then equal.
  for (int i = 1; i <= objRace.Standings.size(); ++i) objRace.Standings[i].prevStanding = i;
  std::sort(objRace.Standings.begin(), objRace.Standings.end(), raceOrderBefore);
  setTextOf(objRace.Ticker, std::string());
  const int player = playerStanding(standingTypeRace);
  for (int p = 1; p <= objRace.Standings.size(); ++p) fillTickerRow(p, p == player);
}

bool championshipBefore(const WorldChampsEntry& a, const WorldChampsEntry& b) {
  if (a.Points != b.Points) return a.Points > b.Points;
  if (a.TeamOrder != b.TeamOrder) return a.TeamOrder < b.TeamOrder;
  return a.DriverIndex < b.DriverIndex;
}

void updateDriverStandings(bool refresh) {
  std::sort(theSeason.WorldChamps.begin(), theSeason.WorldChamps.end(), championshipBefore);

  List1<WorldChampsManuEntry> manu;
  const int year = theSeason.YearID;
  // Two seats per team: 22 drivers give 11 teams.
  const int numTeams = theYears.count(year) ? theYears[year].NumDrivers / 2 : 0;
  auto& byNum = theTeamsByNum[year];
  for (int n = 1; n <= numTeams && n <= byNum.size(); ++n) {
    const int id = byNum[n].ID;
    auto t = theTeams[year].find(id);
    if (t == theTeams[year].end()) continue;
    WorldChampsManuEntry m;
    m.ID = id;
    m.Name = t->second.TeamName;
    m.TeamOrder = t->second.Order;
    for (int slot = 1; slot <= m.Upgrades.size(); ++slot) m.Upgrades[slot] = teamHasUpgrade(t->second, slot);
    // The constructors' points are summed afresh from the drivers' table each time, so they need
    // no storing and can't drift from it.
    for (const auto& d : theSeason.WorldChamps)
      if (d.TeamID == id) m.Points = addPoints(m.Points, d.Points);
    manu.push_back(std::move(m));
  }
  std::sort(manu.begin(), manu.end(), [](const WorldChampsManuEntry& a, const WorldChampsManuEntry& b) {
    if (a.Points != b.Points) return a.Points > b.Points;
    return a.TeamOrder < b.TeamOrder;
  });
  theSeason.WorldChampsManu = std::move(manu);

  if (refresh) showChampionshipTables();
}

}  // namespace

bool raceOrderBefore(const RaceStandingEntry& a, const RaceStandingEntry& b) {
  const bool aOut = !isRunning(a), bOut = !isRunning(b);
  if (aOut != bOut) return bOut;  // the running car first
  if (aOut) {
    // The car that lasted longer stands higher: out on lap 40 comes before out on lap 12.
    if (a.Outlap != b.Outlap) return a.Outlap > b.Outlap;
    if (a.TeamIndex == b.TeamIndex) return a.DriverIndex < b.DriverIndex;
    // Between retired cars of different teams the higher team id comes first, the reverse of the
    // rule for running cars.
    return a.TeamIndex > b.TeamIndex;
  }
  if (a.CurrLapScore != b.CurrLapScore) return a.CurrLapScore > b.CurrLapScore;
  if (a.TeamIndex == b.TeamIndex) return a.DriverIndex < b.DriverIndex;
  return a.TeamIndex < b.TeamIndex;
}

void updateStandings(int standingType, bool refresh) {
  if (standingType == standingTypeRace) {
    updateRaceStandings();
  } else if (standingType == standingTypeDriver) {
    updateDriverStandings(refresh);
  } else if (standingType == standingTypeQual) {
    updateQualStandings();
  }
}

// The player's car is seat 2 of thePlayer.Team. The race kind depends on the game status and gives
// 0 outside qualifying and the race; the driver kind works in any status.
int playerStanding(int standingType) {
  if (standingType == standingTypeRace) {
    // On the qualifying screen the player's place is the qualifying order's.
    if (myGameStatus == gameStatusQual) return playerQualStanding();
    if (myGameStatus != gameStatusRace) return 0;
    for (int i = 1; i <= objRace.Standings.size(); ++i) {
      const auto& e = objRace.Standings[i];
      if (e.TeamIndex == thePlayer.Team && e.DriverIndex == 2) return i;
    }
  } else if (standingType == standingTypeDriver) {
    for (int i = 1; i <= theSeason.WorldChamps.size(); ++i) {
      const auto& e = theSeason.WorldChamps[i];
      if (e.TeamID == thePlayer.Team && e.DriverIndex == 2) return i;
    }
  }
  return 0;
}

// The pointer refers to a slot of the list, not to a car: after the next race sort the same slot
// may hold another car, so fetch it again instead of keeping it.
RaceStandingEntry* playerRaceEntry() {
  const int i = playerStanding(standingTypeRace);
  return i > 0 ? &objRace.Standings[i] : nullptr;
}

bool addChampionshipPoints(int teamID, int seat, int points) {
  for (auto& e : theSeason.WorldChamps) {
    if (e.TeamID == teamID && e.DriverIndex == seat) {
      e.Points = addPoints(e.Points, points);
      // The season's own total follows the player's entry, so both must change together.
      if (teamID == theSeason.TeamID && seat == 2) theSeason.Points = addPoints(theSeason.Points, points);
      break;
    }
  }
  return true;
}

std::optional<int> getTeamNumFromID(int teamID) {
  auto it = theTeamsByNum.find(theSeason.YearID);
  if (it == theTeamsByNum.end()) return std::nullopt;
  for (int n = 1; n <= it->second.size(); ++n)
    if (it->second[n].ID == teamID) return n;
  return std::nullopt;
}

// Counts the stored rows with at least the driver's points, himself included, so a sole leader
// gets 1. Drivers level on points share the lower place: with 50, 40, 40 and 10, both on 40 get 3.
// The result is 0 when the season or the driver's row is absent, since a comparison with NULL
// counts nothing.
int getDriverStanding(int seasonID) {
  const auto driverID = static_cast<std::int64_t>(
      selectNumber("SELECT DriverID FROM ovSeason WHERE SeasonID = ?", {dbValue(seasonID)}, 0));
  if (driverID <= 0) return 0;
  return static_cast<int>(selectNumber(
      "SELECT COUNT(*) FROM ovSeasonDriver WHERE SeasonID = ?1 AND Points >= "
      "(SELECT Points FROM ovSeasonDriver WHERE SeasonID = ?1 AND DriverID = ?2 LIMIT 1)",
      {dbValue(seasonID), dbValue(driverID)}, 0));
}

double rotationFixer(double angle) {
  if (angle < 0) angle += 360;
  double r = std::fmod(angle, 360.0);
  // fmod keeps the sign of its input, so angles below -360 are still negative here: -800 becomes
  // -440, then -80, then 280.
  if (r < 0) r += 360;
  return r;
}

}  // namespace kv
