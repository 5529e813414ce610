// The real-world news viewer: a hundred cards side by side in one sideways scroll
// view, display slot 100 (the newest story) first. A card's cog opens the
// news-source settings, its body the story's page; until the reader fills its slot a
// card waits with "Loading..." and leads to the game's web site.
#include "menu/news_viewer.h"

#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/text_fit.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

// Of a card's 75 units of height, the red header takes 22 and the white body the remaining 53.
constexpr float kViewerHeight = 75, kHeaderHeight = 22, kCardGap = 5;
constexpr float kMargin = 6, kCogSize = 18;
constexpr float kSourceSize = 11, kTitleSize = 12, kDescriptionSize = 9, kDescriptionFloor = 7, kMoreSize = 9;
// The title stands at 25, or 15 lower at 40 when it has the body to itself.
constexpr float kTitleTop = kHeaderHeight + 3, kTitleLowBy = 15;
// The description starts at 41 and "[More]" at 62, which leaves 21 units of height for the story
// text.
constexpr float kDescriptionTop = kTitleTop + 16, kMoreTop = kViewerHeight - 13;
const char* const kWaitingSource = "F1 News";
const char* const kWaitingTitle = "Loading...";

void openNewsSettings() {
  makeFlurryCall("NewsSettings");
  makeAnalyticsCall("design", {{"event_id", "NewsSettings"}, {"area", 0}, {"value", 1}});
  showMenuDialog(menuDialogTypeNewsSettings, "", 0);
}

// The card is looked up at the moment of the tap, so a card that has been refilled since it was
// built opens its present link. A waiting card reports source 0.
void openStory(MainMenuRecord& menu, int slot) {
  if (!menu.NewsCard.has(slot)) return;
  const NewsCardRecord& card = menu.NewsCard[slot];
  makeFlurryCall("NewsClick", {{"Link", card.Link}, {"Source", card.SourceID}});
  makeAnalyticsCall("design", {{"event_id", "NewsClick"}, {"area", card.SourceID}, {"value", 1}});
  // The link came from a feed: only a web page opens.
  pf::openWebPage(card.Link);
}

// Writes every changing part of a card, whether or not there is a story, so a card whose slot has
// become inactive goes back to the waiting texts and link. A null slot counts as inactive.
void fillCard(NewsCardRecord& card, const NewsItem* slot, float width) {
  const bool filled = slot && slot->Active;
  // Three margins and the cog come off the width: one margin at each edge and one between text and
  // cog. A card 320 wide leaves 284 for the source line.
  setFittedText(card.NewsSourceTxt, filled ? slot->SourceLine : kWaitingSource, width - 3 * kMargin - kCogSize,
                kSourceSize);
  setFittedText(card.NewsTitleTxt, filled ? slot->Title : kWaitingTitle, width - 2 * kMargin, kTitleSize);
  // Testing for an unfilled card first also keeps a null slot from being read here.
  if (auto* title = card.NewsTitleTxt.get()) title->y = !filled || slot->TitleHigh ? card.yHome : card.yHomeNoDesc;
  if (auto* description = card.NewsDescriptionTxt.get()) {
    // The fit may go down to size 7, so each refill starts again from 9; otherwise a short story
    // could keep the small type of a longer one before it.
    description->size = kDescriptionSize;
    // Two lines between the title and "[More]"; a longer story is cut there.
    pf::fitTextHeightOrCut(*description, filled ? slot->Description : "", kMoreTop - kDescriptionTop,
                           kDescriptionFloor);
  }
  card.Link = filled ? slot->Link : pf::setting("web.site");
  card.SourceID = filled ? slot->SourceIndex : 0;
}

