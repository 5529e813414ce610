#include "online/cloud_client.h"

#include <algorithm>
#include <cctype>

#include "platform/log.h"
#include "shell/career_records.h"
#include "shell/constants.h"

namespace kv {

CloudClient newDB(const std::string& accessKeyId, const std::string& secretAccessKey, CloudCallback callback) {
  CloudClient client;
  client.accessKeyId_ = accessKeyId;
  client.secretKey_ = secretAccessKey;
  client.callback_ = std::move(callback);
  return client;
}

bool CloudClient::putAttributes(const PutAttributesRequest& request) {
  if (!configured()) {
    pf::log("Cloud record store not configured; " + request.DomainName + " record not sent");
    return false;
  }
  // Signing and sending come with the online services; the request is kept so
  // the exchange can be followed.
  sent_.push_back(request);
  return true;
}

bool handleCloudAction(int pendingAction, const CloudReply& reply) {
  if (pendingAction == cloudActionNil) return true;  // nothing was asked for
  pf::log("Cloud reply " + reply.action + " for action " + std::to_string(pendingAction));
  return true;
}

bool reportPlayerToCloud() {
  PutAttributesRequest request{"ovPlayer", thePlayer.UniqueID, {}};
  auto add = [&](const char* name, const std::string& value) { request.Attribute.push_back({name, value, true}); };
  add("Name", thePlayer.Name);
  add("Language", thePlayer.Language);
  add("AppVersion", "");
  add("Timestamp", "");
  if (cloudDB.putAttributes(request)) cloudDB.ActionType = cloudActionInsertPlayer;
  return true;
}

std::string getNameCode(const std::string& name) {
  const auto first = name.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = name.find_last_not_of(" \t\r\n");
  const std::string trimmed = name.substr(first, last - first + 1);
  const auto blank = trimmed.find_last_of(" \t");
  const std::string surname = blank == std::string::npos ? trimmed : trimmed.substr(blank + 1);
  // Three characters, a multi-byte UTF-8 character counting as one.
  std::string code;
  int chars = 0;
  for (size_t i = 0; i < surname.size() && chars < 3;) {
    const unsigned char c = static_cast<unsigned char>(surname[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    len = std::min(len, surname.size() - i);
    if (len == 1) code += static_cast<char>(std::toupper(c));
    else code += surname.substr(i, len);
    i += len;
    ++chars;
  }
  return code;
}

}  // namespace kv
