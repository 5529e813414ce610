#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/main_queue.h"
#include "platform/services.h"

namespace {

namespace fs = std::filesystem;

class ServiceStandIns : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders;
    // the removal clears what an aborted run with the same id left behind.
    home_ = fs::temp_directory_path() / ("kv_services_" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "documents");
    fs::create_directories(home_ / "caches");
    pf::setHomeDir(home_.string());
    pf::resetServices();
    pf::clearMainQueue();
    pf::setLogQuiet(true);
  }
  void TearDown() override {
    // A fake installed by a test must not outlive it, and a callback still queued may hold
    // references to locals of the finished test body, so both are dropped here.
    pf::resetServices();
    pf::clearMainQueue();
    fs::remove_all(home_);
  }
  std::string serviceLog() {
    std::string text;
    pf::readFile(pf::documentsPath("services.log"), text);
    return text;
  }
  fs::path home_;
};

TEST_F(ServiceStandIns, RecordEveryCallButNeverAKey) {
  pf::analytics().configureBuild("4.0.0d");
  pf::analytics().initialize("0123456789abcdef0123456789abcdef", "f00dfeedf00dfeedf00dfeedf00dfeedf00dfeed");
  pf::analytics().designEvent("NewUserIntro:04_Test:05_Go_To_Test", 1);
  pf::advertising().initialize({}, "abcabcabcabcabcabcabcabcabcabcabcabcabcabcabcabc", false);
  pf::pushNotifications().sendTags({{"Build", "4.0.0d"}, {"DBVersion", "49"}});
  pf::gameNetwork().submitScore("pitstop_time", 312.5, {});
  pf::cloudFileStore().setCredentials("AKIAEXAMPLEEXAMPLE12", "");
  pf::activityIndicator().setVisible(false);

  struct Expect {
    const char* service;
    const char* name;
    std::vector<std::string> args;
  };
  // One row per call above, in call order. Keys shrink to "(set)" or "(empty)", numbers become
  // text (312.5 gives "312.5"), each tag becomes one name=value argument, and the {} given to the
  // ads and score calls leaves no entry.
  const Expect expected[] = {
      {"analytics", "configureBuild", {"4.0.0d"}},
      {"analytics", "initialize", {"(set)", "(set)"}},
      {"analytics", "designEvent", {"NewUserIntro:04_Test:05_Go_To_Test", "1"}},
      {"ads", "initialize", {"(set)", "false"}},
      {"push", "sendTags", {"Build=4.0.0d", "DBVersion=49"}},
      {"game_network", "submitScore", {"pitstop_time", "312.5"}},
      {"cloud_store", "setCredentials", {"(set)", "(empty)"}},
      {"activity_indicator", "setVisible", {"false"}},
  };
  const auto& calls = pf::serviceCalls();
  // Must stop the test on a mismatch: the loop runs to calls.size() and would read past the end of
  // expected if more calls were recorded.
  ASSERT_EQ(calls.size(), std::size(expected));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].service, expected[i].service) << i;
    EXPECT_EQ(calls[i].name, expected[i].name) << i;
    EXPECT_EQ(calls[i].args, expected[i].args) << i;
  }
  std::string logged = serviceLog();
  EXPECT_NE(logged.find("analytics.designEvent(\"NewUserIntro:04_Test:05_Go_To_Test\", \"1\")"), std::string::npos)
      << logged;
  // Only the beginnings of the keys are searched for, so a key logged in shortened form fails too.
  // An empty log would pass this loop; the line found above and the count below rule that out.
  for (const char* secret : {"0123456789abcdef", "f00dfeed", "abcabc", "AKIAEXAMPLE"})
    EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 8);
}

TEST_F(ServiceStandIns, WebPagesOpenOnlyForHttpAndHttps) {
  const std::pair<const char*, bool> cases[] = {
      {"https://kelvanor.example.org/privacy/", true},
      {"HTTP://example.com", true},
      {"http://example.com:8080/a?b=c#d", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"https://", false},
      {"http:///path", false},
      {"https://exa mple.com", false},
      {"https://example.com/\nforged line", false},
      {"", false},
  };
  pf::setLogCapture(true);
  for (const auto& [url, opens] : cases) {
    pf::clearServiceCalls();
    // Taking the log empties it, so each round sees only the message of its own address.
    pf::takeCapturedLog();
    EXPECT_EQ(pf::openWebPage(url), opens) << url;
    EXPECT_EQ(pf::serviceCallsOf("web").size(), opens ? 1u : 0u) << url;
    std::string logged = pf::takeCapturedLog();
    // Compared both ways: a refusal must be logged, and an opened page must not log one.
    EXPECT_EQ(logged.find("Web page refused") != std::string::npos, !opens) << url;
    EXPECT_LE(std::count(logged.begin(), logged.end(), '\n'), 1) << "one line, whatever the address holds";
  }
  // The fixture's TearDown leaves capture alone, so the test turns it off itself.
  pf::setLogCapture(false);
}

