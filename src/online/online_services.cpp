/*
 * Installs the HTTP file store when the settings give an address, and logs the state of both
 * services. The record store is not switched here: its two keys are looked at only to word the log
 * line.
 */
#include "online/online_services.h"

#include <memory>

#include "online/file_store_client.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace kv {

void useConfiguredOnlineServices() {
  static bool told = false;
  const std::string fileStore = pf::setting("file_store.endpoint");
  const bool recordStore = !pf::setting("record_store.access_key").empty() &&
                           !pf::setting("record_store.secret_key").empty();
  if (!fileStore.empty()) pf::setCloudFileStore(std::make_shared<HttpFileStore>(fileStore));
  // Limits the log line, not the installing: a later call reads the settings again and puts in a
  // new HttpFileStore, which starts without credentials or bucket.
  if (told) return;
  told = true;
  if (!recordStore && fileStore.empty())
    pf::log("Online services: offline (no record store keys, no file store address); using the stand-ins");
  else if (!recordStore)
    pf::log("Online services: the record store is offline (no keys); the file store is " + fileStore);
  else if (fileStore.empty())
    pf::log("Online services: record store at " + pf::setting("record_store.endpoint") +
            "; the file store is the folder stand-in");
  else
    pf::log("Online services: record store at " + pf::setting("record_store.endpoint") + ", file store at " +
            fileStore);
}

}  // namespace kv