// Slot 100 lies at the left end and lower slots follow to the right: at width 320, slot 99 starts
// at 325 and slot 1 at 32175. The tap handlers keep a reference to the menu record, which must
// therefore outlive the cards.
NewsCardRecord buildCard(MainMenuRecord& menu, pf::Group* content, int slot, float width) {
  NewsCardRecord card;
  const float left = (newsNumber - slot) * (width + kCardGap);
  card.BgRect = pf::newRect(content, left, kHeaderHeight, width, kViewerHeight - kHeaderHeight);
  card.BgRect->name = "NewsCard" + std::to_string(slot);
  setFill(card.BgRect, kWhite);
  card.Header = pf::newRect(content, left, 0, width, kHeaderHeight);
  setFill(card.Header, kMenuRed);
  card.Cog = pf::newImage(content, "images/settingsCog.png", left + width - kMargin - kCogSize,
                          (kHeaderHeight - kCogSize) / 2, kCogSize, kCogSize);
  card.Cog->name = "NewsCog" + std::to_string(slot);
  onRelease(card.Cog.get(), openNewsSettings);
  card.NewsSourceTxt = menuText(content, "", left + kMargin, 4, font.bold, kSourceSize);
  setFill(card.NewsSourceTxt, kWhite);
  card.yHome = kTitleTop;
  card.yHomeNoDesc = kTitleTop + kTitleLowBy;
  card.NewsTitleTxt = menuText(content, "", left + kMargin, card.yHome, font.bold, kTitleSize);
  setFill(card.NewsTitleTxt, kBlack);
  card.NewsDescriptionTxt =
      menuText(content, "", left + kMargin, kDescriptionTop, font.normal, kDescriptionSize, width - 2 * kMargin);
  setFill(card.NewsDescriptionTxt, kDarkGrey);
  // The box ends one margin short of the card's right edge, and right alignment puts the word
  // there.
  card.MoreTxt = menuText(content, "[More]", left, kMoreTop, font.normal, kMoreSize, width - kMargin,
                          pf::TextAlign::Right);
  setFill(card.MoreTxt, kMenuBlue);
  // The texts on the body answer too, or a tap on a word would reach nothing.
  for (pf::DisplayObject* o : {static_cast<pf::DisplayObject*>(card.BgRect.get()),
                               static_cast<pf::DisplayObject*>(card.NewsTitleTxt.get()),
                               static_cast<pf::DisplayObject*>(card.NewsDescriptionTxt.get()),
                               static_cast<pf::DisplayObject*>(card.MoreTxt.get())})
    onRelease(o, [&menu, slot] { openStory(menu, slot); });
  // The texts were created empty; filling from no slot gives them their waiting contents.
  fillCard(card, nullptr, width);
  return card;
}

}  // namespace

bool createNewsViewer(pf::Group* group, MainMenuRecord& menu) {
  theNews.RawNews.clear();
  for (NewsItem& slot : theNews.Item) slot.Type = newsTypeNews;
  const float width = screenWidth();
  pf::ScrollViewOptions o;
  o.id = "NewsScroller";
  o.left = screenLeft();
  // Places the strip from 17.5 above the screen's centre line to 57.5 below it.
  o.top = screenCentreY() + 20 - kViewerHeight / 2;
  o.width = width;
  o.height = kViewerHeight;
  o.verticalScrollDisabled = true;
  o.listener = scrollListener;
  menu.NewsScrollView = pf::newScrollView(group, o);
  pf::Group* content = menu.NewsScrollView->content();
  // Starting from an empty list and adding cards from slot 1 upwards makes a card's index equal
  // its slot number, which openStory and showNewsSlots rely on.
  menu.NewsCard = List1<NewsCardRecord>();
  for (int slot = 1; slot <= newsNumber; ++slot) menu.NewsCard.push_back(buildCard(menu, content, slot, width));
  return true;
}

void showNewsSlots() {
  MainMenuRecord& menu = objMainMenu;
  pf::ScrollView* view = menu.NewsScrollView.get();
  if (!view) return;
  bool any = false;
  for (int slot = 1; slot <= menu.NewsCard.size(); ++slot) {
    const NewsItem* item = theNews.Item.has(slot) ? &theNews.Item[slot] : nullptr;
    any = any || (item && item->Active);
    fillCard(menu.NewsCard[slot], item, view->viewWidth());
  }
  // Without an active slot the visibility is left as it was, so a viewer hidden by hideNewsViewer
  // stays hidden until there is a story.
  if (any) view->isVisible = true;
}

void hideNewsViewer() { setVisible(objMainMenu.NewsScrollView, false); }

}  // namespace kv