TEST_F(ServiceStandIns, ListenersAnswerOnTheMainQueue) {
  auto network = std::make_shared<pf::GameNetworkStandIn>();
  pf::setGameNetwork(network);
  std::vector<pf::GameNetworkEvent> events;
  auto keep = [&](const pf::GameNetworkEvent& e) { events.push_back(e); };
  pf::gameNetwork().initialize("google", keep);
  // Set between the two calls: the init event stays free of errors and the login event carries
  // this text.
  network->signInError = "no account";
  pf::gameNetwork().signIn(keep);
  // Neither call may run its listener directly; both events arrive, in call order, once the queue
  // is drained.
  EXPECT_TRUE(events.empty());
  pf::drainMainQueue();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, "init");
  EXPECT_FALSE(events[0].isError);
  EXPECT_EQ(events[1].type, "login");
  EXPECT_TRUE(events[1].isError);
  EXPECT_EQ(events[1].errorMessage, "no account");

  auto share = std::make_shared<pf::SocialShareStandIn>();
  pf::setSocialShare(share);
  share->unavailable = {"twitter"};
  EXPECT_TRUE(pf::socialShare().canShare("facebook"));
  EXPECT_FALSE(pf::socialShare().canShare("twitter"));
  // Stays empty until the callback runs, which tells "no answer" apart from an answer that was not
  // completed.
  std::optional<pf::ShareResult> shared;
  pf::socialShare().share("facebook", "I just came 1st position at Monza in Kelvanor!", "screenshot.png",
                          [&](const pf::ShareResult& r) { shared = r; });
  pf::drainMainQueue();
  ASSERT_TRUE(shared);
  EXPECT_TRUE(shared->completed);
}

TEST_F(ServiceStandIns, LocalNotificationsStayPendingUntilCancelled) {
  auto notes = std::make_shared<pf::LocalNotificationsStandIn>();
  pf::setLocalNotifications(notes);
  pf::localNotifications().schedule(86400, "one day", 0);
  pf::localNotifications().schedule(3 * 86400, "three days", 0);
  ASSERT_EQ(notes->pending().size(), 2u);
  EXPECT_EQ(notes->pending()[1].text, "three days");
  // 86400 seconds are one day, so the recorded time is one day after the Unix epoch.
  EXPECT_EQ(pf::serviceCallsOf("notifications")[0].args[0], "1970-01-02T00:00:00Z");
  pf::localNotifications().cancelAll();
  EXPECT_TRUE(notes->pending().empty());
}

TEST_F(ServiceStandIns, FakesReplaceAStandInAndNullBringsItBack) {
  struct CountingAnalytics : pf::Analytics {
    int events = 0;
    void configureBuild(const std::string&) override {}
    void configureUserId(const std::string&) override {}
    void initialize(const std::string&, const std::string&) override {}
    void designEvent(const std::string&, std::optional<double>) override { ++events; }
  };
  auto fake = std::make_shared<CountingAnalytics>();
  pf::setAnalytics(fake);
  pf::analytics().designEvent("Load:Language", std::nullopt);
  EXPECT_EQ(fake->events, 1);
  EXPECT_TRUE(pf::serviceCalls().empty());
  pf::setAnalytics(nullptr);
  pf::analytics().designEvent("Load:Language", std::nullopt);
  EXPECT_EQ(fake->events, 1);
  EXPECT_EQ(pf::serviceCalls().size(), 1u);
}

TEST_F(ServiceStandIns, CloudStoreBacksUpAndRestoresThroughALocalFolder) {
  pf::CloudFileStore& store = pf::cloudFileStore();
  const std::string db = pf::documentsPath("OV.db"), restored = pf::documentsPath("restored.db");
  pf::writeFile(db, "database bytes");
  // Not answered means the store gave no reply at all; a refusal is a reply with a status, like
  // the 404 and 400 below.
  EXPECT_FALSE(store.storeFile(db, "DEV1/OV.db").answered) << "no bucket open yet";
  EXPECT_TRUE(store.openBucket("ovbucket-us").ok());
  EXPECT_TRUE(store.storeFile(db, "DEV1/OV.db").ok());
  EXPECT_TRUE(store.storeFile(db, "ovRaceIssues/DEV1/OV.db").ok());
  // Bucket and key become the path below caches/cloud-store, each slash in the key a folder.
  EXPECT_TRUE(fs::exists(home_ / "caches/cloud-store/ovbucket-us/DEV1/OV.db"));

  EXPECT_TRUE(store.fetchObject("DEV1/OV.db", restored).ok());
  std::string text;
  pf::readFile(restored, text);
  EXPECT_EQ(text, "database bytes");

  // Different bytes from the stored object, so a failed fetch that emptied or overwrote the file
  // would show.
  pf::writeFile(restored, "kept");
  pf::CloudStoreResult missing = store.fetchObject("DEV2/OV.db", restored);
  EXPECT_TRUE(missing.answered);
  EXPECT_EQ(missing.status, 404);
  pf::readFile(restored, text);
  EXPECT_EQ(text, "kept") << "a refused download leaves the file as it was";

  // A device id from the cloud must not reach outside the store's folder.
  for (const char* key : {"../../documents/OV.db", "/etc/passwd", "a//OV.db", "a\\..\\OV.db", "DEV1/../x", ""}) {
    // 400 instead of 404 shows the key is refused for its form, not looked up and missed. Even
    // "DEV1/../x", which would end up inside the bucket, is refused for its ".." part.
    EXPECT_EQ(store.fetchObject(key, restored).status, 400) << key;
    EXPECT_EQ(store.storeFile(db, key).status, 400) << key;
  }
  pf::readFile(restored, text);
  EXPECT_EQ(text, "kept");
  // The bucket is open and the key is good, so here the missing local file alone causes the
  // failure.
  EXPECT_FALSE(store.storeFile(pf::documentsPath("none.db"), "DEV1/OV.db").answered);
}

}  // namespace
