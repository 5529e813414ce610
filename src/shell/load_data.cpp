#include "shell/load_data.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "database/db_access.h"
#include "database/db_schema.h"
#include "database/seed_news.h"
#include "database/value_ranges.h"
#include "menu/main_menu.h"
#include "online/cloud_client.h"
#include "online/cloud_protocol.h"
#include "online/online_services.h"
#include "online/marketing.h"
#include "platform/alert.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/device.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/utilities.h"

namespace kv {

namespace {

std::vector<std::string> problems;

void problem(const std::string& text) {
  // A team read once per seat is told of once.
  if (std::find(problems.begin(), problems.end(), text) != problems.end()) return;
  pf::log(text);
  problems.push_back(text);
}

// A row holding a number the game never writes (an edited or damaged file) is
// left out, with a line in the report, before any of it is used.
bool soundRow(const char* table, const DbRow& row, const std::string& what) {
  const auto bad = firstOutOfRange(table, row);
  if (bad) problem(leftOutText(what, *bad));
  return !bad;
}

// Columns of a joined row read under other names, checked as the table's own.
DbRow columnsAs(const DbRow& row, std::initializer_list<std::pair<const char*, const char*>> names) {
  DbRow out;
  for (const auto& [stored, read] : names) out.values_[stored] = row[read];
  return out;
}

int asInt(const DbRow& row, const std::string& column, int fallback = 0) {
  return static_cast<int>(row.integer(column, fallback));
}

// Whole-number columns copied into the fields of a record, by column name.
struct IntColumn {
  const char* column;
  int* field;
};
void readInts(const DbRow& row, std::initializer_list<IntColumn> columns) {
  for (const IntColumn& c : columns) *c.field = asInt(row, c.column, *c.field);
}

// Each reader gives false when the file could not be read: the career is then not
// loaded at all, rather than loaded as empty and saved over the stored one.
bool loadYears() {
  theYears.clear();
  maxDrivers = 0;
  const ReadResult read = readRows("SELECT * FROM ovYear ORDER BY YearID;");
  for (const DbRow& row : read.rows) {
    if (!soundRow("ovYear", row, "Season year row " + row.text("YearID"))) continue;
    YearRecord y;
    readInts(row, {{"YearID", &y.YearID},
                   {"Year", &y.YearLabel},
                   {"NumDrivers", &y.NumDrivers},
                   {"NumRaces", &y.NumRaces},
                   {"DoublePointsLastRace", &y.DoublePointsLastRace},
                   {"HybridSound", &y.HybridSound}});
    theYears[y.YearID] = y;
  }
  return !read.failed();
}

// The counts a year row states are checked against what the file really holds
// before anything is sized by them: a damaged number must not build a table of
// two billion rows.
bool checkYearCounts() {
  maxDrivers = 0;
  const ReadResult count = readRows("SELECT COUNT(*) AS n FROM ovRace;");
  if (count.failed()) return false;
  const auto circuits = count.found() ? static_cast<int>(count.rows.front().integer("n")) : 0;
  for (auto& [id, year] : theYears) {
    const std::string which = "Season year " + std::to_string(id);
    auto teams = theTeamsByNum.find(id);
    const int field = teams == theTeamsByNum.end() ? 0 : 2 * teams->second.size();
    if (year.NumDrivers < 0 || year.NumDrivers > field) {
      problem(which + " lists " + std::to_string(year.NumDrivers) + " drivers, but its teams seat " +
              std::to_string(field) + "; the " + std::to_string(field) + " are used");
      year.NumDrivers = field;
    }
    if (year.NumRaces < 0 || year.NumRaces > circuits) {
      problem(which + " lists " + std::to_string(year.NumRaces) + " races, more than the " +
              std::to_string(circuits) + " circuits there are; its calendar's length is used");
      year.NumRaces = -1;  // set from the calendar once it is read
    }
    maxDrivers = std::max(maxDrivers, year.NumDrivers);
  }
  return true;
}

DriverRecord driverFrom(const DbRow& row) {
  DriverRecord d;
  d.ID = asInt(row, "DriverID");
  d.Name = row.text("NameFull");
  d.NameShort = getNameShort(d.Name);
  d.NameCode = getNameCode(d.Name);
  d.Score = asInt(row, "DriverScore");
  return d;
}

TeamRecord teamFrom(const DbRow& row) {
  TeamRecord t;
  t.ID = asInt(row, "TeamID");
  t.Order = asInt(row, "TeamOrder");
  t.TeamName = row.text("Name");
  t.ImageIndex = asInt(row, "ImageIndex");
  t.Score = asInt(row, "Score");
  t.TeamPrincipal = row.text("PrincipalName");
  for (int slot = 1; slot <= 4; ++slot) t.Upgrades[slot].UpgradeValue = row.number("Upgrade" + std::to_string(slot));
  readInts(row, {{"OfferWinCount", &t.OfferWinCount},
                 {"OfferPodiumCount", &t.OfferPodiumCount},
                 {"OfferTenCount", &t.OfferTenCount},
                 {"OfferTwentyCount", &t.OfferTwentyCount},
                 {"OfferPointCount", &t.OfferPointCount},
                 {"OfferSeasonCompleteCount", &t.OfferSeasonCompleteCount}});
  t.OfferActive = row.integer("OfferActive") == 1;
  return t;
}

bool loadTeams() {
  theTeams.clear();
  theTeamsByNum.clear();
  const int years = static_cast<int>(theYears.size());
  for (int y = 1; y <= years; ++y) {
    auto& teams = theTeams[y];
    auto& byNum = theTeamsByNum[y];
    const ReadResult read = readRows(
        "SELECT t.TeamID, t.Name, t.TeamOrder, t.ImageIndex, t.Score, t.PrincipalName, t.Upgrade1, t.Upgrade2, "
        "t.Upgrade3, t.Upgrade4, t.OfferWinCount, t.OfferPodiumCount, t.OfferTenCount, t.OfferTwentyCount, "
        "t.OfferPointCount, t.OfferSeasonCompleteCount, t.OfferActive, d.DriverID, d.DriverNum, d.NameFull, "
        "d.Score AS DriverScore FROM ovTeamYear t JOIN ovDriverYear d ON d.TeamID = t.TeamID AND d.YearID = ? "
        "WHERE t.YearID = ? ORDER BY t.TeamOrder, d.DriverNum;",
        {dbValue(y), dbValue(y)});
    if (read.failed()) return false;
    for (const DbRow& row : read.rows) {
      const std::string what = "Team " + row.text("TeamID") + " of year " + std::to_string(y);
      if (!soundRow("ovTeamYear", row, what) ||
          !soundRow("ovDriverYear",
                    columnsAs(row, {{"DriverID", "DriverID"}, {"DriverNum", "DriverNum"}, {"Score", "DriverScore"}}),
                    "Driver " + row.text("DriverID") + " of year " + std::to_string(y)))
        continue;
      const int teamID = asInt(row, "TeamID");
      const int seat = asInt(row, "DriverNum");
      if (seat == 1) {
        TeamRecord team = teamFrom(row);
        pf::log("NEW TEAM SETUP: YearID:" + std::to_string(y) + " " + team.TeamName + " ORDER:" +
                std::to_string(team.Order) + " Position=" + std::to_string(team.ID));
        team.TeamMember[1] = driverFrom(row);
        pf::log("NEW DRIVER 1 SETUP: YearID:" + std::to_string(y) + " " + team.TeamMember[1].NameCode);
        teams[teamID] = std::move(team);
        byNum.push_back({teamID});  // team numbers count in reading order
      } else if (seat == 2) {
        auto it = teams.find(teamID);
        if (it == teams.end()) {
          // A seat-2 row whose team never got its seat-1 row: keep the team in
          // the field with an empty first seat rather than lose it.
          problem("Team " + std::to_string(teamID) + " of year " + std::to_string(y) + " has no seat-1 driver");
          TeamRecord team = teamFrom(row);
          it = teams.emplace(teamID, std::move(team)).first;
          byNum.push_back({teamID});
        }
        it->second.TeamMember[2] = driverFrom(row);
        pf::log("NEW DRIVER 2 SETUP: YearID:" + std::to_string(y) + " " + it->second.TeamMember[2].NameCode);
      }
    }
  }
  return true;
}

void applyFreshPlayer(PlayerRecord& p) {
  p = PlayerRecord{};
  p.Name = "Ostrevan Player";
  p.Bux = 3;
  p.DriveMode = driveModeSteer;
  p.UniqueID = pf::deviceId();
}

bool loadPlayer() {
  const ReadResult read = readRows("SELECT * FROM ovPlayer ORDER BY PlayerID LIMIT 1;");
  if (read.failed()) return false;  // a row that could not be read is not a missing one
  const auto& rows = read.rows;
  PlayerRecord p;
  if (rows.empty()) {
    // Without the row every later save would match nothing and the career would
    // be lost silently; write a fresh one so play can go on.
    problem("The player profile was missing and has been started afresh");
    applyFreshPlayer(p);
    queryDB(0,
            "INSERT INTO ovPlayer (PlayerID, UniqueID, Name, Bux, DriveMode, DBVers) VALUES (1, ?, ?, ?, ?, ?);",
            p.UniqueID, p.Name, p.Bux, p.DriveMode, dbVersion);
  } else {
    // The one profile cannot be left out: a number in it the game never writes
    // takes the fresh profile's value instead.
    DbRow row = rows.front();
    applyFreshPlayer(p);
    while (const auto bad = firstOutOfRange("ovPlayer", row)) {
      problem("The player profile holds " + bad->column + " " + bad->value + "; the starting value is used");
      row.values_.erase(bad->column);
    }
    readInts(row, {{"PlayerID", &p.ID},
                   {"Bux", &p.Bux},
                   {"DriveMode", &p.DriveMode},
                   {"DrivePreference", &p.DrivePreference},
                   {"SpeedPreference", &p.SpeedPreference},
                   {"EngineerLevel", &p.EngineerLevel},
                   {"HasSeenIntro", &p.HasSeenIntro},
                   {"MusicVolume", &p.MusicVolume},
                   {"SfxVolume", &p.SfxVolume},
                   {"GameNetworkPreference", &p.GameNetworkPreference},
                   {"NotificationOffered", &p.NotificationOffered},
                   {"StartTimeBest", &p.StartTimeBest}});
    p.Name = row.text("Name");
    p.Cash = row.integer("Cash", p.Cash);
    p.EngineerUpgradeStart = row.integer("EngineerUpgradeStart", p.EngineerUpgradeStart);
    p.Language = row.text("Language");
    p.UniqueID = row.text("UniqueID");
    p.StreetHawkID = row.text("StreetHawkID");
  }
  thePlayer = p;
  pf::log("thePlayer.UniqueID=" + thePlayer.UniqueID);
  return true;
}

void checkLanguage() {
  for (const LanguageRecord& lang : theLanguages) {
    if (lang.Code == thePlayer.Language) {
      makeAnalyticsCall("design", {{"event_id", "Load:Language"}, {"area", lang.Code}, {"value", 1}});
      return;
    }
  }
  thePlayer.Language = "x";
}

void startDictionary() {
  loadDictionary();
  if (thePlayer.Language != "x") {
    pf::log("Good language in DB");
    ovDictionary.setCurrentLanguage(thePlayer.Language);
  } else {
    pf::log("No language in DB");
    ovDictionary.setCurrentLanguage(theLanguages[1].Code);
  }
}

bool loadCompletedSeasons() {
  theSeasonsComp.clear();
  const ReadResult read = readRows(
      "SELECT s.SeasonID, s.TeamID, t.Name AS TeamName, s.Points, s.WinCount, s.PodiumCount, s.TenCount, "
      "s.TwentyCount, s.Placing, s.YearID, s.ConstructorsChampion, s.Complete FROM ovSeason s "
      "JOIN ovTeamYear t ON t.TeamID = s.TeamID AND t.YearID = s.YearID WHERE s.PlayerID = 1 ORDER BY s.SeasonID;");
  for (const DbRow& row : read.rows) {
    if (row.integer("Complete") != 1) continue;
    if (!soundRow("ovSeason", row, "Completed season " + row.text("SeasonID"))) continue;
    CompletedSeasonRecord c;
    c.TeamName = row.text("TeamName");
    readInts(row, {{"SeasonID", &c.SeasonID},
                   {"TeamID", &c.TeamID},
                   {"Points", &c.Points},
                   {"WinCount", &c.WinCount},
                   {"PodiumCount", &c.PodiumCount},
                   {"TenCount", &c.TenCount},
                   {"TwentyCount", &c.TwentyCount},
                   {"Placing", &c.Placing},
                   {"YearID", &c.YearID},
                   {"ConstructorsChampion", &c.ConstructorsChampion}});
    theSeasonsComp.push_back(c);
  }
  return !read.failed();
}

bool checkVersion() {
  const ReadResult read = readRows("SELECT UserAck FROM ovVersion WHERE VersionString = ?;", {dbValue(versionString)});
  if (read.failed()) return false;
  const auto& rows = read.rows;
  if (rows.empty()) {
    queryDB(1, "INSERT INTO ovVersion (VersionString) VALUES (?);", versionString);
    userAckVersion = false;
    return true;
  }
  for (const DbRow& row : rows)
    if (row.integer("UserAck") == 0) userAckVersion = false;
  return true;
}

bool loadNews(bool haveDB) {
  theNews.Source.clear();
  const std::string japaneseLink = newsSourceSeed(8).link;
  const ReadResult read = haveDB ? readRows("SELECT * FROM ovNewsSource;") : ReadResult{ReadState::Absent, {}, 0};
  for (const DbRow& row : read.rows) {
    if (!soundRow("ovNewsSource", row, "News source " + row.text("NewsSourceID"))) continue;
    NewsSourceRecord s;
    s.ID = asInt(row, "NewsSourceID");
    s.Name = row.text("Name");
    s.Link = row.text("Link");
    s.Feed = row.text("Feed");
    s.TitleLength = s.Link == japaneseLink ? 55 : 45;
    s.DisplayDescription = row.integer("DisplayDescription") == 1;
    s.Active = row.integer("Active") == 1;
    theNews.Source.push_back(s);
  }
  theNews.Item.clear();
  const std::string site = pf::setting("web.site");
  for (int i = 1; i <= newsNumber; ++i) {
    NewsItem item;
    item.Title = "Loading...";
    item.Link = site;
    theNews.Item.push_back(item);
  }
  theNews.RawNews.clear();
  return !read.failed();
}

void cloudDBListener(const CloudReply& reply) {
  if (reply.anyResults)
    for (const auto& [name, value] : reply.result) pf::log(name + " " + value);
  handleCloudAction(cloudDB.ActionType, reply);
}

// Without a career loaded there is no record to report: a fresh profile sent now
// would replace the player's own record in the cloud.
void startCloud(bool careerLoaded) {
  useConfiguredOnlineServices();
  cloudDB = newDB(pf::setting("record_store.access_key"), pf::setting("record_store.secret_key"), cloudDBListener);
  cloudDB.setFailureListener(cloudRequestFailed);
  cloudDB.ActionType = cloudActionNil;
  cloudDB.Payload = nlohmann::json::object();
  if (careerLoaded) reportPlayerToCloud();
  else pf::log("The career was not loaded; the player record is not sent");
  gravAuth();
}

}  // namespace

const std::vector<std::string>& loadDataProblems() { return problems; }

List1<LanguageRecord> fixedLanguages() {
  using C = LanguageCode;
  return {
      {"en", "English", {C{"English"}, 3081, 10249, 4105, 9225, 2057, 16393, 6153, 8201, 5129, 13321, 7177, 11273,
                         1033, 12297}},
      {"de", "Deutsch", {C{"German"}, 3079, 1031, 5127, 4103, 2055}},
      {"pt", "Portugu\u00eas", {C{"Portuguese"}, 1046, 2070}},
      {"es", "Espa\u00f1ol", {C{"Spanish"}, 11274, 16394, 13322, 9226, 5130, 7178, 12298, 17418, 4106, 18442, 2058,
                              19466, 6154, 15370, 10250, 20490, 1034, 14346, 8202}},
      {"tr", "T\u00fcrk\u00e7e", {C{"Turkish"}}},
      {"pl", "Polski", {C{"Polish"}, 1045}},
      {"it", "Italiano", {C{"Italian"}, 1040, 2064}},
      {"jp", "\u65e5\u672c\u8a9e", {C{"Japanese"}, C{"ja_JP"}, C{"ja"}, 1041}},
      {"fr", "Fran\u00e7ais", {C{"French"}, 2060, C{"fr-be"}, 11276, 3084, C{"fr-ca"}, 9228, 12300, 1036, C{"fr-fr"},
                               5132, C{"fr-lu"}, 13324, 6156, 14348, 10252, 4108, C{"fr-ch"}, 7180}},
  };
}

List1<TyreTypeRecord> fixedTyreTypes() {
  struct Def {
    const char* letter;
    int lapWear;
  };
  static const Def defs[] = {{"SS", 10}, {"S", 8}, {"M", 6}, {"H", 5},  {"I", 5}, {"W", 5},
                             {"US", 12}, {"HS", 14}, {"S", 8}, {"M", 6}, {"H", 5}};
  List1<TyreTypeRecord> types;
  for (const Def& d : defs) types.push_back({d.letter, d.lapWear, 15, "", ""});
  return types;
}

std::map<int, RoadRecord> fixedRoads() {
  return {{roadTypeWideStraight, {215, std::nullopt, std::nullopt}},
          {roadTypeThinStraight, {150, 320, 320}},
          {roadTypeThinRight, {150, 488, 286}},
          {roadTypeThinLeft, {150, 288, 490}}};
}

std::optional<SectorParams> decodeSectorParams(const std::string& json, const std::string& where) {
  if (json.empty()) return std::nullopt;
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  auto number = [&](const char* key, double& out) {
    if (!doc.contains(key) || !doc[key].is_number()) return false;
    out = doc[key].get<double>();
    return true;
  };
  SectorParams s;
  if (doc.is_object() && number("RefTime", s.RefTime) && number("FWing", s.FWing) && number("RWing", s.RWing) &&
      number("TyrePress", s.TyrePress))
    return s;
  pf::log("Sector parameters of " + where + " are not usable; that sector has none");
  return std::nullopt;
}

bool loadRaces() {
  // Read whole before anything changes: a calendar that could not be read must not
  // pass for a season without races, so the calendars in memory stay as they were.
  std::map<int, std::vector<DbRow>> read;
  const int years = static_cast<int>(theYears.size());
  for (int y = 1; y <= years; ++y) {
    ReadResult rows = readRows(
        "SELECT r.RaceID, r.Name, r.CountryID, r.LapNumber, r.PrimeTyreIndex, r.OptionTyreIndex, r.QualiTyreIndex, "
        "r.ImageIndex, r.PitTransitTime, r.TyreTimeDelta, r.OptionDegRate, r.PrimeDegRate, r.S1Params, r.S2Params, "
        "r.S3Params, c.ImageIndex AS CountryImageIndex, ry.RaceOrder FROM ovRaceYear ry "
        "JOIN ovRace r ON r.RaceID = ry.RaceID JOIN ovCountry c ON c.CountryID = r.CountryID "
        "WHERE ry.YearID = ? ORDER BY ry.RaceOrder;",
        {dbValue(y)});
    if (rows.failed()) return false;
    read[y] = std::move(rows.rows);
  }
  theRaces.clear();
  for (auto& [y, rows] : read) {
    auto& calendar = theRaces[y];
    // A place outside the calendar's own length would grow it past every race it
    // has; such a race is left out and the ones after it close up.
    const int length = static_cast<int>(rows.size());
    for (const DbRow& row : rows) {
      const std::int64_t order = row.integer("RaceOrder");
      if (order < 1 || order > length) {
        problem("Race " + std::to_string(asInt(row, "RaceID")) + " of season year " + std::to_string(y) +
                " stands at place " + std::to_string(order) + " of a calendar of " + std::to_string(length) +
                " races; it is left out");
        continue;
      }
      const std::string what = "Race " + row.text("RaceID") + " of season year " + std::to_string(y);
      if (!soundRow("ovRace", row, what) ||
          !soundRow("ovCountry", columnsAs(row, {{"ImageIndex", "CountryImageIndex"}}), what)) {
        continue;
      }
      CalendarRace& race = calendar.emplace_back();
      race.ID = asInt(row, "RaceID");
      const int country = asInt(row, "CountryID");
      race.Country = getText("Country:" + std::to_string(country));
      race.CountryAlternate = getText("Country:" + std::to_string(country + 24));
      race.CountryImageIndex = asInt(row, "CountryImageIndex");
      race.Name = row.text("Name");
      race.ImageIndex = asInt(row, "ImageIndex");
      race.LapNum = asInt(row, "LapNumber");
      if (y == 7) {
        race.PrimeTyreIndex = 11;
        race.OptionTyreIndex = 10;
        race.QualiTyreIndex = 9;
      } else {
        race.PrimeTyreIndex = asInt(row, "PrimeTyreIndex");
        race.OptionTyreIndex = asInt(row, "OptionTyreIndex");
        race.QualiTyreIndex = asInt(row, "QualiTyreIndex");
      }
      race.PitTransitTime = asInt(row, "PitTransitTime");
      race.TyreTimeDelta = row.number("TyreTimeDelta");
      race.OptionDegRate = row.number("OptionDegRate");
      race.PrimeDegRate = row.number("PrimeDegRate");
      for (int s = 1; s <= 3; ++s) {
        const std::string column = "S" + std::to_string(s) + "Params";
        race.Sector[s] = decodeSectorParams(row.text(column),
                                            "race " + std::to_string(race.ID) + " sector " + std::to_string(s));
      }
    }
    if (auto year = theYears.find(y); year != theYears.end() && year->second.NumRaces < 0)
      year->second.NumRaces = calendar.size();
  }
  return true;
}

bool LoadData() {
  problems.clear();
  // Without a database the fixed tables, the dictionary and a fresh profile in
  // memory are still loaded, so the start-up can end cleanly.
  const bool haveDB = ovDB != nullptr;
  // After one read has failed the others are not tried: each would wait on a
  // busy file again, and a career read in part must not be played or saved.
  bool readFailed = false;
  auto read = [&](bool (*reader)()) {
    if (haveDB && !readFailed && !reader()) readFailed = true;
  };
  if (haveDB) {
    read(loadYears);
    read(loadTeams);
    read(checkYearCounts);
  } else {
    // dbSetup has told the player why; this is for the log.
    pf::log("The game database could not be opened; the career cannot be loaded or saved");
  }
  theLanguages = fixedLanguages();
  read(loadPlayer);
  if (!haveDB || readFailed) applyFreshPlayer(thePlayer);
  checkLanguage();
  startDictionary();
  theTyreTypes = fixedTyreTypes();
  setTyreNames();
  read(loadRaces);
  theRoads = fixedRoads();
  thePlayer.NameCode = getNameCode(thePlayer.Name);
  read(loadCompletedSeasons);
  read(checkVersion);
  setSeasonDefaults();
  if (!loadNews(haveDB && !readFailed)) readFailed = true;
  if (readFailed) {
    // As when there is no file: the player is told, and with the connection closed
    // nothing of the half-read career can be written over the stored one.
    pf::log("The career could not be read from the game database; nothing is loaded or saved");
    tellReadFailed();
    closeDB();
  }
  startCloud(haveDB && !readFailed);
  if (haveDB && !readFailed && theYears.empty()) problem("No season years could be read from the game database");
  if (!problems.empty()) {
    std::string text;
    for (const auto& p : problems) text += (text.empty() ? "" : "\n") + p;
    pf::showAlert("Game Data Problem", text);
  }
  myGameStatus = gameStatusMainMenu;
  return true;
}

}  // namespace kv
