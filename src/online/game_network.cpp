/*
 * Picks the game network for the device, signs in to it and passes scores on. On Google devices
 * the calls are chained through listeners: setupGPGS, then gpgsInitCallback, then initGCCallback;
 * on Apple devices initialisation reports straight to initGCCallback. That last listener sets
 * loggedIntoGN, which updateGNLeaderboard reads before it sends anything.
 */
#include "online/game_network.h"

#include "menu/main_menu.h"
#include "platform/alert.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/game_state.h"
#include "shell/utilities.h"

namespace kv {

namespace {

int submissions = 0;

constexpr const char* kGameCenterLeaderboards[] = {"seasons_complete", "races_complete", "season_points",
                                                   "pitstop_time"};

}  // namespace

std::string leaderboardId(int type) {
  if (type < GNLbTypeSeasonsComplete || type > GNLbTypePitTime) return "";
  // The table counts from 0 and the types from 1: type 1 gives "seasons_complete", type 4
  // "pitstop_time". The range check above keeps the index inside it.
  if (device.isApple) return kGameCenterLeaderboards[type - 1];
  if (device.isGoogle) return pf::setting("game_network.leaderboard." + std::to_string(type));
  return "";
}

void initGCCallback(const pf::GameNetworkEvent& e) {
  loggedIntoGN = !e.isError;
  if (e.isError)
    pf::showAlert("Error",
                  "Unable to log into Google Play Game Services Error: " + e.errorMessage + " (" +
                      std::to_string(e.errorCode) + ")",
                  {"OK"});
  showGameNetworkSignIn(loggedIntoGN);
}

void gpgsInitCallback(const pf::GameNetworkEvent& e) {
  pf::log(e.isError ? "Google Play Games init failed: " + e.errorMessage : "Google Play Games initialised");
  // Asked for after a failed initialisation too: that error is only logged, and the sign-in's own
  // outcome decides loggedIntoGN and what the player is shown.
  pf::gameNetwork().signIn(initGCCallback);
}

bool setupGPGS() {
  gameNetwork = "google";
  pf::gameNetwork().initialize(gameNetwork, gpgsInitCallback);
  return true;
}

void startGameNetwork() {
  if (device.isApple) {
    gameNetwork = "gamecenter";
    pf::gameNetwork().initialize(gameNetwork, initGCCallback);
  } else if (device.isGoogle) {
    // Set even when no sign-in follows, as with the Samsung store or a GameNetworkPreference other
    // than 1.
    gameNetwork = "google";
    if (droidStoreType != droidStoreTypeSamsung && thePlayer.GameNetworkPreference == 1) setupGPGS();
  }
}

bool updateGNLeaderboard(int leaderboardType, long long score) {
  ++submissions;
  // Scores reached while signed out are dropped, not kept for later.
  if (!loggedIntoGN) return true;
  if (!device.isApple && !device.isGoogle) return true;
  const std::string id = leaderboardId(leaderboardType);
  if (id.empty()) {
    pf::log("Leaderboard " + std::to_string(leaderboardType) + " has no id on this network; score not sent");
    return true;
  }
  // The score travels as a double, exact for whole numbers up to 2^53. Only the Apple call has a
  // listener; on Google the outcome is not followed up.
  if (device.isApple) {
    pf::gameNetwork().submitScore(id, static_cast<double>(score),
                                  [](const pf::GameNetworkEvent&) { onGameNetworkRequestResult("setHighScore"); });
  } else {
    pf::gameNetwork().submitScore(id, static_cast<double>(score), nullptr);
  }
  return true;
}

int leaderboardSubmissionCount() { return submissions; }

}  // namespace kv
