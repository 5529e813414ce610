// Seed data of the scripted qualifying runs of the computer cars (season year
// 2015, circuits 1 to 19): the plan sets, their expansion into table rows in
// insertion order, and a checker of every rule the rows must keep.
#pragma once
#include <string>
#include <vector>

namespace kv {

struct QualSampleRunRow {
  int qualSampleRunId, yearId, raceId, teamId, driverNum, runStart, lapsFlying, fuelTotal;
  int rWing, fWing, tyrePres, tyreSetIndex, stage;
  std::string lapData;  // JSON lap plan, e.g. "[[1,1,1],[2,2,2],[1,1,1]]"
};

// Qualifying clock windows (frames) of the three stages; the breaks hold no starts.
struct StageWindow {
  int stage, first, last;
};
const std::vector<StageWindow>& qualStageWindows();

// The eleven lap plans the seed uses.
const std::vector<std::string>& qualLapPlans();

// Every seeded row in insertion order (keys 1 to 1,489), with the index of the
// first row of each plan set (one multi-row insert per set).
const std::vector<QualSampleRunRow>& qualSampleRunRows();
const std::vector<size_t>& qualSampleRunSetStarts();

// Lists every broken rule of the sample-run data; empty when all hold.
std::vector<std::string> checkQualSampleRuns(const std::vector<QualSampleRunRow>& rows);

// One transaction: create the table where missing, empty it, insert the seed.
bool creatQualSampleRuns();

}  // namespace kv
