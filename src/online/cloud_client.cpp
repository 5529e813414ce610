#include "online/cloud_client.h"

#include <algorithm>
#include <cctype>

#include "database/db_access.h"
#include "platform/device.h"
#include "platform/log.h"
#include "shell/career_records.h"
#include "shell/constants.h"

namespace kv {

CloudClient newDB(const std::string& accessKeyId, const std::string& secretAccessKey, CloudCallback callback) {
  CloudClient client;
  client.accessKeyId_ = accessKeyId;
  client.secretKey_ = secretAccessKey;
  client.callback_ = std::move(callback);
  return client;
}

bool CloudClient::putAttributes(const PutAttributesRequest& request) {
  if (!configured()) {
    pf::log("Cloud record store not configured; " + request.DomainName + " record not sent");
    return false;
  }
  // Signing and sending come with the online services; the request is kept so
  // the exchange can be followed.
  sent_.push_back(request);
  return true;
}

bool handleCloudAction(int pendingAction, const CloudReply& reply) {
  if (pendingAction == cloudActionNil) return true;  // nothing was asked for
  pf::log("Cloud reply " + reply.action + " for action " + std::to_string(pendingAction));
  return true;
}

std::string fontLoadZeros(long long number, int width) {
  std::string text = std::to_string(number);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return text;
}

PutAttributesRequest playerCloudRecord() {
  nlohmann::json news = nlohmann::json::array();
  for (int i = 1; i <= theNews.Source.size(); ++i) news.push_back({{"ID", i}, {"Active", theNews.Source[i].Active}});

  // The totals come from the stored seasons, not from memory: an unsaved race is not in them.
  long long points = 0, seasons = 0, wins = 0, podiums = 0, tens = 0, currentRace = 0;
  for (const DbRow& row : selectRows(
           "SELECT s.Points, s.WinCount, s.PodiumCount, s.TenCount, s.RaceIndex, s.Complete FROM ovSeason s "
           "JOIN ovTeamYear t ON t.TeamID = s.TeamID AND t.YearID = s.YearID WHERE s.PlayerID = 1;")) {
    points += row.integer("Points");
    wins += row.integer("WinCount");
    podiums += row.integer("PodiumCount");
    tens += row.integer("TenCount");
    ++seasons;
    if (row.integer("Complete") == 0) currentRace = row.integer("RaceIndex");
  }

  const PlayerRecord& p = thePlayer;
  PutAttributesRequest request{"ovPlayer", p.UniqueID, {}};
  auto add = [&](const char* name, const std::string& value) { request.Attribute.push_back({name, value, true}); };
  add("Name", p.Name);
  add("Language", p.Language);
  add("Cash", fontLoadZeros(p.Cash, 10));
  add("Bux", fontLoadZeros(p.Bux, 10));
  add("DriveMode", std::to_string(p.DriveMode));
  add("EngineerLevel", std::to_string(p.EngineerLevel));
  add("HasSeenIntro", std::to_string(p.HasSeenIntro));
  add("MusicVolume", fontLoadZeros(p.MusicVolume, 3));
  add("SfxVolume", fontLoadZeros(p.SfxVolume, 3));
  add("GameNetworkPreference", std::to_string(p.GameNetworkPreference));
  add("DrivePreference", std::to_string(p.DrivePreference));
  add("SpeedPreference", std::to_string(p.SpeedPreference));
  add("NewsActive", news.dump());
  add("TotalPoints", fontLoadZeros(points, 8));
  add("TotalSeasons", fontLoadZeros(seasons, 5));
  add("TotalWins", fontLoadZeros(wins, 5));
  add("TotalPodiums", fontLoadZeros(podiums, 5));
  add("TotalTop10s", fontLoadZeros(tens, 5));
  add("CurrentRaceIndex", fontLoadZeros(currentRace, 2));
  add("Platform", pf::platformName());
  add("AppVersion", "");  // the client fills in the build's version
  add("Timestamp", "");   // and the time of sending
  return request;
}

bool reportPlayerToCloud() {
  cloudDB.ActionType = cloudActionInsertPlayer;
  // An unconfigured client sends nothing; no reply will come to act on.
  if (!cloudDB.putAttributes(playerCloudRecord())) cloudDB.ActionType = cloudActionNil;
  return true;
}

std::string getNameCode(const std::string& name) {
  const auto first = name.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = name.find_last_not_of(" \t\r\n");
  const std::string trimmed = name.substr(first, last - first + 1);
  const auto blank = trimmed.find_last_of(" \t");
  const std::string surname = blank == std::string::npos ? trimmed : trimmed.substr(blank + 1);
  // Three characters, a multi-byte UTF-8 character counting as one.
  std::string code;
  int chars = 0;
  for (size_t i = 0; i < surname.size() && chars < 3;) {
    const unsigned char c = static_cast<unsigned char>(surname[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    len = std::min(len, surname.size() - i);
    if (len == 1) code += static_cast<char>(std::toupper(c));
    else code += surname.substr(i, len);
    i += len;
    ++chars;
  }
  return code;
}

}  // namespace kv
