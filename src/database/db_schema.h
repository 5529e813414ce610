// Table definitions of the game database in their version-49 form, plus the
// older forms that steps of the migration ladder create on their way up.
#pragma once

namespace kv {

// Schema version a fresh file is built at and the ladder ends at.
constexpr int dbVersion = 49;

namespace schema {
extern const char* const ovYear;
extern const char* const ovCountry;
extern const char* const ovRace;
extern const char* const ovRaceYear;
extern const char* const ovTeamYear;
extern const char* const ovDriverYear;
extern const char* const ovNewsSource;
extern const char* const ovQualSampleRun;
extern const char* const ovCircuitData;
extern const char* const ovPlayer;
extern const char* const ovVersion;
extern const char* const ovSeason;
extern const char* const ovSeasonDriver;
extern const char* const ovQual;
extern const char* const ovQualRun;
extern const char* const ovLap;
extern const char* const ovQualResult;
extern const char* const ovTyreSet;

// Older forms, created only by ladder steps.
extern const char* const ovTeamDefault;      // step 5 to 6
extern const char* const ovDriverDefault;    // step 5 to 6 (Score arrives in step 7 to 8)
extern const char* const ovTyreSetV25;       // step 24 to 25, replaced in step 27 to 28
extern const char* const ovQualResultV29;    // step 28 to 29

// The one list of teams and drivers of the first release, before season years;
// nothing makes them any more, but files from then still hold them (renamed to
// ovTeamLegacy and ovDriverLegacy by step 10 to 11).
extern const char* const ovTeamV1;
extern const char* const ovDriverV1;
}  // namespace schema

// Creates ovQual, ovQualRun, ovLap and ovQualResult where absent.
bool createQualTable();

}  // namespace kv
