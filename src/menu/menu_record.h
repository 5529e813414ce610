// The main menu's record, objMainMenu: every widget and value of the top menu, the
// offer list, the season menu and the one menu dialog, kept under named fields so
// the builders keep no state of their own. It exists while the menu is built.
#pragma once
#include <string>

#include "platform/display.h"
#include "platform/widgets.h"
#include "shell/list1.h"

namespace kv {

// The season menu's car (Sprite, slid up to yHome by the frame tick) and the
// continue screen's car of the top menu.
struct MenuCarRecord {
  pf::Ref<pf::DisplayObject> Sprite;  // may be absent
  float xHome = 0;
  float yHome = 0;
  pf::Ref<pf::DisplayObject> ContinueSprite;
  float xContinueHome = 0;
  float yContinueHome = 0;
};

// The player-name control of the top menu.
struct TextEntryControlRecord {
  pf::Ref<pf::Group> DisplayGroup;
  float xHome = 0, yHome = 0;
  pf::Ref<pf::RectObject> TxtControlBg;  // the tap area
  float xSmlHome = 0, ySmlHome = 0;
  pf::Ref<pf::DisplayObject> TxtControlBgImage;  // the field look (drawn, no picture ships)
  pf::Ref<pf::TextObject> PlayerNameDisplayTxt;
  pf::Ref<pf::TextObject> PlayerNameDisplaySmlTxt;
};

// The next-race display: a label between two arrows that step Index.
struct ArrowControlRecord {
  int Index = 1;
  pf::Ref<pf::ImageObject> PrevArrow, NextArrow;
  pf::Ref<pf::TextObject> ArrowControlDisplayTxt;
  pf::Ref<pf::RectObject> TextPlate;  // a light band under the text, which crosses the picture's stripes
};

// One row of a championship table (drivers' or constructors').
struct ChampsRow {
  pf::Ref<pf::RectObject> BgRect;
  pf::Ref<pf::TextObject> PositionTxt, NameTxt, PointsTxt;
  float xValueName = 0;
  // Constructors' rows only.
  pf::Ref<pf::CircleObject> UpgradeIndicator;
  pf::Ref<pf::TextObject> UpgradeCount;
  int TeamID = 0;
  std::string teamInfoTitle, teamInfoString;
};

struct UpgradeBarRecord {
  pf::Ref<pf::RectObject> BgRect;
  int ID = 0;
  std::string TypeString;
  int InnovationLevelReq = 1;
  pf::Ref<pf::RectObject> ScaleRect;
  pf::Ref<pf::ImageObject> ButtonImg, ButtonImgGrey;
  pf::Ref<pf::TextObject> LabelTxt, LabelByline;
  long long BasePrice = 0;
  long long Price = 0;
};

struct EngineerRecord {
  pf::Ref<pf::RectObject> Button;
  pf::Ref<pf::ImageObject> Image;
  pf::Ref<pf::TextObject> LabelTxt;
  pf::Ref<pf::TextObject> TimeTxt;  // the time left of a timed upgrade
  List1<pf::Ref<pf::CircleObject>> Markers = List1<pf::Ref<pf::CircleObject>>(5);
  int Price = 0;
};

struct FuelBoostIcon {
  pf::Ref<pf::ImageObject> Image;
};

struct OfferRowRecord {
  pf::Ref<pf::RectObject> BgRect;
  List1<pf::Ref<pf::SpriteObject>> CarSprite = List1<pf::Ref<pf::SpriteObject>>(7);  // one per season year
  pf::Ref<pf::TextObject> NameTxt, DescriptionTxt;
  pf::Ref<pf::Button> AcceptButton, UnlockButton;
  bool AcceptActive = false;
  int AcceptTeamID = 0;
  int UnlockTeamID = 0;
  int ID = 0;
};

// One card of the real-world news viewer: the body a tap opens the story from, the
// header strip with the source line and the cog, and the texts the display slot of
// the same number fills. The title stands at yHome over a description line, or at
// yHomeNoDesc without one.
struct NewsCardRecord {
  pf::Ref<pf::RectObject> BgRect, Header;
  pf::Ref<pf::ImageObject> Cog;
  pf::Ref<pf::TextObject> NewsSourceTxt, NewsTitleTxt, NewsDescriptionTxt, MoreTxt;
  float yHome = 0, yHomeNoDesc = 0;
  std::string Link;  // what a tap on the body opens
  int SourceID = 0;  // the story's source position; 0 while the card waits for one
};

// One team of the name editor: its editable texts and the seats as the panel holds
// them now (unsaved edits and swaps included). The editor panel fills them.
struct EditorItemRecord {
  pf::Ref<pf::Group> Block;  // the item's part of the panel
  pf::Ref<pf::TextObject> TeamName, TeamPrincipal, Driver1Name, Driver2Name;
  int TeamID = 0;
  int Driver1ID = 0, Driver2ID = 0;
  int Driver1Score = 0, Driver2Score = 0;
  pf::Ref<pf::DisplayObject> Driver1SwapButton, Driver2SwapButton;
  bool Driver1SwapActive = false, Driver2SwapActive = false;  // false for the player's own seat
};

// The on/off switch of the settings and news-source panels: a 50 x 30 rectangle
// with "ON" or "OFF" on it, in a group of its own.
struct CustomSwitch {
  pf::Ref<pf::Group> Group;
  pf::Ref<pf::RectObject> Rect;
  pf::Ref<pf::TextObject> Label;
  int State = 0;  // 0 off, 1 on
  int Type = 0;   // customSwitchTypeDrive, customSwitchTypeSpeed or customSwitchTypeNewsSource
  int ID = 0;     // a news source's list position; 0 for the other kinds
};

// The one modal dialog of the menu and the state its buttons carry per opening.
struct MenuDialogRecord {
  pf::Ref<pf::Group> Group;
  pf::Ref<pf::RectObject> Blocker;
  pf::Ref<pf::RectObject> DialogPane;
  float SmlHeight = 250;
  float Offset = 0;
  pf::Ref<pf::TextObject> HeadingTxt, MessageTxt;
  List1<pf::Ref<pf::SpriteObject>> CarSprite = List1<pf::Ref<pf::SpriteObject>>(7);
  pf::Ref<pf::RectObject> ButtonLineHoriz, ButtonLineVert, HilightSquare, HilightSquare2;
  pf::Ref<pf::RectObject> ButtonOK, ButtonCancel, ButtonBuy;
  pf::Ref<pf::TextObject> ButtonOKTxt, ButtonCancelTxt, ButtonBuyTxt;
  float xCenter = 0, xRight = 0, xWidth = 0, yCenter = 0;
  bool oneButtonRow = true;
  // State of the open kind.
  int OKType = 0;             // Type of ButtonOK: the kind that is open
  int myID = 0;               // the car index an Info dialog was opened with (-1: notification offer)
  int LanguageSelection = 0;  // 0: none yet in this menu
  int BuyType = 0;
  int BuyID = 0;
  bool BuyValid = false;
  long long BuyAmount = 0;
  // Panels.
  pf::Ref<pf::ScrollView> LanguageGroup;
  pf::Ref<pf::ScrollView> NewsSettingsGroup;
  List1<pf::Ref<pf::RectObject>> LanguageButtons;
  List1<CustomSwitch> NewsSourceSwitches;
  pf::Ref<pf::ScrollView> EditorGroup;
  List1<EditorItemRecord> EditorItem;  // the name editor's teams (filled at each opening)
  pf::Ref<pf::TextObject> EditorExplanation;
  pf::Ref<pf::Button> ResetButton;
  bool EditorStorePending = false;  // OK pressed; the store runs on the next frame
  pf::Ref<pf::Group> SettingsGroup;
  CustomSwitch onOffSwitchDrive, onOffSwitchSpeed;
  pf::Ref<pf::Slider> MusicSlider, SfxSlider;
  pf::Ref<pf::RectObject> BackupStatus;
  pf::Ref<pf::TextObject> BackupStatusTxt;
  pf::Ref<pf::Button> BackupRestoreButton, PrivacyButton;
};

struct MainMenuRecord {
  // ---- Fields the race code moves ----
  List1<pf::Ref<pf::TextObject>> NewsTicker;
  // The bare news text behind each ticker text, for the hand-back.
  List1<std::string> NewsTickerBare;
  MenuCarRecord Car;

