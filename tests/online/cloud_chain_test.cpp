// The cloud chains against the loopback fake store: the start-up chain, the race
// chain with its numbering, each fault of the store, late replies, backup status.
#include <gtest/gtest.h>

#include <fstream>

#include "online/cloud_client.h"
#include "online/cloud_protocol.h"
#include "online/race_report.h"
#include "online_fixture.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/http.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/load_data.h"

namespace {

using fake::Fault;

// A 40-lap race report, as the race finish builds it.
nlohmann::json fortyLapReport() {
  // The reports of this helper drive the split checks below. One lap dumps to 25 bytes, as in
  // {"A":2,"B":0,"P":0,"T":1}, so forty laps with 39 commas and two brackets make 1041 bytes, just
  // over the 1024 one value may hold. A shorter race would fit one value and leave the split
  // untested.
  nlohmann::json actions = nlohmann::json::array(), weather = nlohmann::json::array();
  for (int lap = 1; lap <= 40; ++lap) {
    // Laps 20 and 21 differ from the rest, so the list is not one repeated entry, yet each lap
    // keeps the same dumped length.
    actions.push_back({{"A", 2}, {"T", 1}, {"B", lap == 20 ? 1 : 0}, {"P", lap == 21 ? 1 : 0}});
    weather.push_back(lap < 30 ? 1 : 5);
  }
  // The lists go in as JSON arrays and the numbers as numbers. Turning them into the texts of the
  // store, such as RaceNum 3 into "03", is left to the code under test.
  return {{"RaceNum", 3},     {"YearID", 7},  {"SCLap", 0},         {"StartingPos", 12},
          {"FinishingPos", 5}, {"TeamID", 4}, {"Weather", weather}, {"Upgrades", {true, false, false, true}},
          {"Actions", actions}};
}

// Fixture with one fake store per test. Tests that loop over cases make a fresh store in each
// round instead and point the game at it, so requests and items of one case cannot be counted in
// the next.
class CloudChainTest : public OnlineHome {
 protected:
  // The base class prepares the home first, then the game is pointed at this test's own store,
  // before any test body can start a chain.
  void SetUp() override {
    OnlineHome::SetUp();
    pointAt(stores);
  }
  // Loading starts the start-up chain; waits until it has ended.
  void startGame() {
    // The version globals are set before loading because loading already sends the player record,
    // which carries AppVersion. The ASSERT lines leave just this helper when they fail, so a
    // calling test runs on after a failed start.
    kv::setVersionGlobals();
    ASSERT_TRUE(kv::LoadData());
    ASSERT_TRUE(waitFor(idle));
  }
  // Both parts are needed. With a chain waiting in HeldChains, the action alone could be nil
  // between two chains, and a wait would end before the held one had run.
  static bool idle() { return kv::cloudDB.ActionType == kv::cloudActionNil && kv::cloudDB.HeldChains.empty(); }
  std::vector<std::string> actionsSeen() {
    std::vector<std::string> out;
    for (auto& s : stores.seen()) out.push_back(s.action + " " + s.params["DomainName"]);
    return out;
  }
  // The key of a race item is the player's id followed by the race number in seven digits, so race
  // 13 of a player is stored under that id plus "0000013".
  std::string raceItem(int n) { return kv::thePlayer.UniqueID + kv::fontLoadZeros(n, 7); }

