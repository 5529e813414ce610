// Reminder notifications and push tags. A small first version: the player's push
// tags go to the push service stand-in; the reminders are only logged until the
// online services schedule them.
#pragma once

namespace kv {

// Sends Build, DBVersion, Language, UniqueID and SeasonCount when the player has
// accepted notifications; otherwise does nothing.
bool tagPlayerForNotifications();
// The reminders at 1, 3 and 6 days, set when the game is suspended or closed.
bool scheduleReminderNotifications();

}  // namespace kv
