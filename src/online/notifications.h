// Reminder notifications and push tags, both only once the player has accepted
// notifications: three reminders 1, 3 and 6 days after leaving the game, and the
// player's tags for the push service.
#pragma once
#include <string>
#include <vector>

namespace kv {

// Sends Build, DBVersion, Language, UniqueID and SeasonCount when the player has
// accepted notifications; otherwise does nothing. Returns true.
bool tagPlayerForNotifications();
// Replaces the pending reminders (cancel, then three drawn from reminderTexts()).
// Returns true.
bool createNotification();
// The texts a reminder is drawn from, for the player and season as they stand.
std::vector<std::string> reminderTexts();

}  // namespace kv
