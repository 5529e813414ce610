#include "online/system_events.h"

#include "database/db_access.h"
#include "online/game_network.h"
#include "online/marketing.h"
#include "online/notifications.h"
#include "platform/log.h"
#include "race/qual_record.h"

namespace kv {

bool onSystemEvent(const std::string& eventType) {
  // Nothing is saved here: the game saves at its own fixed points.
  if (eventType == "applicationStart") {
    shForeground();
    gravStartSession();
    startGameNetwork();
  } else if (eventType == "applicationSuspend") {
    pf::log("Application suspended");
    createNotification();
    shBackground("Suspend");
    gravStopSession();
  } else if (eventType == "applicationResume") {
    // The reminders set on suspend stay.
    shForeground();
    gravStartSession();
  } else if (eventType == "applicationExit") {
    pf::log("Application exit");
    createNotification();
    // The qualifying maps' car movers run on the engine's timers: they stop while the
    // engine is still there.
    resetQualRecord();
    closeDB();
    shBackground("Exit");
    gravStopSession();
  }
  return true;
}

}  // namespace kv
