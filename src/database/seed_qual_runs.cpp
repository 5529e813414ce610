/*
 * Expands compact per-car plan sets into rows of ovQualSampleRun, checks such rows against fixed
 * expectations, and writes them to the database. The first request for rows or set starts builds
 * both lists together; later requests get references to the same lists. A row takes its lap text
 * from the shared plan list by index, and its flying-lap count is worked out from that text. The
 * writer turns each set into one multi-row insert and does not run the checker itself, so whoever
 * changes the tables has to run the check separately.
 */
#include "database/seed_qual_runs.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "database/db_access.h"
#include "database/db_schema.h"
#include "platform/log.h"

namespace kv {
namespace {

// YearID counts from 2013 as 1, so the 2015 season is 3.
constexpr int kYear2015 = 3;

// One run before expansion: {1, 5250, 9, 15} is a stage 1 run starting at frame 5250 that drives
// plan 9 (out lap, three flying laps, in lap) with fuel 15.
struct PlannedRun {
  int stage, runStart, plan, fuel;  // plan: index into qualLapPlans()
};
// The runs of one car at one circuit. They stand in ascending start order, because keys are handed
// out in this order and the checker wants starts to rise with them. A set needs at least one run,
// or its insert would have nothing after VALUES.
struct PlanSet {
  int teamId, seat;
  std::vector<PlannedRun> runs;
};

// Circuit 1's sets, which teams 1 to 9 also drive at circuits 3 to 19.
const std::vector<PlanSet> circuit1Sets = {
    {1, 1, {{1, 5250, 9, 15}, {1, 17310, 1, 6}, {3, 38820, 1, 6}, {3, 54990, 3, 8}, {5, 60750, 1, 6}, {5, 77730, 3, 8}}},
    {1, 2, {{1, 12900, 1, 6}, {3, 40980, 3, 8}, {5, 61110, 1, 6}, {5, 76290, 3, 8}}},
    {2, 1, {{1, 9240, 5, 12}, {1, 15870, 3, 8}, {3, 40530, 1, 6}, {5, 62010, 1, 6}, {5, 73770, 3, 8}}},
    {2, 2, {{1, 1620, 10, 15}, {3, 39420, 1, 6}, {3, 51420, 3, 8}, {5, 60900, 1, 8}, {5, 75330, 3, 10}}},
    {3, 1, {{1, 1680, 1, 6}, {3, 41220, 3, 8}, {5, 63630, 1, 6}, {5, 73950, 3, 8}}},
    {3, 2, {{1, 12990, 1, 6}, {3, 41430, 1, 6}, {5, 61320, 0, 6}, {5, 75210, 3, 8}}},
    {4, 1, {{1, 9960, 9, 15}, {1, 24630, 3, 8}, {3, 41700, 1, 6}, {3, 45930, 3, 8}, {5, 64800, 1, 6}, {5, 76530, 1, 6}}},
    {4, 2, {{1, 1050, 1, 6}, {1, 18390, 3, 8}, {3, 33450, 1, 6}, {3, 55350, 3, 8}}},
    {5, 1, {{1, 2340, 1, 6}, {1, 19440, 3, 8}, {3, 39180, 1, 6}}},
    {5, 2, {{1, 2490, 1, 6}, {3, 41040, 3, 8}}},
    {6, 1, {{1, 2100, 1, 6}, {1, 28710, 3, 8}}},
    {6, 2, {{1, 5010, 1, 6}, {1, 23580, 3, 8}}},
    {7, 1, {{1, 10770, 7, 15}, {1, 17760, 1, 6}, {3, 34320, 1, 6}, {3, 53910, 3, 8}}},
    {7, 2, {{1, 9060, 8, 15}, {1, 24810, 1, 6}, {3, 35640, 2, 6}, {3, 50700, 3, 8}}},
    {8, 1, {{1, 1770, 5, 15}, {1, 23400, 1, 6}, {3, 33720, 1, 6}, {3, 53640, 3, 8}, {5, 67440, 1, 6}}},
    {8, 2, {{1, 9780, 5, 12}, {1, 18150, 1, 8}, {3, 40380, 1, 6}, {3, 53160, 3, 8}, {5, 70260, 1, 6}}},
    {9, 1, {{1, 5100, 9, 15}, {1, 22140, 2, 6}, {3, 41730, 1, 6}, {3, 51960, 3, 8}, {5, 69750, 1, 8}}},
    {9, 2, {{1, 4890, 1, 6}, {1, 18810, 3, 8}, {3, 35520, 1, 6}, {3, 48720, 3, 8}, {5, 67590, 1, 6}}},
};

// Circuit 2's own sets.
const std::vector<PlanSet> circuit2Sets = {
    {1, 1, {{1, 4410, 1, 6}, {1, 19470, 1, 6}, {3, 32730, 1, 6}, {5, 60720, 4, 10}, {5, 76200, 3, 5}}},
    {1, 2, {{1, 9120, 6, 10}, {3, 37350, 1, 6}, {3, 53040, 1, 8}, {5, 64170, 0, 6}, {5, 76110, 3, 8}}},
    {2, 1, {{1, 11490, 1, 6}, {3, 39630, 3, 8}, {5, 62580, 6, 15}, {5, 74040, 3, 8}}},
    {2, 2, {{1, 2100, 1, 6}, {3, 40620, 3, 6}}},
    {3, 1, {{1, 6720, 1, 6}, {3, 35280, 1, 6}, {5, 63000, 4, 10}, {5, 74640, 3, 8}}},
    {3, 2, {{1, 7800, 1, 6}, {3, 39210, 3, 8}, {5, 60690, 0, 6}, {5, 74070, 1, 6}}},
    {4, 1, {{1, 8850, 9, 15}, {1, 23790, 1, 6}, {3, 37560, 2, 6}, {3, 50220, 3, 8}, {5, 63060, 4, 15}, {5, 77310, 3, 10}}},
    {4, 2, {{1, 9180, 1, 8}, {1, 27240, 3, 8}, {3, 39750, 1, 6}}},
    {5, 1, {{1, 1350, 5, 15}, {3, 34170, 1, 6}, {3, 49140, 3, 8}}},
    {5, 2, {{1, 7560, 9, 15}, {3, 33750, 1, 6}, {3, 45930, 3, 8}}},
    {6, 1, {{1, 11520, 1, 15}, {1, 25770, 3, 8}}},
    {6, 2, {{1, 5040, 7, 15}, {1, 24930, 3, 8}}},
    {7, 1, {{1, 9150, 6, 15}, {3, 39600, 1, 6}, {3, 49350, 0, 6}, {5, 63330, 6, 10}, {5, 76140, 3, 8}}},
    {7, 2, {{1, 630, 9, 15}, {1, 22080, 1, 6}, {3, 38190, 3, 8}}},
    {8, 1, {{1, 2880, 10, 15}, {1, 24360, 3, 8}}},
    {8, 2, {{1, 2070, 9, 15}, {3, 40320, 1, 6}, {3, 45900, 3, 8}, {5, 62040, 0, 6}, {5, 75690, 1, 6}}},
    {9, 1, {{1, 2280, 9, 15}, {1, 26340, 1, 6}, {3, 36540, 1, 6}, {3, 51090, 3, 8}, {5, 63390, 4, 10}, {5, 77310, 1, 8}}},
    {9, 2, {{1, 5290, 4, 15}, {3, 33120, 3, 8}, {5, 60360, 0, 6}, {5, 68220, 0, 6}, {5, 76470, 3, 8}}},
    {10, 2, {{1, 1530, 10, 15}, {1, 17550, 4, 15}}},
};

// Team 10's sets for circuits 3 to 19 (it has none at circuit 1).
const std::vector<PlanSet> team10Sets = {
    {10, 1, {{1, 7170, 9, 15}, {1, 21150, 1, 6}}},
    {10, 2, {{1, 150, 10, 15}, {1, 26850, 3, 8}}},
};

// Gives nullptr for a car without a set, which the expansion takes as "no rows here". The pointer
// refers into the constant tables and stays valid.
const PlanSet* findSet(const std::vector<PlanSet>& sets, int teamId, int seat) {
  for (const PlanSet& s : sets)
    if (s.teamId == teamId && s.seat == seat) return &s;
  return nullptr;
}

// Counts opening brackets, then takes off the outer one and those of the out and in laps.
// "[[1,1,1],[2,2,2],[1,1,1]]" has 4 brackets, so 4 - 1 - 2 = 1 flying lap; plan 0 has 3 and gives
// 0.
int flyingLaps(const std::string& plan) {
  return static_cast<int>(std::count(plan.begin(), plan.end(), '[')) - 1 - 2;
}

// A set covers the rows from its entry in setStarts up to the next entry, or to the end of rows
// for the last set.
struct Expansion {
  std::vector<QualSampleRunRow> rows;
  std::vector<size_t> setStarts;
};

// The start index is noted before any row goes in, so it points at the set's first row. Keys are
// the row count plus one, which keeps them gapless across sets.
void appendSet(Expansion& e, const PlanSet& set, int raceId) {
  e.setStarts.push_back(e.rows.size());
  for (const PlannedRun& r : set.runs) {
    const std::string& plan = qualLapPlans()[r.plan];
    int id = static_cast<int>(e.rows.size()) + 1;
    // The constants after the fuel are rear wing 5, front wing 5, pressure 1 and tyre set 1, the
    // same for every seeded run.
    e.rows.push_back({id, kYear2015, raceId, set.teamId, set.seat, r.runStart, flyingLaps(plan), r.fuel, 5, 5, 1, 1,
                      r.stage, plan});
  }
}

// Car by car (teams in order, seat 1 first except teams 5 and 10), circuits in
// ascending order within a car.
const Expansion& expansion() {
  // Built once, on the first call. The plan sets are namespace-scope vectors, so that first call
  // must come after they are initialised, not from another file's static initialiser.
  static const Expansion e = [] {
    Expansion out;
    for (int team = 1; team <= 10; ++team) {
      // The seat order decides which keys a car's rows get; changing it would renumber the rows
      // from team 5 on.
      const bool seatTwoFirst = team == 5 || team == 10;
      for (int seat : seatTwoFirst ? std::vector<int>{2, 1} : std::vector<int>{1, 2}) {
        for (int race = 1; race <= 19; ++race) {
          // Circuit 2 is tested first because it has its own table for every team, team 10
          // included. A car without a set, such as team 10 at circuit 1 or its seat 1 at circuit
          // 2, is skipped and uses up no key.
          const PlanSet* set = nullptr;
          if (race == 2) set = findSet(circuit2Sets, team, seat);
          else if (team == 10) set = race == 1 ? nullptr : findSet(team10Sets, team, seat);
          else set = findSet(circuit1Sets, team, seat);
          if (set) appendSet(out, *set, race);
        }
      }
    }
    return out;
  }();
  return e;
}

}  // namespace

// Both ends are inclusive, so a start at 32399 still belongs to stage 1 while 32400 to 32699 falls
// in a break. The checker's messages call stages 1, 3 and 5 Q1, Q2 and Q3.
const std::vector<StageWindow>& qualStageWindows() {
  static const std::vector<StageWindow> windows = {{1, 0, 32399}, {3, 32700, 59699}, {5, 60000, 81599}};
  return windows;
}

// The plan sets refer to these by position, so a new plan belongs at the end; inserting one
// earlier would change the laps of existing runs. The checker compares the text character by
// character, so spacing counts too.
const std::vector<std::string>& qualLapPlans() {
  static const std::vector<std::string> plans = {
      "[[1,1,1],[1,1,1]]",
      "[[1,1,1],[2,2,2],[1,1,1]]",
      "[[1,1,1],[2,3,2],[1,1,1]]",
      "[[1,1,1],[3,3,3],[1,1,1]]",
      "[[1,1,1],[1,1,1],[3,3,3],[1,1,1]]",
      "[[1,1,1],[2,2,2],[2,2,2],[1,1,1]]",
      "[[1,1,1],[2,2,2],[3,3,3],[1,1,1]]",
      "[[1,1,1],[1,1,1],[1,1,1],[3,3,3],[1,1,1]]",
      "[[1,1,1],[1,1,1],[2,2,2],[2,2,2],[1,1,1]]",
      "[[1,1,1],[2,2,2],[2,2,2],[2,2,2],[1,1,1]]",
      "[[1,1,1],[2,2,2],[2,2,2],[3,3,3],[1,1,1]]",
  };
  return plans;
}

const std::vector<QualSampleRunRow>& qualSampleRunRows() { return expansion().rows; }
const std::vector<size_t>& qualSampleRunSetStarts() { return expansion().setStarts; }

// Collects every problem instead of stopping at the first, and reads nothing but the rows it is
// given, so an altered copy can be checked as well.
std::vector<std::string> checkQualSampleRuns(const std::vector<QualSampleRunRow>& rows) {
  std::vector<std::string> problems;
  auto fail = [&](const std::string& what) { problems.push_back(what); };
  auto rowName = [](const QualSampleRunRow& r) { return "row " + std::to_string(r.qualSampleRunId); };

  // The total is 75 runs at each of 18 circuits (1 and 3 to 19), 71 at circuit 2 and team 10's 4
  // at each of 17 circuits: 1350 + 71 + 68 = 1489.
  if (rows.size() != 1489) fail("expected 1489 rows, found " + std::to_string(rows.size()));
  struct PlanUse {
    int rows = 0;
    std::set<int> fuels, stages;
  };
  std::map<std::string, PlanUse> uses;
  // Holds pointers into the caller's rows, in key order within each car, which the checks on first
  // run and ascending starts depend on.
  std::map<std::tuple<int, int, int>, std::vector<const QualSampleRunRow*>> sets;  // race, team, seat
  std::map<int, int> firstStart, lastStart;

  for (size_t i = 0; i < rows.size(); ++i) {
    const QualSampleRunRow& r = rows[i];
    if (r.qualSampleRunId != static_cast<int>(i) + 1) fail(rowName(r) + ": keys must run 1, 2, ... in order");
    if (r.yearId != kYear2015) fail(rowName(r) + ": YearID must be 3");
    if (r.raceId < 1 || r.raceId > 19) fail(rowName(r) + ": RaceID outside 1 to 19");
    if (r.teamId < 1 || r.teamId > 10) fail(rowName(r) + ": TeamID outside 1 to 10");
    if (r.driverNum != 1 && r.driverNum != 2) fail(rowName(r) + ": seat must be 1 or 2");
    if (r.rWing != 5 || r.fWing != 5 || r.tyrePres != 1 || r.tyreSetIndex != 1)
      fail(rowName(r) + ": wings 5, pressure 1 and tyre set 1 expected");
    // Stays null for a stage without a window, such as 2 or 4, and that case is reported by itself
    // instead of as a bad start.
    const StageWindow* window = nullptr;
    for (const StageWindow& w : qualStageWindows())
      if (w.stage == r.stage) window = &w;
    if (!window) fail(rowName(r) + ": stage must be 1, 3 or 5");
    else if (r.runStart < window->first || r.runStart > window->last)
      fail(rowName(r) + ": start " + std::to_string(r.runStart) + " outside its stage window");
    // The count test comes first because operator[] would create a 0 for a stage not yet seen, and
    // no start would ever be below that.
    if (!firstStart.count(r.stage) || r.runStart < firstStart[r.stage]) firstStart[r.stage] = r.runStart;
    if (!lastStart.count(r.stage) || r.runStart > lastStart[r.stage]) lastStart[r.stage] = r.runStart;

    // The lap plan: out lap, flying laps, in lap; three levels 1 to 3 each.
    nlohmann::json plan = nlohmann::json::parse(r.lapData, nullptr, false);
    // Parsing is set not to throw; malformed text gives a discarded value, which is no array and
    // so fails here. A plan with one flying lap must hold 3 laps.
    bool shapeOk = plan.is_array() && static_cast<int>(plan.size()) == r.lapsFlying + 2;
    int previousLevel = 0;
    for (size_t lap = 0; shapeOk && lap < plan.size(); ++lap) {
      const nlohmann::json& l = plan[lap];
      if (!l.is_array() || l.size() != 3) {
        shapeOk = false;
        break;
      }
      // A wrong value leaves this list short, so the loop breaks before the three levels are read
      // by index.
      std::vector<int> levels;
      for (const auto& v : l) {
        if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 3) shapeOk = false;
        else levels.push_back(v.get<int>());
      }
      if (!shapeOk) break;
      // The first and last lap are the out and in laps; those between are flying laps.
      bool outOrIn = lap == 0 || lap + 1 == plan.size();
      bool even = levels[0] == levels[1] && levels[1] == levels[2];
      if (outOrIn && levels != std::vector<int>{1, 1, 1}) fail(rowName(r) + ": out and in laps are driven at Low");
      if (!outOrIn) {
        if (!even && levels != std::vector<int>{2, 3, 2}) fail(rowName(r) + ": flying lap levels not allowed");
        // The middle sector stands for the whole lap, so a 2,3,2 lap counts as level 3. Flying
        // laps at 2, 2, 3 pass, while 3 followed by 2 is reported.
        int level = levels[1];
        if (level < previousLevel) fail(rowName(r) + ": flying laps must never ease off");
        previousLevel = level;
      }
    }
    if (!shapeOk) fail(rowName(r) + ": LapData must hold LapsFlying + 2 laps of three levels 1 to 3");
    if (r.lapsFlying == 3 && r.stage != 1) fail(rowName(r) + ": three-flying-lap runs belong to Q1");
    // Rows that failed a check above are still counted, so the totals below describe the data as
    // it stands.
    PlanUse& use = uses[r.lapData];
    ++use.rows;
    use.fuels.insert(r.fuelTotal);
    use.stages.insert(r.stage);
    sets[{r.raceId, r.teamId, r.driverNum}].push_back(&r);
  }

