// The cloud record store client, cloudDB, the player's cloud record and the
// game's side of the protocol.
// This is the small first version start-up needs: the client is created with its
// keys and callback and keeps the pending action; the online services complete
// the signed requests, the reply parsing and the exchange that follows.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kv {

// One parsed reply of the record store.
struct CloudReply {
  std::string action;                          // the reply's action name
  std::map<std::string, std::string> result;   // attribute names and values
  bool hasResults = false;
};

using CloudCallback = std::function<void(const CloudReply&)>;

struct CloudAttribute {
  std::string Name;
  std::string Value;
  bool Replace = true;
};

struct PutAttributesRequest {
  std::string DomainName;
  std::string ItemName;
  std::vector<CloudAttribute> Attribute;
};

struct CloudClient {
  int ActionType = 0;          // the pending cloudAction value
  nlohmann::json Payload = nlohmann::json::object();  // data a chain of requests carries

  // True when both keys are set; an unconfigured client sends nothing.
  bool configured() const { return !accessKeyId_.empty() && !secretKey_.empty(); }
  // Sends a PutAttributes request; the reply reaches the callback.
  bool putAttributes(const PutAttributesRequest& request);
  // Requests sent since creation (the desktop keeps them for tests).
  const std::vector<PutAttributesRequest>& sentRequests() const { return sent_; }
  void deliver(const CloudReply& reply) const {
    if (callback_) callback_(reply);
  }

 private:
  friend CloudClient newDB(const std::string&, const std::string&, CloudCallback);
  std::string accessKeyId_;
  std::string secretKey_;  // never logged
  CloudCallback callback_;
  std::vector<PutAttributesRequest> sent_;
};

// Creates the record store client.
CloudClient newDB(const std::string& accessKeyId, const std::string& secretAccessKey, CloudCallback callback);

inline CloudClient cloudDB;

// Dispatches a reply on the pending action and sets the next one.
bool handleCloudAction(int pendingAction, const CloudReply& reply);
// Sends the player's cloud record (pending action cloudActionInsertPlayer).
bool reportPlayerToCloud();
// The player's cloud record as reportPlayerToCloud hands it to the client.
PutAttributesRequest playerCloudRecord();
// A number's decimal text with "0"s in front up to the width (never cut): the
// store compares values as text.
std::string fontLoadZeros(long long number, int width);
// The three-letter code of a driver's name ("Ostrevan Player" -> "PLA").
std::string getNameCode(const std::string& name);

}  // namespace kv
