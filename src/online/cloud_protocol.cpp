#include "online/cloud_protocol.h"

#include "online/db_upload.h"
#include "online/race_report.h"
#include "platform/log.h"
#include "shell/career_records.h"
#include "shell/constants.h"

namespace kv {

namespace {

// Chains asked for while one runs wait here; a player that races without any
// connection should not pile up reports for ever.
constexpr size_t kMaxHeldChains = 20;

// Sets the step the chain waits for; with nothing sent (0) the chain has ended.
void await(int action, uint64_t sequence) {
  cloudDB.ActionType = sequence ? action : cloudActionNil;
  cloudDB.PendingSequence = sequence;
}

void sendPlayerRecord() { await(cloudActionInsertPlayer, cloudDB.putAttributes(playerCloudRecord())); }

// A consistent read of some attributes of the player's item.
CloudParams playerItemRead(std::vector<std::string> names) {
  CloudParams p;
  p.DomainName = "ovPlayer";
  p.ItemName = thePlayer.UniqueID;
  p.AttributeName = std::move(names);
  p.ConsistentRead = true;
  return p;
}

void sendBackupStatusRequest() {
  await(cloudActionGetBackupStatus, cloudDB.getAttributes(playerItemRead({"BackupStatus", "BackupFromID"})));
}

void sendRaceIdRequest(const nlohmann::json& report) {
  cloudDB.Payload = {{"RaceParams", report}};
  await(cloudActionGetNextRaceID, cloudDB.getAttributes(playerItemRead({"RaceID"})));
}

void runHeldChains() {
  while (cloudDB.ActionType == cloudActionNil && !cloudDB.HeldChains.empty()) {
    nlohmann::json next = std::move(cloudDB.HeldChains.front());
    cloudDB.HeldChains.pop_front();
    if (next.is_null()) sendPlayerRecord();
    else sendRaceIdRequest(next);
  }
}

void chainEnded() {
  cloudDB.ActionType = cloudActionNil;
  cloudDB.PendingSequence = 0;
  cloudDB.Payload = nlohmann::json::object();
  runHeldChains();
}

void stopChain(const std::string& why) {
  pf::log("Cloud chain stopped: " + why);
  chainEnded();
}

// A stored race id: digits only, as the game writes it. Anything else is not
// trusted as a place to continue the numbering.
bool readRaceId(const std::string& text, long long& out) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoll(text);
  return true;
}

void applyBackupStatus(const CloudReply& reply) {
  if (!reply.anyResults) return;
  if (auto from = reply.result.find("BackupFromID"); from != reply.result.end()) {
    thePlayer.RestoreAvailable = true;
    thePlayer.BackupFromID = from->second;
  }
  if (auto status = reply.result.find("BackupStatus"); status != reply.result.end() && status->second == "true") {
    thePlayer.BackupStatus = true;
    uploadDBFile();
  }
}

}  // namespace

bool reportPlayerToCloud() {
  if (!cloudDB.configured()) {
    pf::log("Cloud record store not configured; player record not sent");
    return true;
  }
  if (cloudDB.ActionType != cloudActionNil) {
    // One player record waiting is enough: it is composed when it is sent.
    for (const auto& held : cloudDB.HeldChains)
      if (held.is_null()) return true;
    if (cloudDB.HeldChains.size() < kMaxHeldChains) cloudDB.HeldChains.push_back(nullptr);
    return true;
  }
  sendPlayerRecord();
  return true;
}

bool reportRaceToCloud(const nlohmann::json& raceParams) {
  if (!cloudDB.configured()) {
    pf::log("Cloud record store not configured; race report not sent");
    return true;
  }
  if (cloudDB.ActionType != cloudActionNil) {
    if (cloudDB.HeldChains.size() >= kMaxHeldChains) {
      pf::log("Cloud chain: too many reports waiting; the oldest is dropped");
      cloudDB.HeldChains.pop_front();
    }
    cloudDB.HeldChains.push_back(raceParams);
    return true;
  }
  sendRaceIdRequest(raceParams);
  return true;
}

void cloudRequestFailed(uint64_t sequence) {
  if (cloudDB.ActionType == cloudActionNil || sequence != cloudDB.PendingSequence) return;
  stopChain("no reply to action " + std::to_string(cloudDB.ActionType));
}

bool handleCloudAction(int pendingAction, const CloudReply& reply) {
  if (pendingAction == cloudActionNil) return true;  // nothing was asked for
  if (reply.sequence != cloudDB.PendingSequence || pendingAction != cloudDB.ActionType) {
    // A late reply of an ended chain, or one nobody asked for: taking it as the
    // answer to the pending step could file a report under the wrong number.
    pf::log("Cloud reply " + reply.name + " ignored: it answers no pending request");
    return true;
  }
  const bool isRead = pendingAction == cloudActionGetNextRaceID || pendingAction == cloudActionGetBackupStatus;
  const bool success = reply.status == 200 && reply.name == (isRead ? "GET_ATTRIBUTES" : "PUT_ATTRIBUTES");

  switch (pendingAction) {
    case cloudActionGetNextRaceID: {
      // Numbering restarts at 1 only after a read that succeeded without a RaceID;
      // a failed read must not make the next report overwrite race 1.
      if (!success) return stopChain("the last race id could not be read"), true;
      long long next = 1;
      if (auto stored = reply.result.find("RaceID"); stored != reply.result.end()) {
        long long last = 0;
        if (!readRaceId(stored->second, last)) return stopChain("the stored race id is not a number"), true;
        next = last + 1;
      }
      cloudDB.Payload["RaceID"] = next;
      CloudParams write;
      write.DomainName = "ovPlayer";
      write.ItemName = thePlayer.UniqueID;
      write.Attribute = {{"RaceID", fontLoadZeros(next, 7), true}};
      await(cloudActionInsertRaceID, cloudDB.putAttributes(write));
      break;
    }
    case cloudActionInsertRaceID: {
      if (!success) return stopChain("the next race id was not stored"), true;
      const long long raceID = cloudDB.Payload.value("RaceID", 0LL);
      const CloudParams record = raceCloudRecord(raceID, cloudDB.Payload.value("RaceParams", nlohmann::json::object()));
      cloudDB.Payload = nlohmann::json::object();
      await(cloudActionPutRace, cloudDB.putAttributes(record));
      break;
    }
    // A write the store answered with an error still ends in the backup status
    // read: whether to upload or offer a restore must not hang on a report.
    case cloudActionPutRace:
      if (!success) pf::log("Cloud chain: the race report was not stored; the player record follows");
      sendPlayerRecord();
      break;
    case cloudActionInsertPlayer:
      if (!success) pf::log("Cloud chain: the player record was not stored; the backup status follows");
      sendBackupStatusRequest();
      break;
    case cloudActionGetBackupStatus:
      // An error reply counts as an answer without backup status.
      if (success) applyBackupStatus(reply);
      cloudDB.ActionType = cloudActionNil;
      break;
    default:
      cloudDB.ActionType = cloudActionNil;
      break;
  }
  if (cloudDB.ActionType == cloudActionNil) chainEnded();
  return true;
}

}  // namespace kv
