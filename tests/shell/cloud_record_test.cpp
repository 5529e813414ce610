// The player's cloud record: padded numbers, totals from the stored seasons, and
// nothing sent (and nothing pending) while the record store has no keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include "online/cloud_client.h"
#include "platform/settings.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/load_data.h"
#include "shell_fixture.h"

namespace {

// The second argument is a minimum width, not a fixed one: 7 at width 3 gains two zeros, while
// 1234 at width 3 keeps its four digits, because cutting would turn a large number into a wrong
// small one.
TEST(FontLoadZeros, PadsButNeverCuts) {
  EXPECT_EQ(kv::fontLoadZeros(7, 3), "007");
  EXPECT_EQ(kv::fontLoadZeros(0, 2), "00");
  EXPECT_EQ(kv::fontLoadZeros(1234, 3), "1234");
  EXPECT_EQ(kv::fontLoadZeros(50, 0), "50");
}

class CloudRecordTest : public ShellHome {
 protected:
  void SetUp() override {
    ShellHome::SetUp();
    ASSERT_TRUE(kv::dbSetup());
  }
  // Settings live longer than one test, so the store keys are cleared here; left in place, they
  // would make the test of the unconfigured store find a configured one.
  void TearDown() override {
    pf::resetSettings();
    ShellHome::TearDown();
  }
  // The two fallbacks tell an attribute sent without a value from one not sent at all. Neither is
  // an empty string, so the AppVersion check below passes only for an attribute that is present
  // and empty.
  static std::string value(const kv::PutAttributesRequest& r, const std::string& name) {
    for (const auto& a : r.Attribute)
      if (a.Name == name) return a.Value.value_or("<no value>");
    return "<none>";
  }
};

TEST_F(CloudRecordTest, ConfiguredStoreGetsTheRecordWithStoredTotals) {
  pf::setSetting("record_store.access_key", "AKIAEXAMPLEEXAMPLE00");
  pf::setSetting("record_store.secret_key", "c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0");
  pf::setSetting("record_store.endpoint", "http://127.0.0.1:9");  // nothing listens: the suite stays offline
  // One completed and one unfinished season, each with 30 points and 2 wins. The totals expected
  // below are 60 points, 2 seasons and 4 wins, so the unfinished season counts as well.
  for (int complete : {1, 0})
    kv::queryDB(0,
                "INSERT INTO ovSeason (YearID, PlayerID, DriverID, TeamID, RaceIndex, Complete, Points, WinCount) "
                "SELECT 7, 1, 1, TeamID, 5, ?, 30, 2 FROM ovTeamYear WHERE YearID = 7 ORDER BY TeamOrder LIMIT 1;",
                complete);
  ASSERT_TRUE(kv::LoadData());
  EXPECT_EQ(kv::cloudDB.ActionType, kv::cloudActionInsertPlayer);
  ASSERT_EQ(kv::cloudDB.sentRequests().size(), 1u);
  const kv::PutAttributesRequest& r = kv::cloudDB.sentRequests()[0];
  EXPECT_EQ(r.DomainName, "ovPlayer");
  EXPECT_EQ(r.ItemName, kv::thePlayer.UniqueID);
  EXPECT_EQ(value(r, "Name"), "Ostrevan Player");
  EXPECT_EQ(value(r, "Bux"), "0000000003");
  EXPECT_EQ(value(r, "MusicVolume"), "050");
  EXPECT_EQ(value(r, "TotalPoints"), "00000060");
  EXPECT_EQ(value(r, "TotalSeasons"), "00002");
  EXPECT_EQ(value(r, "TotalWins"), "00004");
  EXPECT_EQ(value(r, "CurrentRaceIndex"), "05");
  EXPECT_EQ(value(r, "AppVersion"), "");
  const auto news = nlohmann::json::parse(value(r, "NewsActive"));
  ASSERT_EQ(static_cast<int>(news.size()), kv::theNews.Source.size());
  EXPECT_EQ(news[0]["ID"], 1);
  for (const auto& a : r.Attribute) EXPECT_TRUE(a.Replace);
  // The secret never reaches the log.
  EXPECT_FALSE(contains(log(), "c2VjcmV0"));
}

TEST_F(CloudRecordTest, UnconfiguredStoreSendsNothingAndWaitsForNothing) {
  ASSERT_TRUE(kv::LoadData());
  EXPECT_TRUE(kv::cloudDB.sentRequests().empty());
  EXPECT_EQ(kv::cloudDB.ActionType, kv::cloudActionNil);
}

}  // namespace
