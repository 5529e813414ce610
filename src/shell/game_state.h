// Global variables the modules share: game status, the event hold, the loader's
// target and overlay, version texts, screen metrics, game-network state and the
// display groups of the screens. resetGameState() puts all of the shell's
// globals (these, the career tables, the season, the dictionary, sounds, fonts,
// device flags) back to their start values; tests call it between cases.
#pragma once
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/timers.h"

namespace kv {

inline int myGameStatus = 0;     // 0 = none yet; else a gameStatus value
inline bool eventHold = false;   // holds race clock, lap processing and qualifying clock
inline int currEventType = 0;    // the event on screen; 0 = none
inline int levelLoaderDest = 0;  // levelLoaderType of the next level load; 0 = none

inline pf::TimerId myTimer = 0;  // the frame timer, never stopped
inline pf::Ref<pf::Group> loaderGroup;
inline pf::Ref<pf::TextObject> loadingText;

inline int maxDrivers = 0;  // largest field of any season year

inline std::string versionPart1;
inline std::string versionPart2;
inline std::string versionPart3;
inline std::string versionPart4;
inline std::string versionString;
inline std::string versionWhatsNew;

// Screen metrics in content units around the 320 x 480 content area.
inline float virtualZeroX = 0;
inline float virtualZeroY = 0;
inline float virtualWidth = 320;
inline float virtualHeight = 480;
inline float virtualTopInset = 0;
inline float virtualLeftInset = 0;
inline float virtualBottomInset = 0;
inline float virtualRightInset = 0;

inline bool loggedIntoGN = false;
inline std::string gameNetwork;  // "" none, "gamecenter" or "google": the active game network
inline bool RevStartGlobal = false;
inline int sndChannelCar = 0;  // channel of the last car sound started; 0 = none

// State kept for the marketing service; nothing reads it.
struct GravitumState {
  std::vector<std::string> AddEventQueue;
  bool StartSessionRequest = false;
};
inline GravitumState globalGravitum;

// The name editor's text-entry overlay while it is open.
inline pf::Ref<pf::DisplayObject> editTxtObject;
inline pf::Ref<pf::DisplayObject> editTxtBlocker;
inline pf::Ref<pf::DisplayObject> editTxtButton;
inline pf::Ref<pf::DisplayObject> editTxtButtonLabel;
inline pf::Ref<pf::DisplayObject> editTxtCancelButton;
inline pf::Ref<pf::DisplayObject> editTxtCancelButtonLabel;
inline pf::Ref<pf::DisplayObject> swapDriverPicker;

// Display groups of the screens; empty while the screen is not built.
inline pf::Ref<pf::Group> groupMainMenu;
inline pf::Ref<pf::Group> groupRace;
inline pf::Ref<pf::Group> groupQual;
inline pf::Ref<pf::Group> groupQualSetup;
inline pf::Ref<pf::Group> groupQualRun;

// Every shell global back to its start value (tests call it between cases).
void resetGameState();

}  // namespace kv
