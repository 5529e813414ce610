/*
 * Settles a race once it is over: final order, championship points, money and Bux, career
 * counters, reports, news and the step to the next race. finishRace drives it all and takes its
 * amounts from the small place-based functions. The player's place is fixed early and everything
 * after depends on it, while the season's race index moves on only near the end because points,
 * news and achievements still need the race just run.
 */
#include "race/race_finish.h"

#include <algorithm>
#include <cmath>

#include "menu/menu_services.h"
#include "online/game_network.h"
#include "online/race_report.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/random.h"
#include "race/race_context.h"
#include "race/race_log.h"
#include "race/race_record.h"
#include "race/standings.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/season_record.h"
#include "shell/utilities.h"

namespace kv {

namespace {

constexpr int kPointsTable[10] = {25, 18, 15, 12, 10, 8, 6, 4, 2, 1};
constexpr long long kPrizeUnit = 10000;
// Indexed by upgrade slot minus one, so the order must match slots 1 to 4 of a team's Upgrades.
const char* const kUpgradeNames[4] = {"MainMenu:08", "MainMenu:09", "MainMenu:10", "MainMenu:11"};

// Polish has separate word forms for 1 and for 2 to 4; other counts and languages use the caller's
// key.
std::string unitWord(int n, const char* defaultKey) {
  if (thePlayer.Language == "pl" && n == 1) return getText("Main:59");
  if (thePlayer.Language == "pl" && n >= 2 && n <= 4) return getText("Main:60");
  return getText(defaultKey);
}

// The places text against the grid, and the Bux it earns (1 for any gain).
std::string placesText(int place, int& bux) {
  const int start = objRace.StartingPos;
  if (place == start) return getText("Race:29");
  if (place < start) {
    bux += 1;
    const int g = start - place;
    return getText("Race:30") + " " + std::to_string(g) + " " + unitWord(g, "Race:31");
  }
  const int l = place - start;
  return getText("Race:32") + " " + std::to_string(l) + " " + unitWord(l, "Race:33");
}

// The groups are nested and each cut-off returns early, so a win raises all four counters while
// 7th place raises only the top-20 and top-10 ones.
void countResult(int place) {
  if (place > 20) return;
  theSeason.TwentyCount += 1;
  updateGNAchievement(GNAchTypeTop20, 100);
  if (place > 10) return;
  theSeason.TenCount += 1;
  updateGNAchievement(GNAchTypeTop10, 100);
  if (place > 3) return;
  theSeason.PodiumCount += 1;
  updateGNAchievement(GNAchTypePodium, 100);
  if (place > 1) return;
  theSeason.WinCount += 1;
  updateGNAchievement(GNAchTypeWinner, 100);
}

FieldRecord raceReportRecord(int place) {
  FieldRecord r;
  r["RaceNum"] = objRace.RaceNum;
  r["YearID"] = theSeason.YearID;
  r["SCLap"] = objRace.SCLap;
  r["StartingPos"] = objRace.StartingPos;
  r["FinishingPos"] = place;
  r["Weather"] = objRace.Weather.LapForecast.items();
  r["TeamID"] = theSeason.TeamID;
  FieldRecord actions = FieldRecord::array();
  for (const auto& a : objRace.Laps.Actions) actions.push_back({{"A", a.A}, {"T", a.T}, {"B", a.B}, {"P", a.P}});
  r["Actions"] = actions;
  FieldRecord upgrades = FieldRecord::array();
  const TeamRecord* team = mutableTeam(theSeason.YearID, theSeason.TeamID);
  // Always four entries, one per slot; a team that is not found reports false for each.
  for (int k = 1; k <= 4; ++k) upgrades.push_back(team && teamHasUpgrade(*team, k));
  r["Upgrades"] = upgrades;
  return r;
}

}  // namespace

// Gives a rival team finishing near the player an upgrade: certain after a win, one chance in two
// for places 2 to 10, one in four below that. Returns null when the draw fails or no rival is in
// range, leaving message untouched; otherwise the pointer is to the live team record, not a copy.
const TeamRecord* runUpgradeLottery(int place, std::string& message) {
  const int n = objRace.Standings.size();
  const int odds = place == 1 ? 1 : place <= 10 ? 2 : 4;
  if (pf::rng().between(1, odds) != 1) return nullptr;
  // Five places either side, cut to the field: 3rd in a field of 22 gives places 1 to 8.
  const int from = std::max(1, place - 5), to = std::min(n, place + 5);
  int eligible = 0;
  for (int i = from; i <= to; ++i)
    if (objRace.Standings[i].TeamIndex != theSeason.TeamID) ++eligible;
  if (eligible == 0) return nullptr;
  int pick = static_cast<int>(pf::rng().between(1, eligible));
  int car = 0;
  // Second pass over the same range. pick drops only on rival cars, because the team test comes
  // first, so the loop stops at the drawn one and car is never left at 0.
  for (int i = from; i <= to && car == 0; ++i)
    if (objRace.Standings[i].TeamIndex != theSeason.TeamID && --pick == 0) car = i;
  TeamRecord* team = mutableTeam(theSeason.YearID, objRace.Standings[car].TeamIndex);
  if (!team) return nullptr;
  int slot = static_cast<int>(pf::rng().between(1, 4));
  // A drawn slot already in use is swapped for the lowest free one; with all four in use the drawn
  // slot stays.
  if (team->Upgrades[slot].UpgradeValue > 0) {
    for (int k = 1; k <= 4; ++k) {
      if (team->Upgrades[k].UpgradeValue <= 0) {
        slot = k;
        break;
      }
    }
  }
  team->Upgrades[slot].UpgradeValue = 10;
  message = team->TeamName + getText("MainMenu:33") + " " + getText(kUpgradeNames[slot - 1]) + " " +
            getText("MainMenu:34");
  return team;
}

// Places outside 1 to 10 return before the table is indexed. Race 19 of year 2 counts double, so a
// win there gives 50.
int pointsForPlace(int place, int yearID, int raceIndex) {
  if (place < 1 || place > 10) return 0;
  const int doubling = (yearID == 2 && raceIndex == 19) ? 2 : 1;
  return kPointsTable[place - 1] * doubling;
}

// With 22 cars the winner gets 220000 and 15th place 80000; from 16th on there is nothing.
long long prizeForPlace(int place, int n) { return place >= 1 && place <= 15 ? kPrizeUnit * (n - place + 1) : 0; }

int buxForPlace(int place) {
  if (place == 1 || place == 2) return 2;
  if (place >= 3 && place <= 5) return 1;
  return 0;
}

bool finishRace() {
  objRace.FinishCalls += 1;
  if (objRace.Rewarded) {
    raceLog("finishRace: this race has already been rewarded");
    return true;
  }
  // Set before anything is paid, so a repeated call returns above without paying twice.
  objRace.Rewarded = true;

  const int Y = theSeason.YearID;
  const int N = objRace.Standings.size();
  const int races = seasonRaceCount(Y);
  // Brings the order up to date first; the player's place and every car's points are read from it.
  updateStandings(standingTypeRace, CompareAndUpdate);
  int place = playerStanding(standingTypeRace);
  if (place == 0) place = N;  // the player is always in the field; be safe if not

  const int points = pointsForPlace(place, Y, theSeason.RaceIndex);
  // Credits the whole top ten, the player's car included; points above only feeds the result text.
  for (int p = 1; p <= std::min(10, N); ++p) {
    const auto& e = objRace.Standings[p];
    addChampionshipPoints(e.TeamIndex, e.DriverIndex, pointsForPlace(p, Y, theSeason.RaceIndex));
  }

  const long long prize = prizeForPlace(place, N);
  thePlayer.Cash = saturatingAdd<long long>(thePlayer.Cash, prize);

  // Gains and finishing place add up: from 6th on the grid to 2nd is 1 + 2 = 3 Bux.
  int bux = 0;
  std::string places = placesText(place, bux);
  objRace.PodiumFinish = place <= 3;
  bux += buxForPlace(place);
  thePlayer.Bux = saturatingAdd(thePlayer.Bux, bux);

  countResult(place);
  processUpgrades();

  RaceResultPayload result;
  if (objRace.DNF) {
    result.myString = places + "\n" + getText("Race:40");
  } else {
    // One race's share of the season salary, zero when the calendar is empty. It is paid only in
    // this branch, so a DNF earns none, whereas the prize was credited before the split.
    const long long salary = races > 0 ? std::llround(double(theSeason.Salary) / races) : 0;
    result.myString = places;
    result.positionString = std::to_string(place);
    result.racePayString = getText("Race:41");
    result.racePayValue = numberToCurrency(double(salary));
    result.winningsString = getText("Race:42");
    result.winningsValue = numberToCurrency(double(prize));
    result.championshipPointsString = getText("Race:43");
    result.championshipPointsValue = std::to_string(points);
    result.buxString = getText("TopMenu:11");
    result.buxValue = std::to_string(bux);
    thePlayer.Cash = saturatingAdd<long long>(thePlayer.Cash, salary);
  }
  objRace.Result = result;
  thePlayer.NewRaceMessageString = result.myString;

  int raceTotal = objRace.RaceNum;
  for (const auto& s : theSeasonsComp)
    if (theYears.count(s.YearID)) raceTotal += theYears[s.YearID].NumRaces;
  const int completed = theSeasonsComp.size();

  makeFlurryCall("finishRace",
                 {{"RaceNum", objRace.RaceNum}, {"Cash", thePlayer.Cash}, {"Winnings", prize}, {"Standing", place}});
  makeAnalyticsCall("design", {{"event_id", "race_finished"},
                               {"value", 1},
                               {"RaceNum", objRace.RaceNum},
                               {"YearID", Y},
                               {"Season", completed + 1},
                               {"RaceTotal", raceTotal},
                               {"Standing", place}});
  reportRaceToCloud(raceReportRecord(place));

  std::string upgradeMessage;
  const TeamRecord* upgraded = runUpgradeLottery(place, upgradeMessage);
  if (upgraded) thePlayer.NewMessageString = upgradeMessage;

  const RaceStandingEntry& winner = objRace.Standings[1];
  const std::string winnerName = isPlayerCar(winner) ? thePlayer.Name : driverOfCar(winner).Name;
  const CalendarRace& race = currentCalendarRace();
  addNews(newsTypeNew, winnerName + " " + getText("Race:23") + " " + std::to_string(theSeason.RaceIndex) + " " +
                           getText("Race:24") + " " + race.Country + getText("Race:46") + ", " +
                           teamOfCar(winner).TeamPrincipal + " " + getText("Race:25"));

  updateGNLeaderboard(GNLbTypeRacesComplete, theSeason.RaceIndex + 19 * completed);
  // RaceIndex is still the race just run: the 5th of 20 reports 25 percent.
  if (races > 0) updateGNAchievement(GNAchTypeSeason, 100.0 / races * theSeason.RaceIndex);

  // Everything above that reads RaceIndex relies on the old value. After the last race it ends one
  // past the calendar, and no next-race news is added.
  theSeason.RaceIndex += 1;
  if (theSeason.RaceIndex <= races) {
    if (upgraded) addNews(newsTypeAdd, upgradeMessage);
    const CalendarRace& next = theRaces[Y][theSeason.RaceIndex];
    const std::string idx = std::to_string(theSeason.RaceIndex);
    if (thePlayer.Language == "jp" || thePlayer.Language == "ru")
      addNews(newsTypeAdd, getText("MenuNews:01") + " " + idx + " " + getText("MenuNews:02") + " " + next.Country +
                               " " + getText("MenuNews:03"));
    else
      // "OfferMenu:06" carries its own trailing blank.
      addNews(newsTypeAdd, getText("OfferMenu:06") + next.Name + ", " + next.Country + " " +
                               getText("Race:26") + " " + idx + " " + getText("Race:27"));
  }
  if (upgraded) {
    thePlayer.NewMessageString = getText("MenuNews:04") + "\n" + upgradeMessage;
    thePlayer.NewMessageCarIndex = upgraded->ImageIndex;
  }

  objRace.FinishTime = pf::clock().unixSeconds();
  pf::setIdleTimer(true);
  return true;
}

}  // namespace kv