  // The eleven plans with their exact row counts, fuels and stages.
  struct Expect {
    const char* plan;
    int rows;
    std::set<int> fuels, stages;
  };
  // These figures are kept apart from the plan sets, so a slip there shows up here. The 19 rows of
  // the fourth-last plan are one run of team 7 seat 1 repeated at 18 circuits plus one at circuit
  // 2; the row counts add up to 1489.
  const Expect expected[] = {
      {"[[1,1,1],[1,1,1]]", 24, {6}, {3, 5}},
      {"[[1,1,1],[2,2,2],[1,1,1]]", 707, {6, 8, 15}, {1, 3, 5}},
      {"[[1,1,1],[2,3,2],[1,1,1]]", 37, {6}, {1, 3}},
      {"[[1,1,1],[3,3,3],[1,1,1]]", 506, {5, 6, 8, 10}, {1, 3, 5}},
      {"[[1,1,1],[1,1,1],[3,3,3],[1,1,1]]", 6, {10, 15}, {1, 5}},
      {"[[1,1,1],[2,2,2],[2,2,2],[1,1,1]]", 55, {12, 15}, {1}},
      {"[[1,1,1],[2,2,2],[3,3,3],[1,1,1]]", 4, {10, 15}, {1, 5}},
      {"[[1,1,1],[1,1,1],[1,1,1],[3,3,3],[1,1,1]]", 19, {15}, {1}},
      {"[[1,1,1],[1,1,1],[2,2,2],[2,2,2],[1,1,1]]", 18, {15}, {1}},
      {"[[1,1,1],[2,2,2],[2,2,2],[2,2,2],[1,1,1]]", 76, {15}, {1}},
      {"[[1,1,1],[2,2,2],[2,2,2],[3,3,3],[1,1,1]]", 37, {15}, {1}},
  };
  // Must come before the loop, which adds an empty entry for each expected plan it does not find
  // and would hide a missing one from this count.
  if (uses.size() != std::size(expected)) fail("expected eleven distinct lap plans, found " + std::to_string(uses.size()));
  for (const Expect& e : expected) {
    const PlanUse& u = uses[e.plan];
    if (u.rows != e.rows)
      fail(std::string("plan ") + e.plan + ": " + std::to_string(u.rows) + " rows, expected " + std::to_string(e.rows));
    if (u.fuels != e.fuels) fail(std::string("plan ") + e.plan + ": fuel loads differ from the seed's");
    if (u.stages != e.stages) fail(std::string("plan ") + e.plan + ": stages differ from the seed's");
  }

