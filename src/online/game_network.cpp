// Minimal version of the game-network leaderboards; see game_network.h.
#include "online/game_network.h"

#include <string>

#include "platform/log.h"
#include "shell/game_state.h"

namespace kv {

namespace {
int submissions = 0;
}

bool updateGNLeaderboard(int leaderboardType, long long score) {
  ++submissions;
  if (!loggedIntoGN) return true;
  pf::log("Leaderboard " + std::to_string(leaderboardType) + " score " + std::to_string(score));
  return true;
}

int leaderboardSubmissionCount() { return submissions; }

}  // namespace kv
