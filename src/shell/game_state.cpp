/*
 * Puts the shared globals back to their start values by assigning fresh or empty ones in place.
 * resetGameState runs the whole reset and calls the two narrower ones for the career tables and
 * the season. LoadData also calls setSeasonDefaults by itself, once the career has been read.
 */
#include "shell/game_state.h"

#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/season_record.h"
#include "online/cloud_client.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/sounds_fonts.h"

namespace kv {

void resetCareerRecords() {
  thePlayer = PlayerRecord{};
  theYears.clear();
  theTeams.clear();
  theTeamsByNum.clear();
  theRaces.clear();
  theTyreTypes.clear();
  theRoads.clear();
  theLanguages.clear();
  theSeasonsComp.clear();
  theNews = NewsTable{};
}

void setSeasonDefaults() { theSeason = SeasonRecord{}; }

void resetGameState() {
  myGameStatus = 0;
  eventHold = false;
  currEventType = 0;
  levelLoaderDest = 0;
  myTimer = 0;
  loaderGroup.reset();
  loadingText.reset();
  // checkYearCounts works this out again from the loaded years.
  maxDrivers = 0;
  versionPart1 = versionPart2 = versionPart3 = versionPart4 = "";
  versionString = versionWhatsNew = "";
  virtualZeroX = virtualZeroY = 0;
  virtualWidth = 320;
  virtualHeight = 480;
  virtualTopInset = virtualLeftInset = virtualBottomInset = virtualRightInset = 0;
  // Forgets the laid-out box as well, which applyScreenMetrics sets together with the metrics
  // above.
  pf::contentArea().laidOut.reset();
  loggedIntoGN = false;
  gameNetwork.clear();
  RevStartGlobal = false;
  sndChannelCar = 0;
  globalGravitum = GravitumState{};
  for (auto* r : {&editTxtObject, &editTxtBlocker, &editTxtButton, &editTxtButtonLabel, &editTxtCancelButton,
                  &editTxtCancelButtonLabel, &swapDriverPicker})
    r->reset();
  for (auto* g : {&groupMainMenu, &groupRace, &groupQual, &groupQualSetup, &groupQualRun}) g->reset();
  // Starts true because checkVersion only ever lowers it, when the version's row is new or not yet
  // acknowledged.
  userAckVersion = true;
  QualAvailable = false;
  eventPitLimiterChance = 3;
  resetCareerRecords();
  setSeasonDefaults();
  device = DeviceFlags{};
  ovDictionary.clear();
  cloudDB = CloudClient{};
  sfxHolder = SfxHolder{};
  BackgroundMusic.reset();
  font = FontTable{};
}

}  // namespace kv
