// Minimal version of the cloud race report; see race_report.h.
#include "online/race_report.h"

#include "platform/log.h"

namespace kv {

namespace {
nlohmann::json& pending() {
  static nlohmann::json p;
  return p;
}
}  // namespace

bool reportRaceToCloud(const nlohmann::json& raceParams) {
  pending() = raceParams;
  pf::log("Race report kept for the cloud: race " + raceParams.value("RaceNum", nlohmann::json(0)).dump());
  return true;
}

const nlohmann::json& pendingRaceReport() { return pending(); }

}  // namespace kv
