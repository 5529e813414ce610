// The numbers of the shared constants that leave the running game: stored in the
// game database (the player's drive mode, a qualifying lap's type and its sectors'
// aggression, the schema version), sent in the cloud records (the drive mode, each
// lap's aggression and tyre type of the race report) and naming the game network's
// ids in the settings. Files and records already out there hold these numbers, so
// they never change.
#include <gtest/gtest.h>

#include "shell/constants.h"

namespace {

TEST(SharedConstants, NumbersThatAreStoredOrSentStayAsTheyAre) {
  struct Case {
    const char* name;
    int value, stored;
  };
  const Case cases[] = {
      {"driveModeTilt", kv::driveModeTilt, 1},
      {"driveModeSteer", kv::driveModeSteer, 2},
      {"driverAgroLow", kv::driverAgroLow, 1},
      {"driverAgroMedium", kv::driverAgroMedium, 2},
      {"driverAgroHigh", kv::driverAgroHigh, 3},
      {"tyreTypeInter", kv::tyreTypeInter, 5},
      {"tyreTypeWet", kv::tyreTypeWet, 6},
      {"LapTypeQualOut", kv::LapTypeQualOut, 1},
      {"LapTypeQualFlying", kv::LapTypeQualFlying, 2},
      {"LapTypeQualIn", kv::LapTypeQualIn, 3},
      {"LapTypeQualFuelEmpty", kv::LapTypeQualFuelEmpty, 4},
      {"dbVersion", kv::dbVersion, 49},
      {"GNLbTypeSeasonsComplete", kv::GNLbTypeSeasonsComplete, 1},
      {"GNLbTypeRacesComplete", kv::GNLbTypeRacesComplete, 2},
      {"GNLbTypeSeasonPoints", kv::GNLbTypeSeasonPoints, 3},
      {"GNLbTypePitTime", kv::GNLbTypePitTime, 4},
      {"GNAchTypeWinner", kv::GNAchTypeWinner, 1},
      {"GNAchTypePodium", kv::GNAchTypePodium, 2},
      {"GNAchTypeTop10", kv::GNAchTypeTop10, 3},
      {"GNAchTypeTop20", kv::GNAchTypeTop20, 4},
      {"GNAchTypeSeason", kv::GNAchTypeSeason, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.stored) << c.name;
}

}  // namespace