  // Seeded start ranges per stage.
  const std::map<int, std::pair<int, int>> seededRange = {{1, {150, 28710}}, {3, {32730, 55350}}, {5, {60360, 77730}}};
  // A stage without any row reads as 0 to 0 here and is reported like a wrong range.
  for (const auto& [stage, range] : seededRange)
    if (firstStart[stage] != range.first || lastStart[stage] != range.second)
      fail("stage " + std::to_string(stage) + ": starts span " + std::to_string(firstStart[stage]) + " to " +
           std::to_string(lastStart[stage]));

  // Per car and circuit: the set's size and shape.
  auto expectedRuns = [](int race, int team, int seat) {
    // Run counts by [team - 1][seat - 1]. Team 10's zero pair in the first table is never reached,
    // since that team is answered before the lookup.
    static const int circuit1[10][2] = {{6, 4}, {5, 5}, {4, 4}, {6, 4}, {3, 2}, {2, 2}, {4, 4}, {5, 5}, {5, 5}, {0, 0}};
    static const int circuit2[10][2] = {{5, 5}, {4, 2}, {4, 4}, {6, 3}, {3, 3}, {2, 2}, {5, 3}, {2, 5}, {6, 5}, {0, 2}};
    if (race == 2) return circuit2[team - 1][seat - 1];
    if (team == 10) return race == 1 ? 0 : 2;
    return circuit1[team - 1][seat - 1];
  };
  int carsInQ2 = 0, carsInQ3 = 0;
  for (int race = 1; race <= 19; ++race)
    for (int team = 1; team <= 10; ++team)
      for (int seat = 1; seat <= 2; ++seat) {
        auto it = sets.find({race, team, seat});
        // A car that is absent counts as 0 runs, which is the expected number for team 10 at
        // circuit 1.
        size_t have = it == sets.end() ? 0 : it->second.size();
        std::string car = "circuit " + std::to_string(race) + " team " + std::to_string(team) + " seat " +
                          std::to_string(seat);
        if (static_cast<int>(have) != expectedRuns(race, team, seat))
          fail(car + ": " + std::to_string(have) + " runs, expected " + std::to_string(expectedRuns(race, team, seat)));
        // Without a set there is no iterator to follow below.
        if (have == 0) continue;
        const auto& runs = it->second;
        if (runs.front()->stage != 1) fail(car + ": the first run must be a Q1 run");
        // Slots 0 to 5 are indexed by stage. The clamp keeps a wrong stage inside the array; the
        // row check has already reported it.
        int perStage[6] = {};
        for (size_t i = 0; i < runs.size(); ++i) {
          ++perStage[std::clamp(runs[i]->stage, 0, 5)];
          if (i > 0 && runs[i]->runStart <= runs[i - 1]->runStart) fail(car + ": starts must ascend with the keys");
        }
        if (perStage[1] < 1 || perStage[1] > 2 || perStage[3] > 2 || perStage[5] > 3)
          fail(car + ": one or two Q1 runs, at most two Q2 and three Q3 runs");
        if (race == 2) {
          carsInQ2 += perStage[3] > 0;
          carsInQ3 += perStage[5] > 0;
        }
        // Circuits 3 to 19 repeat circuit 1's sets (team 10: its own, the same everywhere).
        int pattern = team == 10 ? 3 : 1;
        if (race >= 3 && race != pattern) {
          auto ref = sets.find({pattern, team, seat});
          // Sets of different size are not compared run by run: both circuits expect the same
          // count, so at least one has already been reported.
          if (ref != sets.end() && ref->second.size() == runs.size())
            for (size_t i = 0; i < runs.size(); ++i) {
              const QualSampleRunRow &a = *runs[i], &b = *ref->second[i];
              // Key and circuit are left out because they differ between circuits by design.
              if (std::tie(a.stage, a.runStart, a.lapsFlying, a.fuelTotal, a.lapData) !=
                  std::tie(b.stage, b.runStart, b.lapsFlying, b.fuelTotal, b.lapData))
                fail(car + ": must repeat the set of circuit " + std::to_string(pattern));
            }
        }
      }
  if (carsInQ2 != 15 || carsInQ3 != 10)
    fail("circuit 2: " + std::to_string(carsInQ2) + " cars with Q2 runs and " + std::to_string(carsInQ3) +
         " with Q3 runs, expected 15 and 10");
  return problems;
}

