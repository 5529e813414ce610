// The qualifying session as the rest of the game reaches it: tyre sets, runs and the
// sector time model, the classification and its lookups, the stage clock, storage
// of a session, and the screen's entry points. The whole mode stands behind the
// run-time switch QualAvailable (the build setting "qualifying.available").
#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "race/qual_record.h"
#include "shell/career_records.h"

namespace kv {

// ---- Tyre sets ----

// One empty pair of driver lists for every team of the season's year.
void createTyreSet(QualSimulatorRecord& q);
// Reads the sets of a season and race, or allocates and stores new ones (all or
// nothing). Rows of teams not in the season's year are skipped.
bool loadTyreSet(TyreSetTable& sets, int seasonID, int raceID);
// Inserts every set, or updates the stored wear and laps of every set (no team
// given) or of one driver's sets, as of the qualifying clock.
bool saveTyreSet(TyreSetTable& sets, bool insert, std::optional<int> teamID = {}, std::optional<int> seat = {});
struct TyreSetStatus {
  double wear = 0;
  int laps = 0;
};
// A set's wear and completed flying laps at clock time t. A set the driver does
// not have counts as new.
TyreSetStatus getTyreSetStatus(const QualSimulatorRecord& q, int teamID, int seat, int setIndex, double t);
bool isTyreSetAvailable(const TyreSetRecord& set, int stage);
// The compounds of one driver's allocation for a race, in order (empty for years 5 to 7).
std::vector<TyreSetRecord> tyreSetAllocation(int yearID, const CalendarRace& race);
// The set of a driver, or nullptr.
const TyreSetRecord* findTyreSet(const QualSimulatorRecord& q, int teamID, int seat, int setIndex);

// ---- Runs, laps and the sector model ----

using LapPlan = std::vector<std::array<int, 3>>;  // aggression of sectors 1..3 per lap

struct QualRunInfo {
  int QualID = 0;
  int TeamID = 0;
  int DriverNum = 0;
  int RaceIndex = 0;
  std::optional<LapPlan> LapData;
};

struct QualRunParams {
  int FWing = 5, RWing = 5, TyreSetIndex = 0, TyrePres = 2, TyreTemp = 0;
  int TeamNum = 0, DriverNum = 0, RaceNum = 0, RunIndex = 0, TeamID = 0;
  std::optional<int> PrevRunSectorStatus;
};

struct SectorTimeParams {
  int Type = sectorTimeTypeQual;
  int LapType = LapTypeQualFlying;
  int FWing = 5, RWing = 5, TyreSetIndex = 0, TyrePres = 2, TyreTemp = 0;
  int TeamNum = 0, DriverNum = 0, DriverAgro = driverAgroMedium, RaceNum = 0;
  double FuelCurr = 0;
  int RunIndex = 0, LapIndex = 0, SectorIndex = 0;
  double SectorStartTime = 0;
};

struct SectorTime {
  double frames = 0;
  double fuelUsed = 0;
  double degradation = 0;
};

struct LapOutcome {
  double duration = 0;  // frames, the sum of its completed sectors
  bool completed = false;
};

double getAgroImpact(int agro);
double getLapTypeImpact(int lapType);
// The sector time in frames, the fuel used and the set's wear at the sector's start;
// nothing when the sum is not positive or the circuit has no reference for the sector.
// Adds the driver's radio messages to the sector in objQual.
std::optional<SectorTime> getSectorTime(const SectorTimeParams& p);
// Fuel one sector uses for a car of that team number at an aggression and lap type.
double sectorFuelUse(int raceNum, int teamNum, int agro, int lapType);
// Litres a run of n flying laps needs at medium aggression (out lap, n flying laps,
// in lap), rounded up to whole litres with a margin: what the start-run dialog advises.
int advisedQualFuel(int flyingLaps);
// Litres a planned run needs with its aggression plan, rounded up the same way.
int plannedRunFuel(int raceNum, int teamNum, const LapPlan& plan);

// Appends a run to a car's list in objQual.Activity, stores it and computes every
// lap; returns the run's number.
int createNewQualRun(List1<QualRunRecord>& runs, int stage, int runStart, int flyingLaps, double fuel, int rWing,
                     int fWing, int tyrePres, int tyreSetIndex, const QualRunInfo& info);
LapOutcome createLap(QualRunRecord& run, std::optional<int> lapID, int lapType, std::array<int, 3> agro,
                     double lapStart, const QualRunParams& params);
// Recomputes lap lapIndex of the player's run runIndex from a start time.
LapOutcome updateLap(QualRunRecord& run, int lapIndex, std::array<int, 3> agro, double lapStart, int runIndex);
// Rebuilds a stored run's laps from its lap rows {LapID, {type, agro 1..3}} (loading).
void rebuildStoredRun(QualRunRecord& run, const List1<QualRunRecord>& runs, int teamID, int seat, int runIndex,
                      const std::vector<std::pair<int, std::array<int, 4>>>& laps);
bool addQualRadioMessage(QualSimulatorRecord& q, int teamID, int seat, int runIndex, int lapIndex, int sectorIndex,
                         const std::string& text, int rank);
std::string buildRunDescription(const List1<QualRunRecord>& runs);
// One log line of a sector's inputs ("printSectorParams: Type=1 LapType=2 ...").
bool printSectorParams(const SectorTimeParams& p);
std::string sectorParamsText(const SectorTimeParams& p);

// ---- Classification ----

struct CurrentLapInfo {
  int LapType = 0;
  int RunIndex = 0;
  int LapIndex = 0;
  int SectorIndex = 0;
  bool FuelEmpty = false;
  int FuelEmptySector = 0;
  bool NewSector = false;
};
struct CurrentLap {
  bool found = false;
  double elapsed = 0;  // frames since the start of the current lap
  int tyreSetIndex = 0;
  CurrentLapInfo info;
};
struct QualLapTime {
  double time = 0;
  double lastSectorStart = 0;
};

CurrentLap getCurrentLap(int teamID, int seat, bool trackSectors);
std::optional<QualLapTime> getFastestQualLap(int teamID, int seat, int stage);
// Cars knocked out at each of the first two flags for a field of n cars.
int qualDropZoneSize(int numDrivers);
bool isInQualDropZone(int position, int stage);
bool qualOrderBefore(const QualStandingEntry& a, const QualStandingEntry& b);
// The qualifying branch of updateStandings: best laps, ticker rows, car sprites, order.
void updateQualStandings();
// The player's place in the qualifying order; 0 when absent.
int playerQualStanding();
QualStandingEntry* playerQualEntry();

// ---- Stage clock ----

// A stage's length and the clock at which it ends; (0, 0) for any other value.
std::pair<int, int> getStageLength(int stage);
bool processQual();
bool updateQualStatus();
// The close button's answer: the clock jumps to just before the end of Q3.
bool skipRestOfQualifying();
// One frame of the qualifying screen: intro, clock and runs, radio strip, flag.
void processQualifyingFrame();

// ---- Storage ----

struct QualStatusRecord {
  std::string StageDescTxt;
  std::string StageTimeTxt;
  std::map<int, std::map<int, int>> Standings;  // [TeamID][seat] -> QualPosition, when complete
};

bool saveQual(QualSimulatorRecord& q);
bool loadQual(QualSimulatorRecord& q);
// The stage 0..6 of the stored qualifying of the season's next race; complete (6)
// only once its result is written. qualStageUnread when the file could not be
// read: neither "not started" nor "no result", so no question and no grid from it.
inline constexpr int qualStageUnread = -1;
int getQualStatusDB(QualStatusRecord* status = nullptr);
// A car's place in the written result of a complete qualifying; 0 when absent.
int qualPositionOf(int teamID, int seat);
// Qualifying is offered for the next race: switched on, its year has tyre sets and
// the race has planned runs.
bool qualifyingOffered();

// ---- The screen ----

bool showQual(int raceIndex);

}  // namespace kv
