#include "race/results_view.h"

#include <algorithm>
#include <cmath>

#include "platform/text_fit.h"
#include "platform/timers.h"
#include "race/qual_record.h"
#include "race/race_context.h"
#include "race/standings.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/utilities.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

constexpr float kColumn = 150, kLine = 36;
// Columns start 10 into the content so that each page position (-160, -310, ...)
// begins exactly at a column. Names and teams fit what is left of a column beside
// the position's box, clear of the paging arrow, and the player's band spans them.
constexpr float kColumnInset = 10, kNumberBox = 40, kBandWidth = kColumn - 20, kNameWidth = kBandWidth - kNumberBox;
constexpr int kRowsPerColumn = 5;
constexpr pf::Color kPlayerRed{217, 56, 51, 255};
constexpr float kCardAlpha = 0.85f;

// One row of the grid: who, for which team, and after qualifying how the car ended
// its session (its time or gap and the stage it reached).
struct ResultRow {
  std::string name, team, session;
  bool mine = false;
};

std::string qualSessionText(const QualStandingEntry& e, double poleLap, bool pole) {
  const double lap = e.FastestLap.value_or(0);
  const char* stage = e.EliminatedStage == 1 ? " Q1" : e.EliminatedStage == 3 ? " Q2" : " Q3";
  if (lap <= 0) return std::string("-") + stage;
  if (e.EliminatedStage == 1 || e.EliminatedStage == 3 || pole) return formatTime(lap, timeTypeTenths) + stage;
  return "+ " + formatTime(std::max(0.0, lap - poleLap), timeTypeTenths) + stage;
}

// The race's final order, or on the qualifying screen the qualifying order.
std::vector<ResultRow> resultRows() {
  std::vector<ResultRow> rows;
  const int year = theSeason.YearID;
  if (myGameStatus == gameStatusQual) {
    const auto& list = objQual.Standings;
    const double pole = list.empty() ? 0 : list[1].FastestLap.value_or(0);
    for (int i = 1; i <= list.size(); ++i) {
      const QualStandingEntry& e = list[i];
      const TeamRecord* team = mutableTeam(year, e.TeamIndex);
      const bool member = team && team->TeamMember.has(e.DriverIndex);
      rows.push_back({e.isPlayer ? thePlayer.Name : member ? team->TeamMember[e.DriverIndex].Name : "",
                      team ? team->TeamName : "", qualSessionText(e, pole, i == 1), e.isPlayer});
    }
    return rows;
  }
  const int me = playerStanding(standingTypeRace);
  for (int i = 1; i <= objRace.Standings.size(); ++i) {
    const auto& e = objRace.Standings[i];
    rows.push_back({i == me ? thePlayer.Name : driverOfCar(e).Name, teamOfCar(e).TeamName, "", i == me});
  }
  return rows;
}

int resultRowCount() { return myGameStatus == gameStatusQual ? objQual.Standings.size() : objRace.Standings.size(); }

void scrollResults(SimulatorMessageDialog& d, int direction) {
  if (d.ArrowsLocked) return;
  auto* view = d.RaceResultsScrollView.get();
  if (!view) return;
  d.ArrowsLocked = true;
  const float x = resultsPagePosition(view->getContentPosition().x, direction, resultRowCount());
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
  const pf::Box box = area ? area->contentBounds() : pf::Box{2, 126, 316, 228};
  // A podium as it stands at a circuit: the winner's stand in the middle, the
  // second's to its left and the third's to its right, a little lower each, every
  // car on its own stand. Cars at full size ran into each other and the stands.
  constexpr float kCarScale = 0.45f, kCarW = 212 * kCarScale, kCarH = 117 * kCarScale;
  constexpr float kStandW = 40, kStandH = 70, kSpacing = kCarW + 10;
  // The floor is the bottom of the grid's card, which the podium stands in front of.
  const float cx = box.x + box.w / 2, floor = box.y + box.h - 50;
  struct Place {
    float x, drop;  // the stand's centre, and how much lower its top is than the winner's
  };
  const Place places[3] = {{cx, 0}, {cx - kSpacing, 15}, {cx + kSpacing, 25}};
  const char* standPictures[3] = {"images/results/PodiumStand1st.png", "images/results/PodiumStand2nd.png",
                                  "images/results/PodiumStand3rd.png"};
  // Every stand stands on the floor: a lower place's stand reaches into it by its
  // drop, where the floor hides its foot, rather than hang below the card.
  auto stands = pf::newGroup(g);
  stands->clip = pf::Box{virtualZeroX, virtualZeroY, virtualWidth, floor - virtualZeroY};
  for (int k = 0; k < 3 && k < objRace.Standings.size(); ++k) {
    const TeamRecord& team = teamOfCar(objRace.Standings[k + 1]);
    const Place& p = places[k];
    const float standTop = floor - kStandH + p.drop;
    pf::newImage(stands.get(), standPictures[k], p.x - kStandW / 2, standTop, kStandW, kStandH);
    pf::newImage(g, "images/cars/Car" + std::to_string(team.ImageIndex) + "-3DXL.png", p.x - kCarW / 2,
                 standTop - kCarH + 8, kCarW, kCarH);  // the picture's wheels sit above its bottom edge
  }
  return true;
}

