// Every enumeration, named constant and feature switch the game shares. The
// numbers are stored in the database, in records and in cloud attributes, so
// none of them may ever change.
#pragma once

#include "database/db_schema.h"  // dbVersion lives beside the schema it describes

namespace kv {

// Game status: what the frame tick, the back key and the standings serve.
inline constexpr int gameStatusMainMenu = 1;
inline constexpr int gameStatusRace = 2;
inline constexpr int gameStatusRaceFinished = 3;
inline constexpr int gameStatusMainMenuTop = 4;
inline constexpr int gameStatusMainMenuOffer = 5;
inline constexpr int gameStatusDriverTest = 6;
inline constexpr int gameStatusQual = 7;

// Event types; slot 1 of every Event table is the shared event frame.
inline constexpr int eventTypeTyre = 2;
inline constexpr int eventTypeStart = 3;
inline constexpr int eventTypeAvoid = 4;
inline constexpr int eventTypeChicane = 5;
inline constexpr int eventTypePitStop = 6;
inline constexpr int eventTypeOrders = 7;
inline constexpr int eventTypeHairpin = 8;
inline constexpr int eventTypeDriverTest = 9;
inline constexpr int eventTypeWeatherForecast = 10;
inline constexpr int eventTypeStartRun = 11;
inline constexpr int eventTypePitLimiter = 12;

// Race and standings.
inline constexpr int flagStatusGreen = 1;
inline constexpr int flagStatusYellow = 2;
inline constexpr int flagStatusChequered = 3;
inline constexpr int flagStatusStart = 4;
inline constexpr int flagStatusWhite = 5;

inline constexpr int standingTypeRace = 1;
inline constexpr int standingTypeDriver = 2;
inline constexpr int standingTypeQual = 3;

inline constexpr bool CompareAndUpdate = true;
inline constexpr bool CompareDontUpdate = false;

inline constexpr int driverAgroLow = 1;
inline constexpr int driverAgroMedium = 2;
inline constexpr int driverAgroHigh = 3;

inline constexpr int tyreTypeInter = 5;
inline constexpr int tyreTypeWet = 6;

inline constexpr int tickerModeTime = 1;
inline constexpr int tickerModeStops = 2;
inline constexpr int tickerModeTyres = 3;

inline constexpr int fuelUsageTypeLitres = 1;
inline constexpr int fuelUsageTypeLaps = 2;

inline constexpr int timeTypeSeconds = 1;
inline constexpr int timeTypeTenths = 2;

inline constexpr int sectorTimeTypeQual = 1;
inline constexpr int sectorTimeTypeRace = 2;

inline constexpr int simTurnTypeRace = 1;
inline constexpr int simTurnTypeQual = 2;

inline constexpr int fuelBoxTypeRace = 1;
inline constexpr int fuelBoxTypeQual = 2;

inline constexpr int carSizeReg = 1;
inline constexpr int carSizeXL = 2;

inline constexpr int trackSizeSml = 1;
inline constexpr int trackSizeReg = 2;
inline constexpr int trackSizeLge = 3;

inline constexpr int carAnimationSmall = 1;
inline constexpr int carAnimationLarge = 2;

inline constexpr int roadTypeWideStraight = 1;
inline constexpr int roadTypeThinStraight = 2;
inline constexpr int roadTypeThinRight = 3;
inline constexpr int roadTypeThinLeft = 4;

inline constexpr int driveModeTilt = 1;
inline constexpr int driveModeSteer = 2;

inline constexpr int buttonTypeSelectRace = 1;
inline constexpr int buttonTypeStartRace = 2;

// Qualifying (behind the run-time switch QualAvailable).
inline constexpr int qualStatusSetup = 1;
inline constexpr int qualStatusRun = 2;
inline constexpr int qualStatusComplete = 3;

inline constexpr int sectorStatusOK = 1;
inline constexpr int sectorStatusFuelEmpty = 2;
inline constexpr int sectorStatusFuelLow = 3;

inline constexpr int LapTypeQualOut = 1;
inline constexpr int LapTypeQualFlying = 2;
inline constexpr int LapTypeQualIn = 3;
inline constexpr int LapTypeQualFuelEmpty = 4;

inline constexpr int sliderTypeAdjustment = 1;
inline constexpr int sliderTypeLowHigh = 2;

inline constexpr int extraPaneStatusRetract = 0;
inline constexpr int extraPaneStatusPeek = 1;
inline constexpr int extraPaneStatusExtend = 2;

// Screens, menus and the loader.
inline constexpr int raceDialogTypeInfo = 1;
inline constexpr int raceDialogTypeQuit = 2;
inline constexpr int raceDialogTypePause = 3;
inline constexpr int raceDialogTypeInfo2 = 4;
inline constexpr int raceDialogTypeQualQuit = 5;

inline constexpr int menuDialogTypeInfo = 1;
inline constexpr int menuDialogTypeUpgrades = 2;
inline constexpr int menuDialogTypeEngineer = 3;
inline constexpr int menuDialogTypeFuel = 4;
inline constexpr int menuDialogTypeSettings = 5;
inline constexpr int menuDialogTypeBuxTrade = 7;
inline constexpr int menuDialogTypeOffer = 8;
inline constexpr int menuDialogTypeNewSeason = 9;
inline constexpr int menuDialogTypeUpgrade = 10;  // the what's-new dialog
inline constexpr int menuDialogTypeEditor = 11;
inline constexpr int menuDialogTypeCashTrade = 12;
inline constexpr int menuDialogTypeLanguage = 13;
inline constexpr int menuDialogTypeNewsSettings = 14;
inline constexpr int menuDialogTypeQual = 15;
inline constexpr int menuDialogTypeBackup = 17;

inline constexpr int mainMenuModeTop = 1;
inline constexpr int mainMenuModeFull = 2;

inline constexpr int controlTypeRace = 1;

inline constexpr int customSwitchTypeDrive = 1;
inline constexpr int customSwitchTypeSpeed = 2;
inline constexpr int customSwitchTypeNewsSource = 3;

inline constexpr int WorldChampsScrollTypeDriver = 1;
inline constexpr int WorldChampsScrollTypeManu = 2;

// Pending news for the menu ticker (0 = free slot) ...
inline constexpr int newsTypeAdd = 1;
inline constexpr int newsTypeNew = 2;
// ... and, a different family, the kind of a real-world feed item.
inline constexpr int newsTypeNews = 0;
inline constexpr int newsTypeAd = 1;

inline constexpr int levelLoaderTypeRace = 1;
inline constexpr int levelLoaderTypeQual = 2;

// Online and platform.
inline constexpr int cloudActionNil = 0;
inline constexpr int cloudActionCheckPlayer = 1;
inline constexpr int cloudActionInsertPlayer = 2;
inline constexpr int cloudActionGetNextRaceID = 3;
inline constexpr int cloudActionInsertRaceID = 4;
inline constexpr int cloudActionPutRace = 5;
inline constexpr int cloudActionGetRace = 6;
inline constexpr int cloudActionGetBackupStatus = 7;

inline constexpr int GNLbTypeSeasonsComplete = 1;
inline constexpr int GNLbTypeRacesComplete = 2;
inline constexpr int GNLbTypeSeasonPoints = 3;
inline constexpr int GNLbTypePitTime = 4;

inline constexpr int GNAchTypeWinner = 1;
inline constexpr int GNAchTypePodium = 2;
inline constexpr int GNAchTypeTop10 = 3;
inline constexpr int GNAchTypeTop20 = 4;
inline constexpr int GNAchTypeSeason = 5;

inline constexpr int releaseTypeDev = 1;
inline constexpr int releaseTypeProd = 2;

inline constexpr int droidStoreTypeGoogle = 1;
inline constexpr int droidStoreTypeSamsung = 2;

// The build's flavour.
inline constexpr int releaseType = releaseTypeProd;
inline constexpr int droidStoreType = droidStoreTypeGoogle;

// Audio channels the game reserves.
inline constexpr int sndChannelUI = 2;
inline constexpr int sndChannelSfx = 5;
inline constexpr int sndChannelBgMusic = 6;
inline constexpr int sndChannelSfx2 = 7;
inline constexpr int sndChannelSfxBg = 8;
// sndChannelCar is not a channel but the last car sound started: see game_state.h.

// Named constants.
inline constexpr int yearIDDefault = 7;
inline constexpr int newsNumber = 100;
inline constexpr int timeToPit = 250;  // 25 s in race score units
inline constexpr int numRaceTyreSprites = 5;
inline constexpr int numSkidMarks = 40;
inline constexpr int eventPitLimiterSpeed = 80;
// The event scheduler draws 1..this, then raises it to 5 (resetGameState puts 3 back).
inline int eventPitLimiterChance = 3;

// Feature switches.
// Qualifying is offered before a race: the build setting "qualifying.available",
// read at start-up (off unless the setting says "true").
inline bool QualAvailable = false;
inline constexpr bool isXmas = false;
// False while the running version text is unacknowledged (the what's-new dialog).
inline bool userAckVersion = true;

}  // namespace kv
