// The cloud record store client, cloudDB: signed requests of the store's query
// interface sent over HTTPS, replies parsed by the XML reader into reply events for
// the game's callback. The game's chains of requests are in cloud_protocol.h.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/record_store_request.h"

namespace kv {

// One reply of the record store, as the callback receives it.
struct CloudReply {
  std::string name;                           // "GET_ATTRIBUTES", ...; "" for an error document
  std::map<std::string, std::string> result;  // get attributes, domain metadata
  std::vector<std::string> domainNames;       // list domains
  std::vector<std::map<std::string, std::string>> items;  // select: "ItemName" and the attributes
  bool anyResults = false;
  long status = 0;        // the reply's HTTP status
  uint64_t sequence = 0;  // the number the operation returned when it sent the request
};

using CloudCallback = std::function<void(const CloudReply&)>;
// A request that got no reply (no connection, time-out, refused before sending).
using CloudFailureCallback = std::function<void(uint64_t sequence)>;

// Legacy name of the request record, kept for the player's cloud record.
using PutAttributesRequest = CloudParams;

// Replies larger than this are not read.
inline constexpr size_t kMaxStoreReplyBytes = 1024 * 1024;

struct CloudClient {
  int ActionType = 0;                                  // the pending cloudAction value
  nlohmann::json Payload = nlohmann::json::object();   // data a chain of requests carries
  // The protocol's bookkeeping: the request whose reply the pending action awaits,
  // and chains asked for while another ran (a race report, or null for the player's).
  uint64_t PendingSequence = 0;
  std::deque<nlohmann::json> HeldChains;

  // True when both keys are set; an unconfigured client sends nothing.
  bool configured() const { return !accessKeyId_.empty() && !secretKey_.empty(); }

  // Each sends one request and returns its sequence number, which the reply event
  // carries; 0 when nothing was sent (not configured, bad address, refused values).
  uint64_t createDomain(const CloudParams& params = {});
  uint64_t listDomains(const CloudParams& params = {});
  uint64_t deleteDomain(const CloudParams& params = {});
  uint64_t domainMetaData(const CloudParams& params = {});
  uint64_t getAttributes(const CloudParams& params = {});
  uint64_t putAttributes(const CloudParams& params = {});
  uint64_t deleteAttributes(const CloudParams& params = {});
  uint64_t select(const CloudParams& params = {});

  void setFailureListener(CloudFailureCallback listener) { failure_ = std::move(listener); }
  // The last requests handed to the network (at most 32; tests and diagnosis).
  const std::vector<CloudParams>& sentRequests() const { return sent_; }

  // The reply event for a body the store answered with.
  static CloudReply parseReply(const std::string& body, long status);

 private:
  friend CloudClient newDB(const std::string&, const std::string&, CloudCallback);
  uint64_t send(const std::string& action, const CloudParams& params);
  std::string accessKeyId_;
  std::string secretKey_;  // used only to sign; never sent or logged
  CloudCallback callback_;
  CloudFailureCallback failure_;
  std::vector<CloudParams> sent_;
};

// Creates the record store client. The store's address is the setting
// "record_store.endpoint", read at every request.
CloudClient newDB(const std::string& accessKeyId, const std::string& secretAccessKey, CloudCallback callback);

inline CloudClient cloudDB;

// A number's decimal text with "0"s in front up to the width (never cut): the
// store compares values as text.
std::string fontLoadZeros(long long number, int width);
// The three-letter code of a driver's name ("Ostrevan Player" -> "PLA").
std::string getNameCode(const std::string& name);

}  // namespace kv
