/*
 * Turns one race's JSON into a cloud record keyed by player and race, with the lap list spread
 * over as many attributes as its length calls for. A number that is missing or of another type is
 * sent as 0.
 */
#include "online/race_report.h"

#include "online/cloud_client.h"
#include "shell/career_records.h"

namespace kv {

std::vector<std::string> splitActions(const nlohmann::json& actions, size_t maxBytes) {
  std::vector<std::string> parts;
  std::string part;
  for (const auto& lap : actions.is_array() ? actions : nlohmann::json::array()) {
    // The 3 counts two brackets and a comma: with maxBytes 20 and a part of 10, a lap of 7 still
    // fits and one of 8 starts the next part. Cuts fall between laps, so each part parses as JSON
    // by itself.
    const std::string text = lap.dump();
    // "[" + part + "," + text + "]" must still fit.
    if (!part.empty() && part.size() + text.size() + 3 > maxBytes) {
      parts.push_back("[" + part + "]");
      part.clear();
    }
    part += (part.empty() ? "" : ",") + text;
  }
  // Also reached with no laps or a value that is no array, giving the single part "[]".
  parts.push_back("[" + part + "]");
  return parts;
}

CloudParams raceCloudRecord(long long raceID, const nlohmann::json& r) {
  CloudParams p;
  p.DomainName = "ovRace";
  p.ItemName = thePlayer.UniqueID + fontLoadZeros(raceID, 7);
  auto add = [&](const std::string& name, const std::string& value) { p.Attribute.push_back({name, value, true}); };
  auto number = [&](const char* name) { return r.contains(name) && r[name].is_number() ? r[name].get<long long>() : 0; };
  add("ovPlayerUniqueID", thePlayer.UniqueID);
  add("RaceID", fontLoadZeros(raceID, 7));
  for (const char* name : {"RaceNum", "YearID", "SCLap", "StartingPos", "FinishingPos", "TeamID"})
    add(name, fontLoadZeros(number(name), 2));
  add("Weather", r.value("Weather", nlohmann::json::array()).dump());
  add("Upgrades", r.value("Upgrades", nlohmann::json::array()).dump());
  const std::vector<std::string> actions = splitActions(r.value("Actions", nlohmann::json::array()));
  // Three parts go out as "Actions", "Actions2" and "Actions3".
  for (size_t k = 0; k < actions.size(); ++k) add(k == 0 ? "Actions" : "Actions" + std::to_string(k + 1), actions[k]);
  add("AppVersion", "");  // the client fills in the build's version
  add("Timestamp", "");   // and the time of sending
  return p;
}

}  // namespace kv
