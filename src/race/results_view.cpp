#include "race/results_view.h"

#include <algorithm>
#include <cmath>

#include "platform/timers.h"
#include "race/race_context.h"
#include "race/standings.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

constexpr float kColumn = 150, kLine = 36;
constexpr int kRowsPerColumn = 5;
constexpr pf::Color kPlayerRed{217, 56, 51, 255};
constexpr float kCardAlpha = 0.85f;

void scrollResults(SimulatorMessageDialog& d, int direction) {
  if (d.ArrowsLocked) return;
  auto* view = d.RaceResultsScrollView.get();
  if (!view) return;
  d.ArrowsLocked = true;
  const float x = resultsPagePosition(view->getContentPosition().x, direction, objRace.Standings.size());
  view->scrollToPosition(x, std::nullopt, 500);
  pf::performWithDelay(500, [&d] { d.ArrowsLocked = false; });
}

}  // namespace

float resultsPagePosition(float x, int direction, int n) {
  const int columns = (n + kRowsPerColumn - 1) / kRowsPerColumn;
  const float lowest = -160 - kColumn * float(columns - 2);
  return std::max(lowest, std::min(-160.0f, x + float(direction) * kColumn));
}

bool buildRaceResultsPodium(pf::Group& group, SimulatorMessageDialog& d) {
  d.RaceResultsPodiumGroup = pf::newGroup(&group);
  pf::Group* g = d.RaceResultsPodiumGroup.get();
  auto* area = d.RaceResultsRect.get();
  const float cx = area ? area->x : 160, cy = area ? area->y : 240;
  const float wx = cx + 40, wy = cy + 40;
  const pf::Point places[3] = {{wx, wy}, {wx - 20, wy - 90}, {wx - 140, wy + 25}};
  const char* stands[3] = {"images/results/PodiumStand1st.png", "images/results/PodiumStand2nd.png",
                           "images/results/PodiumStand3rd.png"};
  for (int k = 0; k < 3 && k < objRace.Standings.size(); ++k) {
    const TeamRecord& team = teamOfCar(objRace.Standings[k + 1]);
    const pf::Point c = places[k];
    pf::newImage(g, "images/cars/Car" + std::to_string(team.ImageIndex) + "-3DXL.png", c.x - 106, c.y - 58.5f, 212, 117);
    // The stand just right of the car's middle: 18 px in from its right end, 15 px below its centre.
    const float sx = c.x + 106 - 18, sy = c.y + 15;
    pf::newImage(g, stands[k], sx - 20, sy - 35, 40, 70);
  }
  return true;
}

void buildRaceResultsScroll(pf::Group& group, SimulatorMessageDialog& d) {
  auto* area = d.RaceResultsRect.get();
  const pf::Box box = area ? area->contentBounds() : pf::Box{10, 90, 300, 300};
  pf::ScrollViewOptions o;
  o.id = "RaceResultsScroller";
  o.left = box.x;
  o.top = box.y + 5;
  o.width = box.w;
  o.height = box.h - 50;
  o.topPadding = 20;
  o.bottomPadding = 30;
  o.horizontalScrollDisabled = true;
  o.verticalScrollDisabled = true;
  o.listener = [](const pf::ScrollEvent&) { return true; };
  // The rows' black and red read on a light card, not on the overlay's dark picture.
  auto card = pf::newRoundedRect(&group, o.left, o.top, o.width, o.height, 6);
  card->setFillColor(255, 255, 255);
  card->alpha = kCardAlpha;
  d.RaceResultsScrollView = pf::newScrollView(&group, o);
  pf::ScrollView* view = d.RaceResultsScrollView.get();

  const float arrowY = box.y + 110;
  d.ArrowLeft = pf::newImage(&group, "images/ArrowGrey.png", virtualZeroX, arrowY, 15, 30);
  d.ArrowLeft->rotation = 180;
  d.ArrowRight = pf::newImage(&group, "images/ArrowGrey.png", virtualZeroX + virtualWidth - 15, arrowY, 15, 30);
  d.ArrowsLocked = false;
  for (auto [arrow, dir] : {std::pair{d.ArrowLeft, 1}, std::pair{d.ArrowRight, -1}}) {
    if (auto* a = arrow.get())
      a->onTap = [&d, dir = dir](const pf::TapEvent&) {
        scrollResults(d, dir);
        return true;
      };
  }

  const int me = playerStanding(standingTypeRace);
  pf::Group* content = view->content();
  for (int i = 1; i <= objRace.Standings.size(); ++i) {
    const auto& e = objRace.Standings[i];
    const float x = float((i - 1) / kRowsPerColumn) * kColumn;
    const float y = float((i - 1) % kRowsPerColumn) * kLine;
    const bool mine = i == me;
    if (mine) pf::newRect(content, x, y, 120, 32)->setFillColor(240, 240, 240);
    pf::newText(content, std::to_string(i), x, y + 6, font.extrabold, 16);
    auto name = pf::newText(content, mine ? thePlayer.Name : driverOfCar(e).Name, x + 40, y, font.bold, 11);
    auto team = pf::newText(content, teamOfCar(e).TeamName, x + 40, y + 18, font.normal, 9, 200);
    for (auto* t : {name.get(), team.get()}) t->fill = mine ? kPlayerRed : pf::Color{0, 0, 0, 255};
  }
  // The five lines stand centred in the view, the first one in sight: the view is a
  // little lower than the lines and the margin above them together.
  const float lines = content->contentHeight();
  view->scrollToPosition(std::nullopt, std::min(0.0f, (view->viewHeight() - lines) / 2 - o.topPadding), 0);
}

}  // namespace kv
