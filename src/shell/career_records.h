// The career tables every subsystem works on in memory: the player, the season
// years, teams and drivers, calendars, tyre types, road pieces, languages,
// completed seasons and news. LoadData fills them from the database at start.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/list1.h"

namespace kv {

// The one player profile (the single ovPlayer row plus run-time fields).
struct PlayerRecord {
  int ID = 1;  // PlayerID of the row
  std::string Name;
  std::string NameCode;
  long long Cash = 0;
  int Bux = 0;
  int DriveMode = 0;
  int DrivePreference = 1;
  int SpeedPreference = 0;
  int EngineerLevel = 1;
  long long EngineerUpgradeStart = 0;  // wall-clock seconds; 0 = none running
  int HasSeenIntro = 0;
  int MusicVolume = 50;
  int SfxVolume = 100;
  int GameNetworkPreference = 0;
  std::string Language = "x";  // a language Code, or "x" when none is chosen
  std::string UniqueID;
  int NotificationOffered = 0;
  int StartTimeBest = 0;  // frames; 0 = none
  std::string StreetHawkID;
  // Run-time only.
  std::string NewMessageString;  // the mailbox shown on the season menu
  int NewMessageCarIndex = 0;
  bool RestoreAvailable = false;
  bool BackupStatus = false;
  std::string BackupFromID;
  int Team = 0;  // TeamID of the running season
  std::string NewRaceMessageString;
};

struct YearRecord {
  int YearID = 0;
  int YearLabel = 0;
  int NumDrivers = 0;
  int NumRaces = 0;  // as seeded; a season's length is its calendar's length
  int DoublePointsLastRace = 0;
  int HybridSound = 0;
};

struct UpgradeSlot {
  double UpgradeValue = 0;  // 0 to 10
};

struct DriverRecord {
  int ID = 0;
  std::string Name;
  std::string NameShort;
  std::string NameCode;
  int Score = 0;
};

struct TeamRecord {
  int ID = 0;
  int Order = 0;
  std::string TeamName;
  int ImageIndex = 0;
  int Score = 0;
  std::string TeamPrincipal;
  List1<UpgradeSlot> Upgrades = List1<UpgradeSlot>(4);  // 1 aero, 2 tyre, 3 fuel, 4 exhaust
  List1<DriverRecord> TeamMember = List1<DriverRecord>(2);  // by seat
  int OfferWinCount = 0;
  int OfferPodiumCount = 0;
  int OfferTenCount = 0;
  int OfferTwentyCount = 0;
  int OfferPointCount = 0;
  int OfferSeasonCompleteCount = 0;
  bool OfferActive = false;
  // Set by the offer screen.
  int OfferSalary = 0;
  std::string OfferDescription;
  int OfferUnlockPrice = 0;
};

// theTeamsByNum[YearID][n].ID: the TeamID of the n-th team in team order.
struct TeamNumRecord {
  int ID = 0;
};

// One sector's reference values, decoded from the JSON of S1Params..S3Params.
struct SectorParams {
  double RefTime = 0;  // seconds
  double FWing = 0;
  double RWing = 0;
  double TyrePress = 0;
};

struct CalendarRace {
  int ID = 0;  // RaceID, the circuit
  std::string Country;
  std::string CountryAlternate;
  int CountryImageIndex = 0;
  std::string Name;
  int ImageIndex = 0;
  int LapNum = 0;
  int PrimeTyreIndex = 0;
  int OptionTyreIndex = 0;
  int QualiTyreIndex = 0;
  int PitTransitTime = 0;
  double TyreTimeDelta = 0;
  double OptionDegRate = 0;
  double PrimeDegRate = 0;
  // Always three entries; empty where the column held no (valid) JSON.
  List1<std::optional<SectorParams>> Sector = List1<std::optional<SectorParams>>(3);
};

struct TyreTypeRecord {
  std::string Letter;
  int LapWear = 0;
  int MaxDeg = 15;
  std::string Name;
  std::string NamePlural;
};

// Road pieces of the driving challenges, in track pixels; the offsets are absent
// on the wide straight.
struct RoadRecord {
  int Width = 0;
  std::optional<int> OffetTop;
  std::optional<int> OffetBottom;
};
using RoadTypeRecord = RoadRecord;

// A value a device's locale is compared with: a name or a Windows locale number.
using LanguageCode = std::variant<std::string, int>;

struct LanguageRecord {
  std::string Code;
  std::string nameNative;
  std::vector<LanguageCode> codes;
};

struct CompletedSeasonRecord {
  int SeasonID = 0;
  int TeamID = 0;
  std::string TeamName;
  int Points = 0;
  int WinCount = 0;
  int PodiumCount = 0;
  int TenCount = 0;
  int TwentyCount = 0;
  int Placing = 0;
  int YearID = 0;
  int ConstructorsChampion = 0;
};

struct NewsSourceRecord {
  int ID = 0;
  std::string Name;
  std::string Link;
  std::string Feed;
  int TitleLength = 45;
  bool DisplayDescription = false;
  bool Active = false;
};

struct NewsItem {
  std::string Title;
  std::string Description;
  std::string Link;
  bool Active = false;
  int Type = 0;  // newsTypeNews / newsTypeAd, set by the news reader
  std::string Date;
  int SourceIndex = 0;
  // A filled display slot's first line: "RealNews:01", the source's name, "RealNews:02".
  std::string SourceLine;
  // The title's place on its card: up over the description line, or lower without one.
  bool TitleHigh = true;
};

struct NewsTable {
  List1<NewsSourceRecord> Source;
  List1<NewsItem> Item;
  List1<NewsItem> RawNews;  // filled by the news reader
};

inline PlayerRecord thePlayer;
inline std::map<int, YearRecord> theYears;                     // by YearID
inline std::map<int, std::map<int, TeamRecord>> theTeams;      // by YearID, then TeamID
inline std::map<int, List1<TeamNumRecord>> theTeamsByNum;      // by YearID, then team number
inline std::map<int, List1<CalendarRace>> theRaces;            // by YearID, then RaceOrder
inline List1<TyreTypeRecord> theTyreTypes;                     // 1..11
inline std::map<int, RoadRecord> theRoads;                     // by roadType
inline List1<LanguageRecord> theLanguages;                     // 1..9, English first
inline List1<CompletedSeasonRecord> theSeasonsComp;
inline NewsTable theNews;

// Puts every table above back to its empty start (part of resetGameState).
void resetCareerRecords();

}  // namespace kv
