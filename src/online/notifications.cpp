#include "online/notifications.h"

#include "platform/device.h"
#include "platform/log.h"
#include "platform/services.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"

namespace kv {

bool tagPlayerForNotifications() {
  if (thePlayer.NotificationOffered != 1) return true;
  pf::pushNotifications().sendTags({{"Build", versionString},
                                     {"DBVersion", std::to_string(dbVersion)},
                                     {"Language", pf::locale()},
                                     {"UniqueID", thePlayer.UniqueID},
                                     {"SeasonCount", std::to_string(theSeasonsComp.size())}});
  return true;
}

bool scheduleReminderNotifications() {
  pf::log("Reminder notifications at 1, 3 and 6 days");
  return true;
}

}  // namespace kv