// The result is that of the one query holding the whole script.
bool creatQualSampleRuns() {
  pf::log("Started creatQualSampleRuns()");
  const auto& rows = qualSampleRunRows();
  const auto& starts = qualSampleRunSetStarts();
  std::string sql = "BEGIN TRANSACTION; ";
  // The schema text has to end its own statement, as no semicolon is added before the DELETE.
  sql += schema::ovQualSampleRun;
  sql += " DELETE FROM ovQualSampleRun; ";
  DbValues values;
  // Each row binds 14 values, so the full seed takes 1489 * 14 = 20846.
  values.reserve(rows.size() * 14);
  for (size_t s = 0; s < starts.size(); ++s) {
    // The last set has no following start and runs to the end of the rows.
    size_t end = s + 1 < starts.size() ? starts[s + 1] : rows.size();
    sql +=
        "INSERT INTO ovQualSampleRun (QualSampleRunID, YearID, RaceID, TeamID, DriverNum, RunStart, LapsFlying, "
        "FuelTotal, RWing, FWing, TyrePres, TyreSetIndex, Stage, LapData) VALUES ";
    for (size_t i = starts[s]; i < end; ++i) {
      const QualSampleRunRow& r = rows[i];
      sql += i == starts[s] ? "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)" : ",(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
      // The values must follow the column list above exactly, with the lap text last, since they
      // are matched to the question marks by position alone.
      for (int v : {r.qualSampleRunId, r.yearId, r.raceId, r.teamId, r.driverNum, r.runStart, r.lapsFlying,
                    r.fuelTotal, r.rWing, r.fWing, r.tyrePres, r.tyreSetIndex, r.stage})
        values.push_back(dbValue(v));
      values.push_back(r.lapData);
    }
    sql += "; ";
  }
  return queryDB(1, sql + "COMMIT;", values);
}

}  // namespace kv
