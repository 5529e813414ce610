// The running season, theSeason: ids, year, next race, team, money, counters,
// fuel boosts, both championship tables and the pending news slots. The race
// code creates, loads and saves it; LoadData gives it its start-up defaults.
#pragma once
#include <string>

#include "shell/list1.h"

namespace kv {

// One car in the drivers' championship.
struct WorldChampsEntry {
  int TeamID = 0;
  int TeamOrder = 0;   // tie-break of the table
  int DriverIndex = 0; // seat 1 or 2
  int Points = 0;
  int DriverID = 0;
};

// One team in the constructors' championship.
struct WorldChampsManuEntry {
  int ID = 0;  // TeamID
  std::string Name;
  int TeamOrder = 0;
  List1<bool> Upgrades = List1<bool>(4);  // 1 aero, 2 tyre, 3 fuel, 4 exhaust active
  int Points = 0;
};

struct FuelBoostSlot {
  int Status = 0;  // 0 empty, 1 owned
};

struct NewsPendingSlot {
  int Type = 0;  // 0 free, newsTypeAdd, newsTypeNew
  std::string String;
};

struct SeasonRecord {
  int ID = 0;      // SeasonID; 0 until a season is loaded or created
  int YearID = 0;  // 0 = no current season
  int TeamID = 0;
  int DriverID = 0;
  int TeamNum = 0;
  int DriverNum = 2;
  int RaceIndex = 0;  // next race, from 1
  long long Salary = 0;
  int Points = 0;
  int Placing = 0;
  int WinCount = 0;
  int PodiumCount = 0;
  int TenCount = 0;
  int TwentyCount = 0;
  int Complete = 0;
  int ConstructorsChampion = 0;
  List1<FuelBoostSlot> FuelBoost = List1<FuelBoostSlot>(2);
  List1<WorldChampsEntry> WorldChamps;
  List1<WorldChampsManuEntry> WorldChampsManu;
  List1<NewsPendingSlot> NewsPending = List1<NewsPendingSlot>(5);
};

inline SeasonRecord theSeason;

// The defaults that hold until a season is loaded or created.
void setSeasonDefaults();

}  // namespace kv
