// The player's cloud record: profile and career totals, one item per device.
#include "database/db_access.h"
#include "online/cloud_protocol.h"
#include "platform/device.h"
#include "platform/log.h"
#include "shell/career_records.h"
#include "shell/utilities.h"

namespace kv {

CloudParams playerCloudRecord() {
  nlohmann::json news = nlohmann::json::array();
  for (int i = 1; i <= theNews.Source.size(); ++i) news.push_back({{"ID", i}, {"Active", theNews.Source[i].Active}});

  // The totals come from the stored seasons, not from memory: an unsaved race is not in them.
  long long points = 0, seasons = 0, wins = 0, podiums = 0, tens = 0, currentRace = 0;
  const ReadResult stored = readRows(
      "SELECT s.Points, s.WinCount, s.PodiumCount, s.TenCount, s.RaceIndex, s.Complete FROM ovSeason s "
      "JOIN ovTeamYear t ON t.TeamID = s.TeamID AND t.YearID = s.YearID WHERE s.PlayerID = 1;");
  for (const DbRow& row : stored.rows) {
    points = saturatingAdd<long long>(points, row.integer("Points"));
    wins = saturatingAdd<long long>(wins, row.integer("WinCount"));
    podiums = saturatingAdd<long long>(podiums, row.integer("PodiumCount"));
    tens = saturatingAdd<long long>(tens, row.integer("TenCount"));
    ++seasons;
    if (row.integer("Complete") == 0) currentRace = row.integer("RaceIndex");
  }

  const PlayerRecord& p = thePlayer;
  CloudParams request;
  request.DomainName = "ovPlayer";
  request.ItemName = p.UniqueID;
  auto add = [&](const char* name, const std::string& value) { request.Attribute.push_back({name, value, true}); };
  // The name is kept as typed; the store takes only so many bytes of it, and a record
  // it refuses would keep the backup status from ever being read.
  add("Name", fitStoreValue(p.Name));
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
  // Unread seasons are no seasons: zeros would replace the totals the record holds,
  // so they are left out and the record keeps its own until the next report.
  if (stored.failed()) {
    pf::log("The stored seasons could not be read; the player record goes without its totals");
  } else {
    add("TotalPoints", fontLoadZeros(points, 8));
    add("TotalSeasons", fontLoadZeros(seasons, 5));
    add("TotalWins", fontLoadZeros(wins, 5));
    add("TotalPodiums", fontLoadZeros(podiums, 5));
    add("TotalTop10s", fontLoadZeros(tens, 5));
    add("CurrentRaceIndex", fontLoadZeros(currentRace, 2));
  }
  add("Platform", pf::platformName());
  add("AppVersion", "");  // the client fills in the build's version
  add("Timestamp", "");   // and the time of sending
  return request;
}

}  // namespace kv
