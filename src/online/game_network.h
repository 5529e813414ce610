// The game network: choosing and signing in to Game Center or Google Play Games at
// application start (and from the top menu), and submitting leaderboard scores
// while signed in. Achievements go through updateGNAchievement (shell utilities).
#pragma once
#include <string>

#include "platform/services.h"

namespace kv {

// Application start: Game Center on Apple devices; on Google devices the Google
// network, signed in when the player wants it and the store is not Samsung's.
void startGameNetwork();
// Makes the Google network the game network and initialises it; its callback then
// signs in. Returns true. Also the top menu's sign-in.
bool setupGPGS();
// The Google initialisation's listener: logs the outcome and asks for a sign-in.
void gpgsInitCallback(const pf::GameNetworkEvent& event);
// The one sign-in listener (Game Center start, Google sign-in): signed in, or the
// "Error" alert and signed out.
void initGCCallback(const pf::GameNetworkEvent& event);
// Submits a score to the leaderboard of a GNLbType when signed in; returns true.
// A leaderboard without an id (an unset Google id) is logged, not sent.
bool updateGNLeaderboard(int leaderboardType, long long score);
// The leaderboard id of a type on the device's network ("" when it has none).
std::string leaderboardId(int leaderboardType);
// Submissions asked for in this run, signed in or not (tests).
int leaderboardSubmissionCount();

}  // namespace kv