void buildRaceResultsScroll(pf::Group& group, SimulatorMessageDialog& d) {
  auto* area = d.RaceResultsRect.get();
  const pf::Box box = area ? area->contentBounds() : pf::Box{10, 90, 300, 300};
  pf::ScrollViewOptions o;
  o.id = "RaceResultsScroller";
  // Two whole columns wide, so that a third never shows cut at the edge.
  o.width = std::min(box.w, 2 * kColumn);
  o.left = box.x + (box.w - o.width) / 2;
  o.top = box.y + 5;
  o.height = box.h - 50;
  o.topPadding = 20;
  o.bottomPadding = 30;
  o.horizontalScrollDisabled = true;
  o.verticalScrollDisabled = true;
  o.listener = [](const pf::ScrollEvent&) { return true; };
  // The rows' black and red read on a light card, not on the overlay's dark picture.
  auto card = pf::newRoundedRect(&group, box.x, o.top, box.w, o.height, 6);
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

  pf::Group* content = view->content();
  const std::vector<ResultRow> rows = resultRows();
  for (size_t k = 0; k < rows.size(); ++k) {
    const ResultRow& row = rows[k];
    const float x = kColumnInset + float(k / kRowsPerColumn) * kColumn;
    const float y = float(k % kRowsPerColumn) * kLine;
    if (row.mine) pf::newRect(content, x, y, kBandWidth, 32)->setFillColor(240, 240, 240);
    pf::newText(content, std::to_string(k + 1), x, y + 6, font.extrabold, 16);
    auto name = pf::newText(content, "", x + kNumberBox, y, font.bold, 11);
    auto team = pf::newText(content, "", x + kNumberBox, y + 18, font.normal, 9);
    const pf::Color ink = row.mine ? kPlayerRed : pf::Color{0, 0, 0, 255};
    for (auto* t : {name.get(), team.get()}) {
      t->anchorX = 0;  // held by the left edge, wherever the fitting leaves the right one
      t->x = x + kNumberBox;
      t->fill = ink;
    }
    pf::fitText(*name, row.name, kNameWidth, 8);
    // The session's time and stage keep their place at the line's end; the team
    // name gives way to them.
    float teamWidth = kNameWidth;
    if (!row.session.empty()) {
      auto session = pf::newText(content, "", 0, y + 18, font.normal, 9);
      session->fill = ink;
      pf::fitText(*session, row.session, kNameWidth / 2 + 10, 7);
      session->anchorX = 1;
      session->x = x + kBandWidth - 2;
      teamWidth = kNameWidth - session->measuredWidth() - 4;
    }
    pf::fitText(*team, row.team, teamWidth, 7);
  }
  // The five lines stand centred in the view, the first one in sight: the view is a
  // little lower than the lines and the margin above them together.
  const float lines = content->contentHeight();
  view->scrollToPosition(std::nullopt, std::min(0.0f, (view->viewHeight() - lines) / 2 - o.topPadding), 0);
}

}  // namespace kv
