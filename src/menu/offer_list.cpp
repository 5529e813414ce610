// The team offer list: one row per team of the chosen season year with its car,
// its name and either the principal's offer (Accept) or what opens it (Unlock for
// Bux). Accepting creates the season and shows the season menu.
#include "database/db_access.h"
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/text_fit.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

constexpr int kOfferRows = 11;
// A row's box is 110 high, so this pitch leaves a gap of 5 between rows.
constexpr float kRowPitch = 115;
constexpr float kDescriptionTop = 24, kButtonTop = 74, kDescriptionSize = 12;

// The row's team is read at the tap, from what refreshOfferList last stored there. The
// AcceptActive test is needed because the Accept button stays visible on locked rows too; only an
// open offer gets past it.
void acceptOffer(int row) {
  MainMenuRecord& m = objMainMenu;
  if (!m.OfferDisplay.has(row) || !m.OfferDisplay[row].AcceptActive) return;
  const int t = m.OfferDisplay[row].AcceptTeamID;
  const int y = offerYearID();
  TeamRecord* team = teamOf(y, t);
  if (!team) return;
  makeFlurryCall("createMainMenu:myAcceptButton",
                 {{"TeamOffer", t}, {"SeasonCount", completedSeasonCount()}, {"Cash", thePlayer.Cash}});
  newUserEvent("NewUserIntro:12_Offer:14_Accept");
  // The whole season's salary goes into the new season row.
  theSeason.Salary = static_cast<long long>(team->OfferSalary) * raceCountOf(y);
  // Nothing below may run before the season is stored: the player's team, the news and the change
  // of menu all depend on a season ID other than 0.
  const int seasonID = createSeason(t, team->TeamMember[2].ID, y);
  if (seasonID == 0) return;  // not stored: the list stays, the old season too
  theSeason.ID = seasonID;
  thePlayer.Team = t;
  // The team is looked up again under the new season's own year. If it is not found, the names are
  // left empty and the headline is still put together.
  const TeamRecord* signed_ = teamOf(theSeason.YearID, t);
  const std::string principal = signed_ ? signed_->TeamPrincipal : "";
  const std::string teamName = signed_ ? signed_->TeamName : "";
  std::string headline;
  // Word order differs by language, so the same text key is joined differently: Turkish puts the
  // player's name after it, Polish the principal before it, and the others build a full sentence
  // with player and team. No blanks are added here, so the dictionary texts must carry their own.
  if (thePlayer.Language == "tr") headline = getText("OfferMenu:04") + thePlayer.Name;
  else if (thePlayer.Language == "pl") headline = principal + getText("OfferMenu:04");
  else
    headline = principal + getText("OfferMenu:04") + thePlayer.Name + getText("OfferMenu:05") + teamName +
               getText("OfferMenu:23");
  // The headline has to be queued before the race item: showNews goes through the slots in order,
  // and an item of type newsTypeNew empties the texts after the first, which would wipe out an
  // addition shown earlier.
  addNews(newsTypeNew, headline);
  if (const CalendarRace* first = calendarRace(theSeason.YearID, 1)) {
    // "OfferMenu:06" carries its own trailing blank.
    addNews(newsTypeAdd, getText("OfferMenu:06") + first->Name + ", " + first->Country + getText("OfferMenu:07"));
  }
  myGameStatus = gameStatusMainMenu;
  showMainMenu();
}

// Only opens the dialog, handing it the team's ID; no Bux are taken here. UnlockTeamID is written
// for locked rows alone, and the Unlock button is hidden on the others, so an ID left from another
// year is not used.
void unlockRow(int row) {
  MainMenuRecord& m = objMainMenu;
  if (!m.OfferDisplay.has(row)) return;
  const int t = m.OfferDisplay[row].UnlockTeamID;
  const TeamRecord* team = teamOf(offerYearID(), t);
  if (!team) return;
  newUserEvent("NewUserIntro:12_Offer:15_Offer_Unlock");
  showMenuDialog(menuDialogTypeOffer,
                 getText("OfferMenu:09") + team->TeamName + getText("OfferMenu:21") + "\n" +
                     std::to_string(team->OfferUnlockPrice) + " " + getText("TopMenu:11"),
                 t);
}

// The year shown is a red button; the others are the pale tint the red gives at a
// tenth of its strength, their years in red: faded whole, they could not be read.
void showYearButton(const pf::Ref<pf::Button>& button, bool shown) {
  auto* b = button.get();
  if (!b) return;
  // Moves a colour channel nine tenths of the way to white in whole numbers: 0 becomes 230, 55
  // becomes 235 and 255 stays.
  auto tint = [](uint8_t c) { return static_cast<uint8_t>(255 - (255 - c) / 10); };
  const pf::Color pale{tint(kMenuRed.r), tint(kMenuRed.g), tint(kMenuRed.b), 255};
  const pf::Ref<pf::TextObject> label = b->labelText();
  // Recolours just the button's shapes. The label is left out here because it takes the opposite
  // colour below.
  for (const pf::ObjectPtr& part : b->children())
    if (part.get() != label.get() && part->kind() != pf::DisplayObject::Kind::Text) {
      const pf::Color c = shown ? kMenuRed : pale;
      part->setFillColor(c.r, c.g, c.b, c.a);
    }
  setFill(label, shown ? kWhite : kMenuRed);
}

