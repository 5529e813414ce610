// Loading the career tables: LoadData reads the database into the global tables
// once at start (years, teams and drivers, calendars, the player, completed
// seasons, news sources), fills the fixed tables, creates the dictionary,
// records the running version and starts the cloud client. loadRaces rebuilds
// the calendars, which carry localised country names, after a language change.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "shell/career_records.h"

namespace kv {

bool LoadData();
bool loadRaces();

// Decodes one S1Params..S3Params text. Empty text gives nothing quietly; text
// that is not a JSON object of numbers gives nothing and one log line.
std::optional<SectorParams> decodeSectorParams(const std::string& json, const std::string& where);

// The fixed tables LoadData fills.
List1<LanguageRecord> fixedLanguages();
List1<TyreTypeRecord> fixedTyreTypes();
std::map<int, RoadRecord> fixedRoads();

// What LoadData could not load as it should; shown to the player once, in one
// alert, at the end of loading (empty on a sound database).
const std::vector<std::string>& loadDataProblems();

}  // namespace kv