  // ---- Backgrounds ----
  pf::Ref<pf::Group> MenuBgGroup;
  pf::Ref<pf::ImageObject> BackgroundImage, BackgroundImageTop;
  bool NewUser = false;

  // ---- Top menu ----
  pf::Ref<pf::Group> TopMenuGroup, WelcomeScreenGroup, ContinueScreenGroup, TestOfferScreenGroup;
  pf::Ref<pf::TextObject> WelcomeText;
  TextEntryControlRecord TextEntryControl;
  pf::Ref<pf::ImageObject> FirstTimeContinueButton;
  int DriverTestTeamIndex = 0;
  pf::Ref<pf::DisplayObject> DriverTestSprite;
  pf::Ref<pf::TextObject> DriverTestTxt;
  pf::Ref<pf::Button> DriverTestButton, DriverTestSkipButton;
  pf::Ref<pf::RectObject> DefaultButtonBg;
  pf::Ref<pf::Group> MenuButtonNewGroup;
  pf::Ref<pf::RectObject> MenuButtonNew;
  bool WarnUser = false;
  pf::Ref<pf::TextObject> MenuButtonNewLabel;
  pf::Ref<pf::ImageObject> MenuButtonContinue;
  int ContinueSeasonID = 0;
  pf::Ref<pf::TextObject> ContinueRaceName;
  pf::Ref<pf::TextObject> GameNetworkTxt, GameNetworkTxt2;
  pf::Ref<pf::RectObject> GameNetworkStatus;
  pf::Ref<pf::TextObject> SeasonHistoryTxt;
  pf::Ref<pf::RectObject> SeasonHistoryLine, SeasonHistoryBgRect;
  pf::Ref<pf::ScrollView> HistoryScrollView;
  pf::Ref<pf::TextObject> VersionTxt;
  pf::Ref<pf::Group> FeedbackTab;

