// The top menu's strip of completed-season cards, newest first, that the player
// swipes sideways; the scroll listener snaps it to whole cards.
#include <algorithm>

#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "menu/menu_text.h"
#include "shell/career_records.h"
#include "shell/dictionary.h"
#include "shell/sounds_fonts.h"

namespace kv {

std::string placingText(int placing) {
  const int lastTwo = placing % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (placing % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return std::to_string(placing) + suffix;
}

namespace {

// Where a card's parts go. A card as tall as the whole layout wants shows the car
// large, the figures 15 apart and the constructors' line across its foot; a shorter
// one (a season to continue leaves the history little room on 2:3 and 3:4 screens)
// draws the car smaller with the constructors' line under it, and sets the figures
// closer and smaller so that all five show.
struct CardLayout {
  float carScale, carY, placingTop, teamTop, figuresTop, pitch, figureSize;
  bool championUnderCar;
};
constexpr float kFullCardHeight = 145;

CardLayout cardLayout(float h) {
  if (h >= kFullCardHeight) return {1.3f, 45, 8, 30, 50, 15, 11, false};
  const float figuresTop = 42, pitch = std::clamp((h - figuresTop - 2) / 5, 10.0f, 15.0f);
  return {1.1f, 32, 4, 24, figuresTop, pitch, std::min(11.0f, pitch - 1.5f), true};
}

void buildCard(pf::Group* content, const CompletedSeasonRecord& s, float left, float w, float h) {
  const CardLayout at = cardLayout(h);
  auto bg = pf::newRect(content, left, 0, w, h);
  bg->setFillColor(255, 255, 255);
  const TeamRecord* team = teamOf(s.YearID, s.TeamID);
  if (team && carSheet(s.YearID)) {
    auto car = pf::newSprite(content, carSheet(s.YearID), carSequences(s.YearID));
    car->width = 91;
    car->height = 50;
    car->setSequence(std::to_string(team->ImageIndex));
    car->xScale = car->yScale = at.carScale;
    car->x = left + 70;
    car->y = at.carY;
  }
  const float textLeft = left + 140;
  menuText(content, placingText(s.Placing), textLeft, at.placingTop, font.extrabold, 16);
  const int yearLabel = theYears.count(s.YearID) ? theYears[s.YearID].YearLabel : 0;
  // One line above the figures, however long the team's name.
  auto teamLine = menuText(content, "", textLeft, at.teamTop, font.bold, 12, w - 150);
  setFittedText(teamLine, s.TeamName + " - " + std::to_string(yearLabel), w - 150, 12);
  const struct {
    const char* key;
    int value;
  } lines[5] = {{"Season:01", s.Points},
                {"Season:02", s.WinCount},
                {"Season:03", s.PodiumCount},
                {"Season:04", s.TenCount},
                {"Season:05", s.TwentyCount}};
  for (int i = 0; i < 5; ++i) {
    const float top = at.figuresTop + at.pitch * i;
    menuText(content, getText(lines[i].key), textLeft, top, font.normal, at.figureSize);
    menuText(content, std::to_string(lines[i].value), textLeft, top, font.bold, at.figureSize, w - 175,
             pf::TextAlign::Right);
  }
  std::string champion;
  if (s.ConstructorsChampion != 0)
    if (const TeamRecord* winner = teamOf(s.YearID, s.ConstructorsChampion))
      champion = getText("MainMenu:32") + " winner: " + winner->TeamName;
  pf::Ref<pf::TextObject> line;
  if (at.championUnderCar) {
    const float top = at.carY + 25 * at.carScale + 4, width = textLeft - left - 16;
    line = menuText(content, "", left + 8, top, font.normal, 10, width, pf::TextAlign::Center);
    setShrunkText(line, champion, width, static_cast<int>((h - top) / 12), 10, 8);
  } else {
    line = centredText(content, champion, left + w / 2, h - 18, font.normal, 11, w - 40);
  }
  line->setFillColor(kGreyedText.r, kGreyedText.g, kGreyedText.b);
  pf::newImage(content, "images/ArrowGrey.png", left + w - 24, h / 2 - 16.5f, 18, 33);
}

}  // namespace

bool buildSeasonHistoryScroll(pf::Group* group, MainMenuRecord& m) {
  m.HistoryScrollView.remove();
  auto* area = m.SeasonHistoryBgRect.get();
  if (!group || !area) return true;
  const pf::Box box = area->contentBounds();
  pf::ScrollViewOptions o;
  o.id = "SeasonHistoryScroller";
  o.left = box.x;
  o.top = box.y;
  o.width = box.w;
  o.height = box.h;
  o.verticalScrollDisabled = true;
  o.listener = scrollListener;
  m.HistoryScrollView = pf::newScrollView(group, o);
  pf::Group* content = m.HistoryScrollView->content();
  const int n = theSeasonsComp.size();
  for (int k = 0; k < n; ++k) buildCard(content, theSeasonsComp[n - k], k * (box.w + 5), box.w, box.h);
  return true;
}

}  // namespace kv