// Creates one row with empty texts and hidden cars; refreshOfferList puts a team into it. The
// buttons remember only the row number, so the same row can serve a different team after a change
// of year.
void buildRow(MainMenuRecord& m, pf::Group* content, int i, float width) {
  OfferRowRecord& r = m.OfferDisplay[i];
  r.ID = i;
  const float top = kRowPitch * (i - 1);
  pf::Group* g = content;
  r.BgRect = pf::newRect(g, 5, top, width - 10, 110);
  r.BgRect->setFillColor(255, 255, 255);
  r.BgRect->setStrokeColor(225, 225, 225);
  r.BgRect->strokeWidth = 1;
  // One sprite for each of the seven car sheets is made in advance, so showing another year needs
  // no new objects, only a change of visibility.
  for (int y = 1; y <= 7; ++y) {
    auto s = pf::newSprite(g, carSheet(y), carSequences(y));
    s->width = 91;
    s->height = 50;
    const bool larger = y >= 4;  // the later sheets' cars are drawn a little larger and lower
    s->xScale = s->yScale = larger ? 1.1f : 1.0f;
    s->x = 60;
    s->y = top + 55 + (larger ? 8 : 0);
    s->isVisible = false;
    r.CarSprite[y] = s;
  }
  r.NameTxt = menuText(g, "", 12, top + 6, font.extrabold, 12, width - 24);
  // The description (an offer, or what opens a locked one) stands above the button
  // row, which spans the row's right part under it.
  r.DescriptionTxt = menuText(g, "", 112, top + kDescriptionTop, font.italiclite, kDescriptionSize, width - 125);
  // Gives the description 48 units of height, ending 2 above the buttons.
  r.DescriptionTxt->boxHeight = kButtonTop - 2 - kDescriptionTop;
  // Accept and Unlock share the same spot and size. Refreshing leaves Accept visible on every used
  // row and switches only Unlock, which is created second.
  r.AcceptButton = menuButton(g, "AcceptButton" + std::to_string(i), getText("OfferMenu:08"), width - 120,
                              top + kButtonTop, 105, 30, kOrange, kWhite, [i] { acceptOffer(i); }, 14);
  r.UnlockButton = menuButton(g, "UnlockButton" + std::to_string(i), getText("OfferMenu:10"), width - 120,
                              top + kButtonTop, 105, 30, kButtonGrey, kWhite, [i] { unlockRow(i); }, 14);
}

}  // namespace

// Builds the whole list once and leaves it hidden; refreshOfferList must run to fill the rows,
// colour the year buttons and show the group.
void buildOfferList(MainMenuRecord& m) {
  m.OfferMenuGroup = pf::newGroup();
  m.OfferMenuGroup->name = "OfferMenuGroup";
  pf::Group* g = m.OfferMenuGroup.get();
  auto bg = pf::newRect(g, screenLeft(), screenTop(), screenWidth(), screenHeight());
  bg->setFillColor(238, 238, 238);
  // The bar grows by the top inset and the title image moves down by the same amount: with an
  // inset of 20, the bar is 67 high and the title starts at 18.
  const float barH = 47 + virtualTopInset;
  auto bar = pf::newRect(g, screenLeft(), screenTop(), screenWidth(), barH);
  setFill(bar, kMenuRed);
  pf::newImage(g, "images/SeasonTitle.png", screenCentreX() - 100, screenTop() + virtualTopInset - 2, 200, 50);
  const float headingY = screenTop() + barH + 14;
  auto heading = centredText(g, getText("OfferMenu:02"), screenCentreX(), headingY, font.bold, 14);
  const float panelTop = headingY + 30;
  auto panel = pf::newRect(g, screenLeft(), panelTop, screenWidth(), screenBottom() - panelTop);
  panel->setFillColor(255, 255, 255);

  const int years = static_cast<int>(theYears.size());
  const float pitch = 45;
  // Buttons 44 wide at a pitch of 45 span 45 times their number less the last gap. Seven years
  // span 314, so the first button starts 157 left of the centre.
  float left = screenCentreX() - (pitch * years - 1) / 2;
  // These two lists run in parallel: the ID at an index belongs to the button at that index, and
  // refreshOfferList compares it with the chosen year.
  m.YearButton = List1<pf::Ref<pf::Button>>();
  m.YearButtonID = List1<int>();
  for (const auto& [id, year] : theYears) {
    // A plain copy for the tap handler, since before C++20 a lambda cannot capture a structured
    // binding.
    const int yearID = id;
    auto b = menuButton(g, "YearButton" + std::to_string(yearID), std::to_string(year.YearLabel), left,
                        panelTop - 12.5f, 44, 25, kMenuRed, kWhite,
                        [yearID] {
                          // Changes the year that acceptOffer and unlockRow also read, so the list
                          // has to be shown anew at once; otherwise a tap would look up an old
                          // row's team in the new year.
                          offerYearID() = yearID;
                          showMainMenu();
                        },
                        12);
    m.YearButton.push_back(b);
    m.YearButtonID.push_back(yearID);
    left += pitch;
  }
  pf::ScrollViewOptions o;
  o.id = "OfferScroller";
  o.left = screenLeft();
  // The year buttons reach 12.5 below the panel's top edge, so the scrolling rows begin 1.5 under
  // them.
  o.top = panelTop + 14;
  o.width = screenWidth();
  o.height = screenBottom() - o.top;
  o.topPadding = 10;
  o.bottomPadding = 5;
  o.horizontalScrollDisabled = true;
  o.listener = scrollListener;
  m.OfferScrollView = pf::newScrollView(g, o);
  m.OfferDisplay = List1<OfferRowRecord>(kOfferRows);
  for (int i = 1; i <= kOfferRows; ++i) buildRow(m, m.OfferScrollView->content(), i, o.width);
  (void)heading;
  g->isVisible = false;
}