  // ---- Offer list ----
  pf::Ref<pf::Group> OfferMenuGroup;
  List1<pf::Ref<pf::Button>> YearButton;
  List1<int> YearButtonID;
  pf::Ref<pf::ScrollView> OfferScrollView;
  List1<OfferRowRecord> OfferDisplay;

  // ---- Season menu (its widgets live in groupMainMenu) ----
  pf::Ref<pf::TextObject> PlayerLabelTxt, TeamLabelTxt;
  pf::Ref<pf::TextObject> CashLabelTxt, CashValueTxt, BuxLabelTxt, BuxValueTxt;
  EngineerRecord Engineer;
  List1<UpgradeBarRecord> Upgrades;
  List1<FuelBoostIcon> FuelBoost;
  pf::Ref<pf::TextObject> WorldChampsLabelTxt, WorldChampsValueTxt;
  int WorldChampsScrollType = 1;  // WorldChampsScrollTypeDriver
  pf::Ref<pf::ScrollView> WorldChampsScrollDriver, WorldChampsScrollManu;
  List1<ChampsRow> WorldChampsDisplay, WorldChampsDisplayManu;
  ArrowControlRecord Race;
  List1<pf::Ref<pf::CircleObject>> RaceCircle;
  pf::Ref<pf::ImageObject> RaceButton;
  bool RaceButtonActive = true;

  // ---- The real-world news viewer (built only by createNewsViewer) ----
  pf::Ref<pf::ScrollView> NewsScrollView;
  List1<NewsCardRecord> NewsCard;  // by display slot, 1 to newsNumber

  // ---- The dialog ----
  MenuDialogRecord MenuMessageDialog;
};

inline MainMenuRecord objMainMenu;

}  // namespace kv
