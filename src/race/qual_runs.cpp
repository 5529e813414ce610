// Qualifying runs: a run is computed whole the moment it is planned (every sector's
// start, duration, fuel and the driver's radio), and recomputed from the current
// lap when the player's dial changes. One sector computation serves creating,
// recomputing and loading, so a live run and its reloaded copy agree.
#include <cmath>
#include <cstdio>

#include "database/db_access.h"
#include "platform/log.h"
#include "race/qualifying.h"
#include "race/standings.h"
#include "shell/career_records.h"
#include "shell/season_record.h"
#include "shell/utilities.h"

namespace kv {

namespace {

// Applied to each sector, so 30 litres on board cost 0.4 seconds a sector and 1.2 seconds a lap.
constexpr double kFuelWeight = 0.013333333333333334;  // seconds per litre on board
// One sixth of a second a sector makes half a second over a lap.
constexpr double kAgroStep = 0.16666666666666666;     // seconds per aggression step
constexpr double kInOutLapExtra = 7;                  // seconds an out or in lap sector adds

// Looks up the ID by the team's 1-based place in the season, then the record by that ID. Null when
// either step finds nothing, so callers must check.
const TeamRecord* teamByNum(int teamNum) {
  auto order = theTeamsByNum.find(theSeason.YearID);
  if (order == theTeamsByNum.end() || !order->second.has(teamNum)) return nullptr;
  auto year = theTeams.find(theSeason.YearID);
  if (year == theTeams.end()) return nullptr;
  auto team = year->second.find(order->second.items()[size_t(teamNum - 1)].ID);
  return team == year->second.end() ? nullptr : &team->second;
}

// The race number is a 1-based place in the season's calendar. Null when the season or the place
// does not exist.
const CalendarRace* raceAt(int raceNum) {
  auto year = theRaces.find(theSeason.YearID);
  if (year == theRaces.end() || !year->second.has(raceNum)) return nullptr;
  return &year->second.items()[size_t(raceNum - 1)];
}

// The driver's feel of a wing set d steps off the sector's reference: far below,
// below, on it, above, far above.
using FeelTexts = std::array<const char*, 5>;
constexpr FeelTexts kFrontFeel = {"Massive understeer", "Understeer", "Front feels good", "Oversteer",
                                  "Lots of oversteer"};
constexpr FeelTexts kRearFeel = {" + rear very loose", " + rear sliding", " + rear is great",
                                 " + speed limited by rear", " + too slow on straights"};
// d is the setting minus the reference. -3 gives the first text, -2 and -1 the second, 0 the
// third, 1 and 2 the fourth, and 3 the last.
std::string wingFeel(double d, const FeelTexts& texts) {
  if (d < -2) return texts[0];
  if (d < 0) return texts[1];
  if (d == 0) return texts[2];
  return texts[d <= 2 ? 3 : 4];
}

// Used for laps that are not flying. Any type other than the out lap is answered as an in lap.
std::string lapTypeText(int lapType, int sector) {
  if (lapType == LapTypeQualOut) return sector < 3 ? " I'm warming the tyres" : " I'm about to start the run";
  return sector == 1 ? " How did I do?" : " I'm coming in";
}

std::string tyreFeel(double d) {
  if (d > 2) return "These tyres are bad!";
  if (d > 1) return "I'm losing time on these tyres";
  if (d > 0.5) return "Tyres starting to go off";
  return "Tyres feel good";
}

// The first test wins, so a run of a single lap would be an out lap. With three flying laps the
// run has five: lap 1 out, laps 2 to 4 flying, lap 5 in.
int lapTypeOf(int lapIndex, int lapCount) {
  if (lapIndex == 1) return LapTypeQualOut;
  return lapIndex == lapCount ? LapTypeQualIn : LapTypeQualFlying;
}

// Whole litres, rounded up with a small margin so a run planned with exactly the
// advised fuel never ends a hair below empty.
int roundUpLitres(double litres) { return int(std::ceil(litres + 1e-6)); }

// The last sector is enough to tell that a run went dry, because once its fuel is below zero the
// later sectors are marked empty as well. Nothing is returned for a missing run or one without
// laps.
std::optional<int> lastSectorStatus(const List1<QualRunRecord>& runs, int runIndex) {
  if (!runs.has(runIndex) || runs.items()[size_t(runIndex - 1)].Lap.empty()) return std::nullopt;
  const auto& lap = runs.items()[size_t(runIndex - 1)].Lap.items().back();
  return lap.Sector.items()[2].Status;
}

QualRunParams runParams(const QualRunRecord& run, int teamID, int seat, int raceNum, int runIndex,
                        const List1<QualRunRecord>& runs) {
  QualRunParams p;
  p.FWing = run.FWing;
  p.RWing = run.RWing;
  p.TyreSetIndex = run.TyreSetIndex;
  p.TyrePres = run.TyrePres;
  p.TeamNum = getTeamNumFromID(teamID).value_or(0);
  p.DriverNum = seat;
  p.RaceNum = raceNum;
  p.RunIndex = runIndex;
  p.TeamID = teamID;
  // A first run has no predecessor, so the status stays unset and cannot stop it.
  if (runIndex > 1) p.PrevRunSectorStatus = lastSectorStatus(runs, runIndex - 1);
  return p;
}

// The three sectors of one lap from its start, with the run's fuel running down.
LapOutcome computeLapSectors(QualRunRecord& run, int lapIndex, double lapStart, const QualRunParams& params) {
  QualLapRecord& lap = run.Lap[lapIndex];
  LapOutcome out{0, true};
  for (int s = 1; s <= 3; ++s) {
    QualSectorRecord& sector = lap.Sector[s];
    // Only driven sectors add to the duration. After a stop, the remaining sectors all get the
    // same start time.
    sector.StartTime = lapStart + out.duration;
    sector.FuelLevel = run.FuelCurr;
    // Reset on every pass, because a recomputation with a gentler dial may let the car reach a
    // sector where it ran dry before.
    sector.Status = sectorStatusOK;
    SectorTimeParams sp;
    sp.LapType = lap.Type;
    sp.FWing = params.FWing;
    sp.RWing = params.RWing;
    sp.TyreSetIndex = params.TyreSetIndex;
    sp.TyrePres = params.TyrePres;
    sp.TyreTemp = params.TyreTemp;
    sp.TeamNum = params.TeamNum;
    sp.DriverNum = params.DriverNum;
    // The aggression is read from the sector, so createLap and updateLap must store it there
    // before calling this.
    sp.DriverAgro = sector.DriverAgro;
    sp.RaceNum = params.RaceNum;
    sp.FuelCurr = run.FuelCurr;
    sp.RunIndex = params.RunIndex;
    sp.LapIndex = lapIndex;
    sp.SectorIndex = s;
    sp.SectorStartTime = *sector.StartTime;
    const auto time = getSectorTime(sp);
    if (!time) {
      // No time can be had here (the circuit lacks the sector's reference): the car
      // stops rather than lapping in no time at all.
      sector.Status = sectorStatusFuelEmpty;
      out.completed = false;
      continue;
    }
    // The fuel is taken off even when it does not suffice. With 2 litres and 1.5 a sector, the
    // first sector leaves 0.5 and the second leaves -1, so the car stops there, and the negative
    // level keeps the rest of the run empty.
    run.FuelCurr -= time->fuelUsed;
    if (run.FuelCurr < 0) {
      sector.Status = sectorStatusFuelEmpty;
      out.completed = false;
      pf::log("WE'RE OUT OF FUEL! SECTOR=" + std::to_string(s) + " team " + std::to_string(params.TeamNum) +
              " seat " + std::to_string(params.DriverNum) + " used " + std::to_string(time->fuelUsed));
    } else if (params.PrevRunSectorStatus == sectorStatusFuelEmpty) {
      // A car whose previous run ended without fuel is still out on track, so none of this run's
      // sectors can be driven.
      pf::log("PREV RUN FUEL ISSUES");
      sector.Status = sectorStatusFuelEmpty;
      out.completed = false;
    } else {
      // DurTime is written only for a driven sector. A stopped one may keep an old value, so
      // readers must look at Status first.
      sector.DurTime = time->frames;
      out.duration += time->frames;
    }
  }
  return out;
}

}  // namespace

double getAgroImpact(int agro) {
  if (agro == driverAgroLow) return 0.6;
  if (agro == driverAgroHigh) return 1.5;
  return 1;
}

// A divisor for fuel use: out and in laps burn a third of what a flying lap does.
double getLapTypeImpact(int lapType) { return lapType == LapTypeQualFlying ? 1 : 3; }

// Spreads 100 litres over the race's laps and three sectors a lap. With 50 laps, a medium flying
// sector takes 0.667 litres, a high one 1.0 and a medium out-lap sector 0.222. The upgrade saves
// an eighth.
double sectorFuelUse(int raceNum, int teamNum, int agro, int lapType) {
  const CalendarRace* race = raceAt(raceNum);
  // An unknown race or one with no laps uses no fuel, which also avoids dividing by zero.
  if (!race || race->LapNum <= 0) return 0;
  const TeamRecord* team = teamByNum(teamNum);
  const bool fuelUpgrade = team && team->Upgrades[3].UpgradeValue > 0;
  return 100.0 / race->LapNum / 3.0 * getAgroImpact(agro) * (fuelUpgrade ? 0.875 : 1.0) / getLapTypeImpact(lapType);
}

// Adds up the same sectorFuelUse that the run itself will spend, so plan and drive agree. The plan
// must include the out and in laps, since the lap type follows from the place in it.
int plannedRunFuel(int raceNum, int teamNum, const LapPlan& plan) {
  double litres = 0;
  const int laps = int(plan.size());
  for (int i = 1; i <= laps; ++i)
    for (int agro : plan[size_t(i - 1)]) litres += sectorFuelUse(raceNum, teamNum, agro, lapTypeOf(i, laps));
  return roundUpLitres(litres);
}

// Adds the out and in laps to the flying laps. On a 50-lap race without the upgrade, three flying
// laps need 7.33 litres, so 8 are advised. This assumes medium throughout; at high aggression the
// same run would need 11 and run dry.
int advisedQualFuel(int flyingLaps) {
  const int teamNum = getTeamNumFromID(theSeason.TeamID).value_or(theSeason.TeamNum);
  LapPlan plan(size_t(flyingLaps + 2), {driverAgroMedium, driverAgroMedium, driverAgroMedium});
  return plannedRunFuel(theSeason.RaceIndex, teamNum, plan);
}

// Builds the sector time in seconds from the circuit's reference and returns it in frames, with
// the fuel used and the tyre wear. It also leaves the driver's comments in the run held by
// objQual, so the run and lap should already be stored there.
std::optional<SectorTime> getSectorTime(const SectorTimeParams& p) {
  const CalendarRace* race = raceAt(p.RaceNum);
  const TeamRecord* team = teamByNum(p.TeamNum);
  if (!race || !team || !race->Sector.has(p.SectorIndex) || !race->Sector[p.SectorIndex]) {
    pf::log("getSectorTime() failed to produce a time");
    printSectorParams(p);
    return std::nullopt;
  }
  const SectorParams& ref = *race->Sector[p.SectorIndex];
  const TyreSetRecord* set = findTyreSet(objQual, team->ID, p.DriverNum, p.TyreSetIndex);
  const bool flying = p.LapType == LapTypeQualFlying;

  double seconds = ref.RefTime + (flying ? 0 : kInOutLapExtra);
  // Each wing step off the reference, in either direction, costs half a second a lap, a third of
  // it per sector. Two steps at the front and one at the rear cost 0.5 seconds here.
  if (flying) seconds += (std::abs(p.FWing - ref.FWing) + std::abs(p.RWing - ref.RWing)) * 0.5 / 3;
  // A set that was not found simply gets no gain for the option tyre.
  if (set && set->TyreTypeIndex == race->OptionTyreIndex) seconds -= race->TyreTimeDelta / 3;
  // Wear is taken at the sector's start time and counts as seconds per lap, hence the division by
  // three.
  const double d = getTyreSetStatus(objQual, team->ID, p.DriverNum, p.TyreSetIndex, p.SectorStartTime).wear;
  seconds += d / 3;
  seconds += p.FuelCurr * kFuelWeight;
  // A team with a score of 10 loses nothing. A score of 6 costs 0.33 seconds a sector, one second
  // a lap.
  seconds += (10.0 - team->Score) / 10 * 2.5 / 3;
  if (p.DriverAgro == driverAgroLow) seconds += kAgroStep;
  if (p.DriverAgro == driverAgroHigh) seconds -= kAgroStep;

  const std::string prefix = "S" + std::to_string(p.SectorIndex) + ": ";
  const std::string setup = flying ? wingFeel(p.FWing - ref.FWing, kFrontFeel) + wingFeel(p.RWing - ref.RWing, kRearFeel)
                                   : lapTypeText(p.LapType, p.SectorIndex);
  // The setup comment ranks 90 and the tyre comment 80, both below the 100 that processLap gives
  // the out-of-fuel call.
  addQualRadioMessage(objQual, team->ID, p.DriverNum, p.RunIndex, p.LapIndex, p.SectorIndex, prefix + setup, 90);
  if (flying) addQualRadioMessage(objQual, team->ID, p.DriverNum, p.RunIndex, p.LapIndex, p.SectorIndex, tyreFeel(d), 80);

  if (seconds <= 0) {
    pf::log("getSectorTime() failed to produce a time");
    printSectorParams(p);
    return std::nullopt;
  }
  // 30 frames make a second: 28.4 seconds become 852 frames.
  return SectorTime{seconds * 30, sectorFuelUse(p.RaceNum, p.TeamNum, p.DriverAgro, p.LapType), d};
}

bool addQualRadioMessage(QualSimulatorRecord& q, int teamID, int seat, int runIndex, int lapIndex, int sectorIndex,
                         const std::string& text, int rank) {
  auto& runs = q.Activity[teamID][seat];
  // A place that does not exist is ignored without an error, and the answer is true in either
  // case.
  if (!runs.has(runIndex)) return true;
  auto& run = runs[runIndex];
  if (!run.Lap.has(lapIndex) || sectorIndex < 1 || sectorIndex > 3) return true;
  auto& messages = run.Lap[lapIndex].Sector[sectorIndex].RadioMessage;
  const RadioMessageEntry entry{text, rank};
  // Recomputing a lap produces the same comments again, and processLap repeats its call every
  // frame, so an entry with equal text and rank is added once.
  for (const auto& m : messages)
    if (m == entry) return true;
  messages.push_back(entry);
  return true;
}

LapOutcome createLap(QualRunRecord& run, std::optional<int> lapID, int lapType, std::array<int, 3> agro,
                     double lapStart, const QualRunParams& params) {
  const int index = run.Lap.size() + 1;
  pf::log("createLap " + std::to_string(index) + " type " + std::to_string(lapType) + " fuel " +
          std::to_string(run.FuelCurr));
  QualLapRecord lap;
  lap.Type = lapType;
  // A lap being loaded brings its ID and is not inserted again. If the insert of a new lap fails,
  // the ID stays 0, which createNewQualRun takes as a failure to store the run.
  if (lapID) {
    lap.ID = *lapID;
  } else if (queryDB(0,
                     "INSERT INTO ovLap (QualRunID, LapType, Sector1Agro, Sector2Agro, Sector3Agro) "
                     "VALUES (?, ?, ?, ?, ?)",
                     run.ID, lapType, agro[0], agro[1], agro[2])) {
    lap.ID = int(lastInsertRowId());
  }
  for (int s = 1; s <= 3; ++s) lap.Sector[s].DriverAgro = agro[size_t(s - 1)];
  // The lap must be in the run before its sectors are computed, since computeLapSectors works on
  // the stored lap and the radio comments are attached to it by index.
  run.Lap.push_back(std::move(lap));
  return computeLapSectors(run, index, lapStart, params);
}

// Recomputes one lap of the player's car. The caller must first set run.FuelCurr to the fuel at
// the lap's start and call this lap by lap in order, because each lap passes its remaining fuel to
// the next.
LapOutcome updateLap(QualRunRecord& run, int lapIndex, std::array<int, 3> agro, double lapStart, int runIndex) {
  if (!run.Lap.has(lapIndex)) return {};
  QualLapRecord& lap = run.Lap[lapIndex];
  pf::log("LAP " + std::to_string(lapIndex) + " before update: fuel " + std::to_string(run.FuelCurr));
  for (int s = 1; s <= 3; ++s) lap.Sector[s].DriverAgro = agro[size_t(s - 1)];
  const auto& runs = objQual.Activity[theSeason.TeamID][theSeason.DriverNum];
  const QualRunParams params = runParams(run, theSeason.TeamID, theSeason.DriverNum, theSeason.RaceIndex, runIndex, runs);
  const LapOutcome out = computeLapSectors(run, lapIndex, lapStart, params);
  pf::log("LAP " + std::to_string(lapIndex) + " UPDATED - DurTime now " + std::to_string(out.duration));
  return out;
}

int createNewQualRun(List1<QualRunRecord>& runs, int stage, int runStart, int flyingLaps, double fuel, int rWing,
                     int fWing, int tyrePres, int tyreSetIndex, const QualRunInfo& info) {
  pf::log("createNewQualRun()");
  const int n = runs.size() + 1;
  QualRunRecord run;
  run.RunStart = runStart;
  run.Stage = stage;
  run.LapsFlying = flyingLaps;
  run.FuelTotal = run.FuelCurr = fuel;
  run.RWing = rWing;
  run.FWing = fWing;
  run.TyrePres = tyrePres;
  run.TyreSetIndex = tyreSetIndex;
  // A run is stored with all its laps or not at all: a run cut short on disk would
  // be read back as a shorter run than the one that was driven.
  DbTransaction tx(DbTransaction::Mode::AllOrNothing);
  bool stored = tx.ok();
  if (stored && queryDB(0,
              "INSERT INTO ovQualRun (QualID, TeamID, DriverNum, Stage, RunStart, LapsFlying, FuelTotal, RWing, "
              "FWing, TyrePres, TyreSetIndex) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              info.QualID, info.TeamID, info.DriverNum, stage, runStart, flyingLaps, fuel, rWing, fWing, tyrePres,
              tyreSetIndex))
    run.ID = int(lastInsertRowId());
  else
    stored = false;
  pf::log("Run " + std::to_string(n) + ": laps " + std::to_string(flyingLaps) + " fuel " + std::to_string(fuel) +
          " RW " + std::to_string(rWing) + " FW " + std::to_string(fWing) + " pres " + std::to_string(tyrePres) +
          " id " + std::to_string(run.ID));
  // The run joins the list before its laps are made, so that comments addressed by run index can
  // find it. From here on only the stored element is used, as the local one has been moved from.
  runs.push_back(std::move(run));
  QualRunRecord& made = runs[n];
  const QualRunParams params = runParams(made, info.TeamID, info.DriverNum, info.RaceIndex, n, runs);

  double lapStart = runStart;
  const int laps = flyingLaps + 2;
  for (int i = 1; i <= laps; ++i) {
    std::array<int, 3> agro{driverAgroMedium, driverAgroMedium, driverAgroMedium};
    // A plan shorter than the run leaves the remaining laps at medium.
    if (info.LapData && info.LapData->size() >= size_t(i)) {
      agro = (*info.LapData)[size_t(i - 1)];
      pf::log("********** LapData LOADED **********");
    }
    const LapOutcome lap = createLap(made, std::nullopt, lapTypeOf(i, laps), agro, lapStart, params);
    // The next lap starts where this one ended. A lap that was cut short adds nothing.
    if (lap.completed) lapStart += lap.duration;
    if (made.Lap[i].ID == 0) stored = false;
  }
  // The commit is tried only if the run and all its laps were inserted. On failure the run stays
  // in memory and can still be driven, with IDs of 0 to show that it has no rows.
  if (!stored || !tx.commit()) {
    // The rows were rolled back; their ids may be handed out again, so none is kept.
    tx.reportFirstFailure();
    tx.rollback();
    made.ID = 0;
    for (auto& lap : made.Lap) lap.ID = 0;
  }
  return n;
}

// Rebuilds a stored run's laps from its lap rows (loading).
void rebuildStoredRun(QualRunRecord& run, const List1<QualRunRecord>& runs, int teamID, int seat, int runIndex,
                      const std::vector<std::pair<int, std::array<int, 4>>>& laps) {
  // The run must already hold its starting fuel, as the laps spend it in turn. Times are not read
  // from disk but computed again, so the laps must come in the order they were driven.
  const QualRunParams params = runParams(run, teamID, seat, theSeason.RaceIndex, runIndex, runs);
  double lapStart = run.RunStart;
  for (const auto& [lapID, v] : laps) {
    // The four numbers of a row are the lap type followed by the aggression of sectors 1, 2 and 3.
    const LapOutcome lap = createLap(run, lapID, v[0], {v[1], v[2], v[3]}, lapStart, params);
    if (lap.completed) lapStart += lap.duration;
  }
}

std::string buildRunDescription(const List1<QualRunRecord>& runs) {
  if (runs.empty()) return "";
  std::string out;
  for (int r = 1; r <= runs.size(); ++r) {
    const auto& run = runs.items()[size_t(r - 1)];
    out += "Run " + std::to_string(r) + "\n";
    for (int l = 1; l <= run.Lap.size(); ++l) {
      const auto& lap = run.Lap.items()[size_t(l - 1)];
      double total = 0;
      bool dry = false;
      for (const auto& s : lap.Sector) {
        // One empty sector marks the whole lap as dry, and its leftover duration is kept out of
        // the total.
        if (s.Status == sectorStatusFuelEmpty) dry = true;
        else total += s.DurTime;
      }
      const char* kind = lap.Type == LapTypeQualOut ? ": Out Lap" : lap.Type == LapTypeQualIn ? ": In Lap" : ": Flying";
      out += "Lap " + std::to_string(l) + kind + " - " + formatTime(total, timeTypeTenths) + "\n";
      if (dry) {
        // A dry lap shows the time of the sectors it did drive, but no sector lines or radio
        // comments.
        out += "Fuel Empty\n";
        continue;
      }
      for (int s = 1; s <= 3; ++s) {
        const auto& sector = lap.Sector.items()[size_t(s - 1)];
        out += "Sector " + std::to_string(s) + " - " + formatTime(sector.DurTime, timeTypeTenths) + "\n";
        for (const auto& m : sector.RadioMessage) out += "- " + m.MessageText + "\n";
      }
    }
  }
  return out;
}

std::string sectorParamsText(const SectorTimeParams& p) {
  char litres[32];
  // The %g form keeps six significant digits and drops trailing zeros, so the text fits the buffer
  // with room to spare.
  std::snprintf(litres, sizeof litres, "%g", p.FuelCurr);
  // The names after the first begin with a space, which separates the fields when they are joined.
  const std::pair<const char*, std::string> fields[] = {
      {"Type=", std::to_string(p.Type)},
      {" LapType=", std::to_string(p.LapType)},
      {" FWing=", std::to_string(p.FWing)},
      {" RWing=", std::to_string(p.RWing)},
      {" TyreSetIndex=", std::to_string(p.TyreSetIndex)},
      {" TyrePres=", std::to_string(p.TyrePres)},
      {" TyreTemp=", std::to_string(p.TyreTemp)},
      {" TeamNum=", std::to_string(p.TeamNum)},
      {" DriverNum=", std::to_string(p.DriverNum)},
      {" DriverAgro=", std::to_string(p.DriverAgro)},
      {" RaceNum=", std::to_string(p.RaceNum)},
      {" FuelCurr=", litres},
      {" LapIndex=", std::to_string(p.LapIndex)},
      {" SectorIndex=", std::to_string(p.SectorIndex)},
  };
  std::string out = "printSectorParams: ";
  for (const auto& [name, value] : fields) out += name + value;
  return out;
}

bool printSectorParams(const SectorTimeParams& p) {
  pf::log(sectorParamsText(p));
  return true;
}

}  // namespace kv
