/*
 * Moves the ticker rows and their side panes a small step per call, and turns the aggression dial
 * into a level. The rows follow the order already in the standings list, so sorting it is enough
 * to set them gliding. Speeds are per call, not per second.
 */
#include "race/ticker_dial.h"

#include <cmath>

#include "platform/clock.h"
#include "race/qual_record.h"
#include "race/race_text.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "shell/constants.h"
#include "shell/game_state.h"

namespace kv {

namespace {

// The step is cut to the distance left, so a move ends exactly on its target instead of swinging
// around it.
float stepTowards(float from, float to, float step) {
  const float d = std::fabs(to - from);
  const float s = std::min(step, d);
  return from < to ? from + s : from - s;
}

void movePane(TickerRow& row) {
  auto* pane = row.ExtraPaneGroup.get();
  if (!pane) return;
  float target = row.ExtraPaneRetractedX;
  if (row.ExtraPaneStatus >= 0) {
    // Fully out for less than the linger time since the change, then only its edge.
    const bool lingerOver = pf::clock().unixSeconds() >= row.ExtraPaneChangeTime + row.ExtraPaneLingerTime;
    // A selected row keeps its pane fully out however long ago the change was; a negative status
    // retracts it completely.
    target = (!row.Selected && lingerOver) ? row.ExtraPanePeekX : row.ExtraPaneExtendedX;
  }
  pane->x = stepTowards(pane->x, target, 1);
}

// Moves every row towards its place in the order of a standings list.
template <class Entries>
void placeTickerRows(RaceSimulatorRecord& screen, const Entries& standings, bool beforeStart) {
  for (int i = 1; i <= standings.size(); ++i) {
    const int key = standings.items()[size_t(i - 1)].OriginalIndex;
    if (!screen.TickerV.has(key)) continue;
    TickerRow& row = screen.TickerV[key];
    auto* g = row.Group.get();
    if (g) {
      const float place = screen.TickerVBase + float(i - 1) * (18 + screen.TickerVBuffer);
      const float d = std::fabs(g->y - place);
      if (beforeStart) {
        // Before the start the rows jump straight to the grid order, without gliding.
        g->y = place;
      } else if (d < 1) {
        row.Home = RowHome::Home;
      } else {
        // Far rows move faster and slow down near their place: from 150 away, 13 calls of 4 lead
        // to 98, 39 calls of 2 to 20, and the rest goes by 1.
        const float step = d > 100 ? 4.0f : d > 20 ? 2.0f : 1.0f;
        g->y = stepTowards(g->y, place, step);
        row.Home = RowHome::Moving;
      }
    }
    movePane(row);
  }
}

}  // namespace

// The qualifying screen is recognised by its address, so this works only with objQual itself, not
// with a copy.
bool processVTicker(RaceSimulatorRecord& screen) {
  // The qualifying screen's rows follow the qualifying order.
  if (&screen == static_cast<RaceSimulatorRecord*>(&objQual)) placeTickerRows(screen, objQual.Standings, false);
  else placeTickerRows(screen, screen.Standings, myGameStatus == gameStatusRace && screen.Laps.Curr == 0);
  return true;
}

int aggressionForDial(double styleNum) {
  // Rounding comes before the limits: 32.4 gives 32 and Low, 32.5 gives 33 and Medium.
  const int v = static_cast<int>(std::floor(styleNum + 0.5));
  return v < 33 ? driverAgroLow : v < 66 ? driverAgroMedium : driverAgroHigh;
}

bool updateDriverAgo(RaceSimulatorRecord& screen) {
  DriverAgroBox& dial = screen.DriverAgroDial;
  // Rounded the same way as in aggressionForDial, so the number shown and the level can't disagree
  // at a limit.
  const int v = static_cast<int>(std::floor(dial.StyleNum + 0.5));
  setTextOf(dial.StyleNumTxt, std::to_string(v));
  const int level = aggressionForDial(dial.StyleNum);
  setTextOf(dial.StyleTxt, raceText(level == driverAgroLow ? "Race:11" : level == driverAgroMedium ? "Race:06" : "Race:12"));
  if (myGameStatus == gameStatusRace) {
    if (RaceStandingEntry* me = playerRaceEntry()) me->DriverAgro.Curr = level;
  } else if (myGameStatus == gameStatusQual) {
    dial.Curr = level;
  }
  return true;
}

}  // namespace kv
