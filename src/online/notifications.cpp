#include "online/notifications.h"

#include "platform/device.h"
#include "platform/log.h"
#if __has_include("platform/services.h")
#include "platform/services.h"
#define KV_HAVE_SERVICES 1
#endif
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"

namespace kv {

bool tagPlayerForNotifications() {
  if (thePlayer.NotificationOffered != 1) return true;
#ifdef KV_HAVE_SERVICES
  auto& push = pf::push();
  push.sendTag("Build", versionString);
  push.sendTag("DBVersion", std::to_string(dbVersion));
  push.sendTag("Language", pf::locale());
  push.sendTag("UniqueID", thePlayer.UniqueID);
  push.sendTag("SeasonCount", std::to_string(theSeasonsComp.size()));
#endif
  return true;
}

bool scheduleReminderNotifications() {
  pf::log("Reminder notifications at 1, 3 and 6 days");
  return true;
}

}  // namespace kv