  fake::Stores stores;
};

// The write comes first, so the player item exists by the time the backup status is read from it.
TEST_F(CloudChainTest, StartupWritesThePlayerThenReadsTheBackupStatusAllSigned) {
  startGame();
  EXPECT_EQ(actionsSeen(), (std::vector<std::string>{"PutAttributes ovPlayer", "GetAttributes ovPlayer"}));
  for (const auto& s : stores.seen()) EXPECT_TRUE(s.signatureOk) << s.action;
  const auto player = stores.item("ovPlayer", kv::thePlayer.UniqueID);
  EXPECT_EQ(player.at("Name"), kv::thePlayer.Name);
  EXPECT_EQ(player.at("AppVersion"), "400d");
  EXPECT_EQ(player.at("Timestamp").size(), 20u);  // 2014-06-10T09:05:07Z
  // The read names the two attributes it wants. RaceID is not among them, which is why a reply to
  // this read must never be taken for the race id read.
  EXPECT_EQ(stores.seen()[1].params.at("AttributeName.01"), "BackupStatus");
  EXPECT_EQ(stores.seen()[1].params.at("AttributeName.02"), "BackupFromID");
  // The store holds no BackupFromID for this player, so nothing is offered for restoring.
  EXPECT_FALSE(kv::thePlayer.RestoreAvailable);

  // No secret, body or signature reaches the log or the services record.
  std::string services;
  // The log and the services record are searched as one text, so a leak into either of them fails
  // the same checks.
  pf::readFile(pf::documentsPath("services.log"), services);
  const std::string text = log() + services;
  for (const std::string& secret : {stores.secretKey, stores.fileSecretKey, stores.seen()[0].params.at("Signature")})
    EXPECT_FALSE(contains(text, secret));
  // Attribute.01 is a parameter name from the body of the write. Finding it would mean a request
  // body had been logged, even if no key was in it.
  EXPECT_FALSE(contains(text, "Attribute.01"));
}

// The number is claimed in the store before the race is written under it: the chain reads RaceID,
// adds one, writes it back and then files the race.
TEST_F(CloudChainTest, RaceReportsAreNumberedOnFromTheStoredRaceId) {
  struct Case {
    const char* stored;  // nullptr: the player item has no RaceID yet
    // One more than the stored number, so "0000012" gives 13, and 1 when nothing is stored.
    int filedAs;
  };
  for (const Case c : {Case{nullptr, 1}, Case{"0000012", 13}}) {
    SCOPED_TRACE(c.filedAs);
    fake::Stores fresh;
    pointAt(fresh);
    startGame();
    // Set after the start-up chain has ended, so the first read of the race chain is the one that
    // finds it.
    if (c.stored) fresh.setAttribute("ovPlayer", kv::thePlayer.UniqueID, "RaceID", c.stored);
    // The requests of the start-up chain are already in the list. Counting from here leaves the
    // race chain alone in the order compared below.
    const size_t before = fresh.seen().size();
    kv::reportRaceToCloud(fortyLapReport());
    ASSERT_TRUE(waitFor(idle));

    std::vector<std::string> order;
    for (size_t i = before; i < fresh.seen().size(); ++i)
      order.push_back(fresh.seen()[i].action + " " + fresh.seen()[i].params["DomainName"]);
    // In order: the race id is read, the raised id is written, the race record is written, the
    // player record is written, and the backup status is read.
    EXPECT_EQ(order, (std::vector<std::string>{"GetAttributes ovPlayer", "PutAttributes ovPlayer",
                                               "PutAttributes ovRace", "PutAttributes ovPlayer",
                                               "GetAttributes ovPlayer"}));
    for (const auto& s : fresh.seen()) EXPECT_TRUE(s.signatureOk);
    EXPECT_EQ(fresh.item("ovPlayer", kv::thePlayer.UniqueID).at("RaceID"), kv::fontLoadZeros(c.filedAs, 7));
    ASSERT_EQ(fresh.itemCount("ovRace"), 1u);
    const auto race = fresh.item("ovRace", raceItem(c.filedAs));
    EXPECT_EQ(race.at("RaceID"), kv::fontLoadZeros(c.filedAs, 7));
    EXPECT_EQ(race.at("StartingPos"), "12");
    // RaceNum 3 is padded to two digits, while StartingPos 12 already fills them.
    EXPECT_EQ(race.at("RaceNum"), "03");
    EXPECT_EQ(race.at("Upgrades"), "[true,false,false,true]");

    // The 40 laps do not fit one value of the store: whole laps in Actions and Actions2.
    ASSERT_TRUE(race.count("Actions2"));
    EXPECT_FALSE(race.count("Actions3"));
    size_t laps = 0;
    // Each part has to parse as a JSON array by itself, so a cut in the middle of a lap throws
    // here. The sum then shows that no lap was lost or sent twice at the seam.
    for (const char* name : {"Actions", "Actions2"}) {
      EXPECT_LE(race.at(name).size(), 1024u);
      laps += nlohmann::json::parse(race.at(name)).size();
    }
    EXPECT_EQ(laps, 40u);
    // Clears the game's state so that the next case loads and runs its start-up chain from the
    // beginning.
    kv::resetGameState();
  }
}

// A failed read must not pass for a player without races. The chain would then start again at 1
// and write over the first race, so it stops and gives up the report instead.
TEST_F(CloudChainTest, AFailedStepEndsTheChainAndNothingIsOverwritten) {
  struct Case {
    const char* name;
    size_t step;  // the request of the race chain that fails (0: the race id read)
    Fault fault;
  };
  // Steps count from the first request of the race chain: 0 reads the id, 1 writes the raised id,
  // 2 writes the race.
  const Case cases[] = {
      {"drop", 0, Fault::Drop},           {"500", 0, Fault::Status500},        {"garbage", 0, Fault::GarbageXml},
      {"403", 0, Fault::BadSignature},    {"oversize", 0, Fault::HugeReply},   {"id write 500", 1, Fault::Status500},
      {"id write drop", 1, Fault::Drop},  {"race write drop", 2, Fault::Drop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Stores fresh;
    pointAt(fresh);
    startGame();
    fresh.setAttribute("ovPlayer", kv::thePlayer.UniqueID, "RaceID", "0000012");
    const size_t before = fresh.seen().size();
    // The fault is placed by its position among the requests this store receives. With two
    // start-up requests seen and step 1, it hits index 3, the write of the id.
    fresh.injectAt(before + c.step, c.fault);
    kv::reportRaceToCloud(fortyLapReport());
    ASSERT_TRUE(waitFor(idle, 15000));
    // The failing request is the last one allowed. With step 1 that is at most two requests after
    // the start: the read and the failed write.
    EXPECT_LE(fresh.seen().size(), before + c.step + 1) << "the chain went on after the failure";
    // Up to step 1 the race write was never reached, so no race may exist. At step 2 the race
    // write itself was sent, and the count is left unchecked.
    if (c.step < 2) {
      EXPECT_EQ(fresh.itemCount("ovRace"), 0u);
    }
    // The stored id is 12, so an item for race 1 could come only from taking the failed read as an
    // absent id.
    EXPECT_FALSE(fresh.item("ovRace", raceItem(1)).count("RaceID"));  // race 1 is never written

    // The next race is filed under a number no earlier report holds.
    kv::reportRaceToCloud(fortyLapReport());
    ASSERT_TRUE(waitFor(idle));
    const std::string stored = fresh.item("ovPlayer", kv::thePlayer.UniqueID).at("RaceID");
    // If the failed report never got its number into the store, the next race takes 13. If 13 was
    // already written, as at step 2, it takes 14. A gap in the numbers is accepted, a number used
    // twice is not.
    EXPECT_TRUE(stored == "0000013" || stored == "0000014") << stored;
    EXPECT_TRUE(fresh.item("ovRace", kv::thePlayer.UniqueID + stored).count("RaceID"));
    kv::resetGameState();
  }
}

// These faults differ from the ones above in where they fall. Once the id is safely stored, an
// error answer to the race or player record does not end the chain, because the backup status must
// still be read.
TEST_F(CloudChainTest, AnErrorReplyToAWriteStillEndsInTheBackupStatusRead) {
  const std::vector<std::string> raceChain{"GetAttributes ovPlayer", "PutAttributes ovPlayer", "PutAttributes ovRace",
                                           "PutAttributes ovPlayer", "GetAttributes ovPlayer"};
  struct Case {
    const char* name;
    bool afterARace;  // else the start-up chain
    size_t step;      // the request of the chain that is answered with an error
    Fault fault;
  };
  const Case cases[] = {
      {"race report refused", true, 2, Fault::BadSignature},
      {"player record 500 after a race", true, 3, Fault::Status500},
      {"player record 500 at start-up", false, 0, Fault::Status500},
      {"player record unreadable at start-up", false, 0, Fault::GarbageXml},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Stores fresh;
    pointAt(fresh);
    kv::resetGameState();
    size_t before = 0;
    // After a race the attribute is set when start-up is over, so just the read that closes the
    // race chain can find it. For start-up it has to be in place beforehand, under the device id,
    // as the player is not loaded yet.
    if (c.afterARace) {
      startGame();
      before = fresh.seen().size();
      fresh.setAttribute("ovPlayer", kv::thePlayer.UniqueID, "BackupFromID", "OTHER-DEVICE");
      fresh.injectAt(before + c.step, c.fault);
      kv::reportRaceToCloud(fortyLapReport());
      ASSERT_TRUE(waitFor(idle));
    } else {
      fresh.setAttribute("ovPlayer", pf::deviceId(), "BackupFromID", "OTHER-DEVICE");
      // No request has reached this fresh store yet, so the step is itself the position of the
      // request.
      fresh.injectAt(c.step, c.fault);
      startGame();
    }
    std::vector<std::string> order;
    for (size_t i = before; i < fresh.seen().size(); ++i)
      order.push_back(fresh.seen()[i].action + " " + fresh.seen()[i].params["DomainName"]);
    const std::vector<std::string> startChain{"PutAttributes ovPlayer", "GetAttributes ovPlayer"};
    // The whole chain is compared, so a repeated or skipped request after the error fails as well
    // as an early end.
    EXPECT_EQ(order, c.afterARace ? raceChain : startChain);
    EXPECT_TRUE(kv::thePlayer.RestoreAvailable);  // the backup status was read and applied
    EXPECT_EQ(kv::thePlayer.BackupFromID, "OTHER-DEVICE");
    kv::resetGameState();
  }
}

// The limit is 1024 bytes, not characters, and the cut moves back to the start of a character that
// would not fit whole.
TEST_F(CloudChainTest, ANameLongerThanTheStoreTakesIsSentCutAtACharacterAndKeptWhole) {
  startGame();
  const std::string mei = "\xe5\x90\x8d";  // one character of three bytes
  auto times = [](const std::string& unit, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
  };
  struct Case {
    std::string typed, sent;
  };
  // In the third case 2 + 341 * 3 is 1025, and a plain cut at 1024 would leave two bytes of the
  // last character, so 2 + 340 * 3 = 1022 bytes are sent. In the last, 10000 bytes come down to
  // 512 * 2 = 1024 with nothing split.
  const Case cases[] = {
      {times(mei, 341) + "a", times(mei, 341) + "a"},      // 1024 bytes: whole
      {times(mei, 342), times(mei, 341)},                  // 1026: the last character goes
      {"ab" + times(mei, 341), "ab" + times(mei, 340)},    // 1025: never half a character
      {std::string(1024, 'a') + "\xc3\xa9", std::string(1024, 'a')},
      {times("\xc3\xa9", 5000), times("\xc3\xa9", 512)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.size());
    kv::thePlayer.Name = c.typed;
    const size_t before = stores.seen().size();
    kv::reportPlayerToCloud();
    ASSERT_TRUE(waitFor(idle));
    ASSERT_EQ(stores.seen().size(), before + 2);  // the record is taken, and the backup status read
    EXPECT_EQ(stores.seen()[before + 1].action, "GetAttributes");
    EXPECT_EQ(stores.item("ovPlayer", kv::thePlayer.UniqueID).at("Name"), c.sent);
    // The cut applies to what is sent. The name the player sees keeps its full length.
    EXPECT_EQ(kv::thePlayer.Name, c.typed);
  }
}

// The game clock can fall behind real time, and a signature dated by it would carry a time a day
// old, 9 June instead of 10 June.
TEST_F(CloudChainTest, RequestsAreSignedWithTheWallClockNotTheGameClock) {
  constexpr int64_t kNow = 1402391107;  // 2014-06-10 09:05:07 UTC
  // The game clock stood still for a day while the machine slept.
  pf::clock().reset(kNow - 86400);
  pf::setSystemClockForTests(kNow);
  const std::string id = pf::deviceId();
  // The flag makes the start-up chain end in an upload, which brings a request to the file store
  // under the same check.
  stores.setAttribute("ovPlayer", id, "BackupStatus", "true");
  startGame();
  const auto seen = stores.seen();
  ASSERT_EQ(seen.size(), 3u);  // player record, backup status, the upload
  // The two record requests carry their time as a Timestamp parameter. The upload carries it as a
  // Date in another format and is checked by itself below.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(seen[i].params.at("Timestamp"), "2014-06-10T09:05:07Z") << i;
    EXPECT_TRUE(seen[i].signatureOk) << i;
  }
  EXPECT_EQ(stores.item("ovPlayer", id).at("Timestamp"), "2014-06-10T09:05:07Z");
  EXPECT_EQ(seen[2].action, "PUT");
  EXPECT_EQ(seen[2].params.at("Date"), "Tue, 10 Jun 2014 09:05:07 GMT");
  EXPECT_TRUE(seen[2].signatureOk);
}

TEST_F(CloudChainTest, ANonNumericRaceIdStopsTheChain) {
  startGame();
  // A lenient conversion would read the leading digits as 12 and go on to file race 13. The whole
  // text has to be a number.
  stores.setAttribute("ovPlayer", kv::thePlayer.UniqueID, "RaceID", "12abc");
  const size_t before = stores.seen().size();
  kv::reportRaceToCloud(fortyLapReport());
  ASSERT_TRUE(waitFor(idle));
  // The read is the one request sent. Nothing is written, so the unreadable id stays in the store
  // as it was.
  EXPECT_EQ(stores.seen().size(), before + 1);
  EXPECT_EQ(stores.itemCount("ovRace"), 0u);
  EXPECT_TRUE(contains(log(), "Cloud chain stopped: the stored race id is not a number"));
}

TEST_F(CloudChainTest, ALateBackupStatusReplyIsNotTakenForTheRaceIdRead) {
  // The start-up backup-status read answers late; the race finishes meanwhile.
  stores.setAttribute("ovPlayer", pf::deviceId(), "RaceID", "0000012");
  // Request 0 of the start-up chain is the player record and request 1 the backup status read,
  // which is the one held back.
  stores.injectAt(1, Fault::Delay);
  // Loads directly because startGame would wait for the chain to end, and this test needs it still
  // under way.
  ASSERT_TRUE(kv::LoadData());
  ASSERT_TRUE(waitFor([] { return kv::cloudDB.ActionType == kv::cloudActionGetBackupStatus; }));
  kv::reportRaceToCloud(fortyLapReport());
  EXPECT_EQ(kv::cloudDB.ActionType, kv::cloudActionGetBackupStatus);  // the race chain waits its turn
  ASSERT_TRUE(waitFor(idle, 15000));
  // The reply to the backup status read holds no RaceID. Taken for the race id read, it would look
  // like a first race and file number 1 in place of 13.
  EXPECT_EQ(stores.item("ovPlayer", kv::thePlayer.UniqueID).at("RaceID"), "0000013");
  EXPECT_FALSE(stores.item("ovRace", raceItem(1)).count("RaceID"));
  EXPECT_TRUE(stores.item("ovRace", raceItem(13)).count("RaceID"));
}

// The reply is handed straight to the handler. Its name and status are those of a good answer, so
// the sequence number alone, 40 against the pending 41, can rule it out.
TEST_F(CloudChainTest, AReplyToNoPendingRequestIsIgnored) {
  kv::cloudDB = kv::newDB("K", "S", nullptr);
  kv::cloudDB.ActionType = kv::cloudActionGetNextRaceID;
  kv::cloudDB.PendingSequence = 41;
  kv::cloudDB.Payload = {{"RaceParams", fortyLapReport()}};
  kv::CloudReply stray;
  stray.name = "GET_ATTRIBUTES";
  stray.status = 200;
  stray.sequence = 40;  // answers an earlier request
  kv::handleCloudAction(kv::cloudDB.ActionType, stray);
  EXPECT_EQ(kv::cloudDB.ActionType, kv::cloudActionGetNextRaceID);
  // The default of 0 stands for no id in the payload, so the stray reply has neither moved the
  // chain on nor left a number behind.
  EXPECT_EQ(kv::cloudDB.Payload.value("RaceID", 0), 0);
}

// The two attributes work independently: BackupStatus asks this device for an upload, BackupFromID
// names a backup it may restore.
TEST_F(CloudChainTest, BackupStatusOffersARestoreAndAsksForAnUpload) {
  struct Case {
    const char* status;  // nullptr: attribute absent
    const char* from;
    bool uploads;
  };
  // The upload is asked for by the exact text "true". The "TRUE" case shows that the comparison
  // heeds upper and lower case.
  for (const Case c : {Case{"true", nullptr, true}, Case{"false", "OTHER-DEVICE", false}, Case{nullptr, "OTHER", false},
                       Case{"TRUE", nullptr, false}}) {
    SCOPED_TRACE(std::string(c.status ? c.status : "-") + " " + (c.from ? c.from : "-"));
    fake::Stores fresh;
    pointAt(fresh);
    kv::resetGameState();
    // The player item is known before the start.
    const std::string id = pf::deviceId();
    if (c.status) fresh.setAttribute("ovPlayer", id, "BackupStatus", c.status);
    if (c.from) fresh.setAttribute("ovPlayer", id, "BackupFromID", c.from);
    startGame();
    EXPECT_EQ(kv::thePlayer.BackupStatus, c.uploads);
    EXPECT_EQ(kv::thePlayer.RestoreAvailable, c.from != nullptr);
    EXPECT_EQ(kv::thePlayer.BackupFromID, c.from ? c.from : "");
    const std::string uploaded = fresh.object(id + "/OV.db");
    EXPECT_EQ(!uploaded.empty(), c.uploads);
    if (c.uploads) {
      // These 15 characters open a SQLite file, so the object is a database and not just some
      // non-empty body.
      EXPECT_EQ(uploaded.substr(0, 15), "SQLite format 3");
    }
    kv::resetGameState();
  }
}

// Off loopback (127.0.0.2 is not exempt) a request goes out over https only, and
// only to a server whose certificate a trusted authority issued for that address.
TEST_F(CloudChainTest, OffLoopbackOnlyACheckedCertificateIsSpokenTo) {
  const fake::TlsIdentity authority = fake::makeIdentity("Kelvanor test authority", "", nullptr);
  const std::string trusted = (home_ / "test-authority.pem").string();
  ASSERT_TRUE(fake::writeCertificate(authority, trusted));
  pf::setTrustedCertificates(trusted);
  // Each of the two refused certificates fails in one respect. This one names the right address
  // but has no trusted issuer, the next has the trusted issuer but names another address, and the
  // last meets both conditions.
  const fake::TlsIdentity selfSigned = fake::makeIdentity("127.0.0.2", "127.0.0.2", nullptr);
  const fake::TlsIdentity otherAddress = fake::makeIdentity("127.0.0.3", "127.0.0.3", &authority);
  const fake::TlsIdentity issued = fake::makeIdentity("127.0.0.2", "127.0.0.2", &authority);
  struct Case {
    const char* what;
    const fake::TlsIdentity* tls;  // nullptr: plain http
    bool spokenTo;
    // Null for the accepted case, where no log line is looked for.
    const char* line;
  };
  const Case cases[] = {
      {"plain http", nullptr, false, "record store address refused: plain http is allowed only for a loopback"},
      {"self-signed", &selfSigned, false, "CLOUD ERROR!!! Connection Problem"},
      {"issued for another address", &otherAddress, false, "CLOUD ERROR!!! Connection Problem"},
      {"issued for this address", &issued, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::Stores elsewhere("127.0.0.2", c.tls);
    pointAt(elsewhere);
    kv::resetGameState();
    log();
    startGame();
    const auto seen = elsewhere.seen();
    if (c.spokenTo) {
      // Two requests are the complete start-up chain, so the connection served the write as well
      // as the read.
      ASSERT_EQ(seen.size(), 2u);
      for (const auto& s : seen) EXPECT_TRUE(s.signatureOk);
      EXPECT_EQ(elsewhere.item("ovPlayer", kv::thePlayer.UniqueID).at("Name"), kv::thePlayer.Name);
    } else {
      // A refusal has to come before anything is sent. An error after the request had gone out
      // would still have handed over the player's data.
      EXPECT_TRUE(seen.empty());
      EXPECT_TRUE(contains(log(), c.line));
    }
    kv::resetGameState();
  }
  pf::setTrustedCertificates("");
}

}  // namespace