// Runs on each showing of the list, also after a change of year. Rows are reused, so each pass
// must set or clear everything an earlier year may have left in them.
void refreshOfferList(MainMenuRecord& m) {
  setVisible(m.BackgroundImageTop, true);
  setVisible(m.BackgroundImage, false);
  setVisible(m.TextEntryControl.DisplayGroup, false);
  // A player without a single stored season counts as new.
  m.NewUser = selectNumber("SELECT COUNT(*) FROM ovSeason WHERE PlayerID = 1;") == 0;
  newUserEvent("NewUserIntro:12_Offer:13_Begin");
  setVisible(groupMainMenu, false);
  hideMenuDialog();
  setVisible(m.TopMenuGroup, false);
  setVisible(m.OfferMenuGroup, true);
  // Without this, another year would open at the scroll position of the last one.
  if (auto* v = m.OfferScrollView.get()) v->scrollToPosition(0, 0, 0);
  const int y = offerYearID();
  for (int i = 1; i <= m.YearButton.size(); ++i) showYearButton(m.YearButton[i], m.YearButtonID[i] == y);
  // Has to come before the loop, which copies each team's offer state and description into the
  // rows.
  updateOfferStatus(y);
  // Two drivers make a team, so 22 drivers give 11 teams. An unknown year gives 0, which hides
  // every row.
  const int teams = theYears.count(y) ? theYears[y].NumDrivers / 2 : 0;
  for (int i = 1; i <= m.OfferDisplay.size(); ++i) {
    OfferRowRecord& r = m.OfferDisplay[i];
    // Teams are listed from the highest number down: with 10 teams, row 1 shows team 10, row 10
    // shows team 1, and row 11 gets 0 and stays hidden.
    const int n = teams - (i - 1);
    const TeamRecord* team = n >= 1 ? teamOf(y, teamIDByNumber(y, n)) : nullptr;
    const bool shown = team != nullptr;
    setVisible(r.BgRect, shown);
    setVisible(r.AcceptButton, shown);
    setVisible(r.NameTxt, shown);
    setVisible(r.DescriptionTxt, shown);
    // The car shown before may come from another year's sheet, so all of the row's sprites are
    // hidden before one is chosen.
    for (auto& s : r.CarSprite) setVisible(s, false);
    if (!shown) {
      setText(r.NameTxt, "");
      setText(r.DescriptionTxt, "");
      setVisible(r.UnlockButton, false);
      // A row without a team must also refuse acceptOffer, which checks this flag and not the
      // button's visibility.
      r.AcceptActive = false;
      continue;
    }
    setText(r.NameTxt, team->TeamName);
    showCarSprite(r.CarSprite, y, team->ImageIndex);
    // Three requirements and their heading take four lines: smaller type, not lines under the button.
    if (auto* d = r.DescriptionTxt.get()) {
      // Fitting may have reduced the type for an earlier team, so it starts again from full size,
      // with 9 as the limit.
      d->size = kDescriptionSize;
      pf::fitTextInBox(*d, team->OfferDescription, 9);
    }
    // Set for locked teams as well, since this flag is what makes their visible Accept button do
    // nothing.
    r.AcceptActive = team->OfferActive;
    if (team->OfferActive) {
      r.AcceptTeamID = team->ID;
      setVisible(r.UnlockButton, false);
    } else {
      r.UnlockTeamID = team->ID;
      setVisible(r.UnlockButton, true);
    }
  }
}

}  // namespace kv
