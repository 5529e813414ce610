// The whole road against the loopback fake: start-up files the player and reads the
// backup status, a race run through the real frame tick files its report with the
// five requests in order, every one validly signed, and no secret is written anywhere.
#include <gtest/gtest.h>

#include "../support/sign_player.h"
#include "online/cloud_client.h"
#include "online_fixture.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/timers.h"
#include "race/headless_race.h"
#include "race/race_record.h"
#include "race/race_setup.h"
#include "shell/constants.h"
#include "shell/load_data.h"
#include "shell/season_record.h"

namespace {

// Runs start-up and then one scripted race against the fake stores, waiting for the cloud client
// to go idle after each before looking at what arrived. The two start-up requests and the five
// from the race are then compared as one ordered list. The game state is global, so the fixture
// clears the race, timers and stage before the base class tears down its part.
class OnlineJourney : public OnlineHome {
 protected:
  void TearDown() override {
    kv::resetRaceRecord();
    kv::groupRace.remove();
    pf::resetTimers();
    pf::resetStage();
    OnlineHome::TearDown();
  }
  // Both conditions must hold, so a chain still waiting for its turn counts as work to come.
  static bool idle() { return kv::cloudDB.ActionType == kv::cloudActionNil && kv::cloudDB.HeldChains.empty(); }
};

TEST_F(OnlineJourney, StartUpAndARaceReachTheStoreSignedAndNoSecretIsWritten) {
  fake::Stores stores;
  pointAt(stores);
  pf::clock().reset(1'700'000'000);
  pf::rng().seed64(3);
  ASSERT_TRUE(kv::LoadData());
  ASSERT_TRUE(waitFor(idle));
  // Fixes the start-up share, so the total of seven below means five requests from the race.
  ASSERT_EQ(stores.seen().size(), 2u);

  signPlayerWith(7, 5, 1000);
  kv::theSeason.RaceIndex = 1;
  ASSERT_TRUE(kv::showRace(1));
  const kv::RaceRunStats stats = kv::runShownRace(kv::ScriptedPlayer{});
  ASSERT_TRUE(stats.reachedResults);
  ASSERT_TRUE(waitFor(idle));

  const auto seen = stores.seen();
  ASSERT_EQ(seen.size(), 7u);
  std::vector<std::string> order;
  for (size_t i = 0; i < seen.size(); ++i) {
    // A copy, because indexing a map with [] needs it to be non-const.
    auto params = seen[i].params;
    order.push_back(seen[i].action + " " + params["DomainName"]);
    EXPECT_TRUE(seen[i].signatureOk) << i;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"PutAttributes ovPlayer", "GetAttributes ovPlayer",
                                             "GetAttributes ovPlayer", "PutAttributes ovPlayer",
                                             "PutAttributes ovRace", "PutAttributes ovPlayer",
                                             "GetAttributes ovPlayer"}));
  const auto race = stores.item("ovRace", kv::thePlayer.UniqueID + "0000001");
  EXPECT_EQ(race.at("RaceNum"), "01");
  EXPECT_EQ(race.at("TeamID"), kv::fontLoadZeros(kv::thePlayer.Team, 2));
  // One entry per lap is expected in total. The list may continue in Actions2, as the fake refuses
  // a value over 1024 bytes.
  EXPECT_EQ(nlohmann::json::parse(race.at("Actions")).size() +
                (race.count("Actions2") ? nlohmann::json::parse(race.at("Actions2")).size() : 0),
            static_cast<size_t>(kv::objRace.Laps.Num));

  std::string services;
  pf::readFile(pf::documentsPath("services.log"), services);
  const std::string written = log() + services;
  for (const std::string& secret : {stores.secretKey, stores.fileSecretKey})
    EXPECT_EQ(written.find(secret), std::string::npos);
  for (const auto& s : seen) {
    auto params = s.params;
    // A request without a signature fails here too, since searching for an empty string finds it
    // at position 0.
    EXPECT_EQ(written.find(params["Signature"]), std::string::npos);
  }
}

}  // namespace
