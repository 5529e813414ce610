// The qualifying tyre event's list of the player's tyre sets: a scrolling list with
// one button per set, grouped under a head per compound. The event fills the
// labels when it opens and decides what a tap does; this file lays the list out
// and shows which set is chosen.
#include "events/event_services.h"
#include "menu/menu_services.h"
#include "platform/text_fit.h"
#include "race/race_context.h"
#include "screen/qual_screen.h"
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/career_records.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

constexpr float kTopMargin = 20, kBottomMargin = 30;
constexpr float kHeadInset = 4, kHeadTextWidth = 150;
constexpr float kButtonWidthShare = 0.6f, kButtonHeight = 34;
constexpr pf::Color kChosen{2, 141, 210, 255};
constexpr pf::Color kWhite{255, 255, 255, 255};

// The section head above a compound's first set: a grey line, and below it the
// compound's name in a box of its own width (a long name is set smaller).
float addSectionHead(pf::Group* content, float listWidth, float y, int setIndex, const std::string& compound) {
  auto line = pf::newRect(content, kHeadInset, y, listWidth - 2 * kHeadInset, 1);
  line->setFillColor(170, 170, 170);
  auto head = pf::newText(content, "", kHeadInset, y + 20, font.bold, 12);
  head->name = "TyreSetHead" + std::to_string(setIndex);
  head->fill = {0, 0, 0, 255};
  head->anchorX = 0;
  head->x = kHeadInset;
  head->y = y + 20;
  pf::fitText(*head, compound + " Tyre Sets", kHeadTextWidth, 9);
  return head->y + 15;
}

}  // namespace

void buildSimulatorTyreSetScroll(pf::Group& group, EventRecord& tyreEvent, const SheetInfo& tyres,
                                 RaceSimulatorRecord&) {
  const pf::Box& area = tyreEvent.ScrollRect;
  pf::ScrollViewOptions o;
  o.id = "TyreSetScroller";
  o.left = area.x;
  o.top = area.y;
  o.width = area.w;
  o.height = area.h;
  o.horizontalScrollDisabled = true;
  o.topPadding = kTopMargin;
  o.bottomPadding = kBottomMargin;
  o.backgroundColor = kWhite;
  o.listener = scrollListener;
  // The view clips its content to its box, which is what the list's mask is for.
  tyreEvent.TyreSetScrollView = pf::newScrollView(&group, o);
  pf::Group* content = tyreEvent.TyreSetScrollView->content();
  tyreEvent.TyreSetButton.clear();

  const auto& sets = objQual.TyreSet[theSeason.TeamID][theSeason.DriverNum];
  const float buttonWidth = area.w * kButtonWidthShare, left = (area.w - buttonWidth) / 2;
  float y = 0;
  int previousType = -1;
  for (int k = 1; k <= sets.size(); ++k) {
    const TyreSetRecord& set = sets[k];
    if (set.TyreTypeIndex != previousType) {
      y = addSectionHead(content, area.w, y, k, tyreType(set.TyreTypeIndex).Name);
      previousType = set.TyreTypeIndex;
    }
    pf::ButtonOptions b;
    b.id = "TyreSet" + std::to_string(k);
    b.left = left;
    b.top = y + 10;
    b.width = buttonWidth;
    b.height = kButtonHeight;
    b.label = "XXXX";
    b.font = font.normal;
    b.fontSize = 12;
    b.fillDefault = kWhite;
    b.fillOver = kChosen;
    b.strokeColor = kChosen;
    b.strokeWidth = 2;
    b.cornerRadius = 6;
    b.onRelease = [k](const pf::ButtonEvent&) {
      playClick();
      chooseTyreSet(k);
    };
    auto button = pf::newButton(content, std::move(b));
    const float centreY = y + 10 + kButtonHeight / 2;
    // The compound's picture at half size at the button's left end; the label's
    // leading spaces leave it room.
    auto icon = pf::newSprite(button.get(), tyres.sheet, tyres.sequences);
    icon->setSequence(std::to_string(set.TyreTypeIndex));
    icon->scale(0.5f, 0.5f);
    icon->x = 4 + icon->contentWidth() / 2;
    icon->y = kButtonHeight / 2;
    tyreEvent.TyreSetButton[k] = button;
    y = centreY + 30;
  }
}

void markTyreSetButtons(EventRecord& tyreEvent, int setIndex) {
  for (auto& [k, button] : tyreEvent.TyreSetButton) {
    if (auto* b = button.get()) {
      const pf::Color c = k == setIndex ? kChosen : kWhite;
      if (auto* look = b->defaultView().get()) look->fill = c;
    }
  }
}

}  // namespace kv
