// A qualifying session from its first opening to the result: skipped, resumed,
// stored and read back, with the faults of its storage.
#include <gtest/gtest.h>

#include <set>

#include "caranim/car_animator.h"
#include "race/frame_tick.h"
#include "race/qualifying.h"
#include "race_fixture.h"
#include "screen/screen_services.h"

using namespace kv;

namespace {

class QualSession : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    QualAvailable = true;
  }
  void TearDown() override {
    groupQual.remove();
    resetQualRecord();
    RaceWorld::TearDown();
  }
  // Opens year-3 qualifying for the first race with the player in team 6.
  void open(int year = 3, int teamNum = 6) {
    signWith(year, teamNum);
    ASSERT_TRUE(showQual(theSeason.RaceIndex));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) OnTimer();
  }
  int rows(const std::string& sql) { return int(selectNumber(sql)); }
};

TEST_F(QualSession, SkippingTheRestEliminatesFiveFiveAndClassifiesTen) {
  open();
  frames(101);  // the intro
  ASSERT_FALSE(eventHold);
  ASSERT_EQ(objQual.Standings.size(), 20);
  skipRestOfQualifying();
  frames(30);
  EXPECT_EQ(objQual.Stage, 6);
  EXPECT_TRUE(objQual.QualComplete);
  std::map<int, int> byStage;
  for (const auto& e : objQual.Standings) byStage[e.EliminatedStage]++;
  EXPECT_EQ(byStage[1], 5);
  EXPECT_EQ(byStage[3], 5);
  EXPECT_EQ(byStage[5], 10);
  std::set<int> positions;
  forEachRow("SELECT QualPosition FROM ovQualResult WHERE QualID = ?", {dbValue(objQual.ID)}, [&](const DbRow& r) {
    positions.insert(int(r.integer("QualPosition")));
    return true;
  });
  EXPECT_EQ(positions.size(), 20u);
  EXPECT_EQ(*positions.begin(), 1);
  EXPECT_EQ(*positions.rbegin(), 20);
  QualStatusRecord status;
  EXPECT_EQ(getQualStatusDB(&status), 6);
  EXPECT_EQ(status.StageDescTxt, "Qualifying Complete");
}

}  // namespace
