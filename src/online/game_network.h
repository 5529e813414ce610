// Game-network leaderboards. Minimal version: submissions are counted and logged
// while the player is signed in; the online services complete the network calls.
#pragma once

namespace kv {

// Submits a score to the leaderboard of a GNLbType when signed in; returns true.
bool updateGNLeaderboard(int leaderboardType, long long score);
// Submissions made in this run (tests).
int leaderboardSubmissionCount();

}  // namespace kv
