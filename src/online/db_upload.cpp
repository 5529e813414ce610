#include "online/db_upload.h"

#include "platform/device.h"
#include "platform/log.h"

namespace kv {

// The cloud file store is not wired up in this build yet: say so, keep the file.
bool uploadDBFile(const std::string& prefix) {
  std::string key = (prefix.empty() ? "" : prefix + "/") + pf::deviceId() + "/OV.db";
  pf::log("Upload failed: the cloud file store is not configured (object " + key + ")");
  return false;
}

}  // namespace kv
