// The qualifying classification: where each car is on its planned runs at the
// current clock, its best counted lap of a stage, the elimination zone, the order,
// and the ticker rows and map sprites that show it.
#include <algorithm>

#include "caranim/car_animator.h"
#include "platform/clock.h"
#include "race/qualifying.h"
#include "race/widget_access.h"
#include "shell/career_records.h"
#include "shell/season_record.h"
#include "shell/utilities.h"

namespace kv {

namespace {

// Looks up with find, so asking about an unknown team or seat adds no empty entry. The pointer
// leads into objQual itself, and null means the car has no planned runs.
List1<QualRunRecord>* runsOf(int teamID, int seat) {
  auto team = objQual.Activity.find(teamID);
  if (team == objQual.Activity.end()) return nullptr;
  auto driver = team->second.find(seat);
  return driver == team->second.end() ? nullptr : &driver->second;
}

// An empty time and a time of 0 both count as no lap.
bool hasLap(const std::optional<double>& t) { return t && *t != 0; }

// Team numbers start at 1, the vector at 0. An unknown number gives 0, which callers pass on
// unchecked; runsOf answers null for an ID without activity.
int teamIDOfNum(int teamNum) {
  auto order = theTeamsByNum.find(theSeason.YearID);
  if (order == theTeamsByNum.end() || !order->second.has(teamNum)) return 0;
  return order->second.items()[size_t(teamNum - 1)].ID;
}

int imageIndexOf(int teamID) {
  auto year = theTeams.find(theSeason.YearID);
  if (year == theTeams.end()) return 0;
  auto team = year->second.find(teamID);
  return team == year->second.end() ? 0 : team->second.ImageIndex;
}

// Calls fn with each view's animator and that view's index of the car.
template <class Fn>
void forEachAnimator(QualStandingEntry& e, Fn&& fn) {
  // A view without an animator is skipped. The index goes by reference, so fn can store a new
  // sprite number in the entry.
  if (auto& a = objQual.QualSetupObj.carAnim) fn(*a, e.carAnimIndexSetup);
  if (auto& a = objQual.QualRunObj.carAnim) fn(*a, e.carAnimIndexRun);
}

void finishSprite(QualStandingEntry& e) {
  if (!e.Animating) return;
  // Index 0 means no sprite in that view. Clearing it, and Animating below, makes repeated calls
  // harmless.
  forEachAnimator(e, [](CarAnimator& a, int& index) {
    if (index > 0) a.finishCar(index);
    index = 0;
  });
  e.Animating = false;
}

// A car that ran dry before the clock stays dry for good: it never got back to
// the garage, so every later run of it is dry too.
bool carRanDry(int teamID, int seat, double clock) {
  const auto* runs = runsOf(teamID, seat);
  if (!runs) return false;
  // Runs of all stages are searched, not just the current one, so a car that ran dry earlier stays
  // marked.
  for (const auto& run : *runs)
    for (const auto& lap : run.Lap)
      for (const auto& s : lap.Sector)
        if (s.Status == sectorStatusFuelEmpty && s.StartTime && *s.StartTime <= clock) return true;
  return false;
}

void moveSprite(QualStandingEntry& e, int teamID, const CurrentLap& at) {
  // Acts once per sector, when getCurrentLap reports a new one. A found lap also guarantees that
  // runsOf is not null and that the 1-based indices below are valid.
  if (!at.found || !at.info.NewSector) return;
  const auto& run = (*runsOf(teamID, e.DriverNum)).items()[size_t(at.info.RunIndex - 1)];
  const auto& lap = run.Lap.items()[size_t(at.info.LapIndex - 1)];
  const auto& sector = lap.Sector.items()[size_t(at.info.SectorIndex - 1)];
  if (at.info.SectorIndex == 1) finishSprite(e);  // a fresh sprite for each new lap
  if (e.Animating) {
    forEachAnimator(e, [&](CarAnimator& a, int index) {
      if (index <= 0) return;
      if (at.info.FuelEmpty) a.changeFuelEmptyStatus(true, index);
      else a.changeTime(at.info.SectorIndex, sector.DurTime, index);
    });
    return;
  }
  // A sprite may have to start in the middle of a lap, so it is given the lap's start time and the
  // current sector. A dry car gets no duration.
  const double lapStart = lap.Sector.items()[0].StartTime.value_or(run.RunStart);
  std::optional<double> duration;
  if (!at.info.FuelEmpty) duration = sector.DurTime;
  const int image = imageIndexOf(teamID);
  bool started = false;
  forEachAnimator(e, [&](CarAnimator& a, int& index) {
    index = a.startCar(duration, lapStart, image, at.info.SectorIndex);
    started = true;
  });
  // If neither view has an animator, this stays false and the next new sector tries again.
  e.Animating = started;
}

// The pane's own compound icon, 12 by 12 at its right end: the one picture in the
// pane's group (the row's tyre-history icons belong to the race's view).
pf::SpriteObject* paneTyreIcon(const TickerRow& row) {
  auto* pane = row.ExtraPaneGroup.get();
  if (!pane) return nullptr;
  for (const auto& child : pane->children())
    if (child->kind() == pf::DisplayObject::Kind::Sprite) return static_cast<pf::SpriteObject*>(child.get());
  return nullptr;
}

void fillExtraPane(TickerRow& row, QualStandingEntry& e, int teamID, const CurrentLap& at) {
  int state = -1;
  std::string l1 = "-", l2 = "-", mid;
  std::optional<std::string> timeText;
  const std::string running = formatTime(at.elapsed, timeTypeTenths);
  // Tested first, because a dry lap still carries its out, flying or in type.
  if (at.found && at.info.FuelEmpty) {
    state = LapTypeQualFuelEmpty;
    l1 = "FUEL", l2 = "EMPTY";
    timeText = "Fuel";
  } else if (at.found && at.info.LapType == LapTypeQualOut) {
    state = LapTypeQualOut;
    l1 = "OUT", l2 = "LAP";
    timeText = "Out";
  } else if (at.found && at.info.LapType == LapTypeQualFlying) {
    state = LapTypeQualFlying;
    l1 = l2 = "";
    mid = running;
    timeText = running;
  } else if (at.found && at.info.LapType == LapTypeQualIn) {
    state = LapTypeQualIn;
    l1 = "IN", l2 = "LAP";
  }
  if (!at.found) finishSprite(e);
  setTextOf(row.ExtraPaneL1Txt, l1);
  setTextOf(row.ExtraPaneL2Txt, l2);
  setTextOf(row.ExtraPaneMidTxt, mid);
  // A counted lap time takes precedence over the running text. The caller must have written
  // TimeTxt before this, or its dash would replace the text.
  if (timeText && !hasLap(e.LapTime)) setTextOf(row.TimeTxt, *timeText);
  // The change time and the tyre icon are touched on a change of state alone, so the stamp keeps
  // the moment the state began.
  if (state != row.ExtraPaneStatus) {
    row.ExtraPaneStatus = state;
    row.ExtraPaneChangeTime = pf::clock().unixSeconds();
    if (state > 0) {
      const TyreSetRecord* set = findTyreSet(objQual, teamID, e.DriverNum, at.tyreSetIndex);
      if (auto* icon = paneTyreIcon(row); icon && set) icon->setSequence(std::to_string(set->TyreTypeIndex));
    }
  }
}

}  // namespace

// Walks each started run of the current stage, adding sector times until it reaches the sector the
// clock is in. With a start at 100, sectors of 30 and a clock of 145, sector 1 ends at 130, so the
// car is in sector 2 with 45 elapsed. No match means the car is on none of its runs.
CurrentLap getCurrentLap(int teamID, int seat, bool trackSectors) {
  CurrentLap out;
  auto* runs = runsOf(teamID, seat);
  if (!runs) return out;
  const double clock = objQual.Time.Value;
  for (int r = 1; r <= runs->size(); ++r) {
    auto& run = (*runs)[r];
    if (run.RunStart > clock || run.Stage != objQual.Stage) continue;
    double t = run.RunStart;
    for (int l = 1; l <= run.Lap.size(); ++l) {
      auto& lap = run.Lap[l];
      if (t > clock) break;
      const double lapStart = t;
      for (int s = 1; s <= 3; ++s) {
        const auto& sector = lap.Sector.items()[size_t(s - 1)];
        const bool dry = sector.Status == sectorStatusFuelEmpty;
        // A dry sector fails this test whatever the clock says, so the walk stops there for good.
        if (sector.Status == sectorStatusOK && t + sector.DurTime < clock) {
          t += sector.DurTime;
          continue;
        }
        if (!dry && sector.Status != sectorStatusOK) continue;
        out.found = true;
        out.elapsed = clock - lapStart;
        out.tyreSetIndex = run.TyreSetIndex;
        out.info = {lap.Type, r, l, s, dry, dry ? s : 0, false};
        // With tracking, the sector is remembered in the lap, so NewSector is true on the first
        // call in each sector and false afterwards. A second tracking caller would use up the
        // signal moveSprite waits for.
        if (trackSectors || dry) out.info.NewSector = lap.SectorIndex != s;
        if (trackSectors) lap.SectorIndex = s;
        return out;
      }
    }
  }
  return out;
}

std::optional<QualLapTime> getFastestQualLap(int teamID, int seat, int stage) {
  const auto* runs = runsOf(teamID, seat);
  if (!runs) return std::nullopt;
  const double clock = objQual.Time.Value;
  std::optional<QualLapTime> best;
  for (const auto& run : *runs) {
    if (run.Stage != stage && run.Stage != stage - 1) continue;
    const int end = getStageLength(run.Stage).second;
    for (const auto& lap : run.Lap) {
      if (lap.Type != LapTypeQualFlying) continue;
      const auto& first = lap.Sector.items()[0];
      const auto& last = lap.Sector.items()[2];
      // A lap counts if it began before its stage ended, even when it finishes later: with an end
      // of 600, a start at 599 counts and one at 600 does not.
      if (!first.StartTime || *first.StartTime >= end || !last.StartTime) continue;
      if (last.Status == sectorStatusFuelEmpty) continue;
      double time = 0;
      for (const auto& s : lap.Sector)
        if (s.Status != sectorStatusFuelEmpty) time += s.DurTime;
      const bool ended = *last.StartTime + last.DurTime < clock;
      // The current stage's laps must be over by the clock; those of the stage before are taken
      // without this test.
      if (!ended && run.Stage == stage) continue;
      const QualLapTime lapTime{time, *last.StartTime};
      if (!best || time < best->time || (time == best->time && lapTime.lastSectorStart < best->lastSectorStart))
        best = lapTime;
    }
  }
  return best;
}

// Integer division: 20 cars give 5, 24 give 7, and 10 or fewer give 0.
int qualDropZoneSize(int numDrivers) { return std::max(0, (numDrivers - 10) / 2); }

bool isInQualDropZone(int position, int stage) {
  auto year = theYears.find(theSeason.YearID);
  const int n = year == theYears.end() ? 0 : year->second.NumDrivers;
  const int z = qualDropZoneSize(n);
  // With 20 cars, places 16 to 20 are in the zone in stages 1 and 2, and 11 to 20 in stages 3 and
  // 4.
  if (stage == 1 || stage == 2) return n - position < z;
  if (stage == 3 || stage == 4) return n - position < 2 * z;
  return false;
}

// Decides by elimination stage, then having a lap, having a start time, the lap time, the earlier
// last sector and finally OriginalIndex. Both sides must go through the same tests in the same
// order, or the sort would lack a consistent ordering.
bool qualOrderBefore(const QualStandingEntry& a, const QualStandingEntry& b) {
  if (a.EliminatedStage != b.EliminatedStage) return a.EliminatedStage > b.EliminatedStage;
  const bool al = hasLap(a.LapTime), bl = hasLap(b.LapTime);
  if (al != bl) return al;
  if (!al) return a.OriginalIndex < b.OriginalIndex;
  const bool as = a.StartTime.has_value(), bs = b.StartTime.has_value();
  if (as != bs) return as;
  if (*a.LapTime != *b.LapTime) return *a.LapTime < *b.LapTime;
  if (as && *a.StartTime != *b.StartTime) return *a.StartTime < *b.StartTime;
  return a.OriginalIndex < b.OriginalIndex;
}

// Refreshes every entry first and sorts last, so p, and with it the place and drop-zone colour on
// a row, comes from the order the previous call left. Rows are found by OriginalIndex and so stay
// with their car when the entries move.
void updateQualStandings() {
  auto& list = objQual.Standings;
  for (int p = 1; p <= list.size(); ++p) {
    QualStandingEntry& e = list[p];
    const int teamID = teamIDOfNum(e.TeamNum);
    TickerRow* row = objQual.TickerV.has(e.OriginalIndex) ? &objQual.TickerV[e.OriginalIndex] : nullptr;
    if (e.Eliminated) {
      if (row) setVisibleOf(row->Group, false);
      finishSprite(e);
      // Eliminated cars no longer get a stage lap, so their FastestLap is what orders them among
      // themselves.
      e.LapTime = e.FastestLap;
      continue;
    }
    if (const auto best = getFastestQualLap(teamID, e.DriverNum, objQual.Stage)) {
      e.LapTime = best->time;
      e.StartTime = best->lastSectorStart;
    } else {
      e.LapTime.reset();
      e.StartTime.reset();
    }
    const CurrentLap at = getCurrentLap(teamID, e.DriverNum, true);
    e.FuelEmpty = carRanDry(teamID, e.DriverNum, objQual.Time.Value);
    moveSprite(e, teamID, at);
    if (!row) continue;
    setVisibleOf(row->Group, true);
    setTextOf(row->NameTxt, e.NameTxt);
    if (auto* name = row->NameTxt.get()) {
      name->anchorX = 0;
      if (auto* bg = row->BgImage.get()) name->x = bg->x - 24;
    }
    setTextOf(row->PosTxt, std::to_string(p));
    setTextOf(row->TimeTxt, hasLap(e.LapTime) ? formatTime(*e.LapTime, timeTypeTenths) : "-");
    fillExtraPane(*row, e, teamID, at);
    const bool drop = isInQualDropZone(p, objQual.Stage);
    if (e.isPlayer) {
      setSequenceOf(row->BgImage, drop ? "dropzonehighlight" : "hilight");
      setFillOf(row->BgPoly, 251, 176, 59);
    } else {
      setSequenceOf(row->BgImage, drop ? "dropzone" : "normal");
      setFillOf(row->BgPoly, 255, 255, 255);
    }
    setFillOf(row->NameTxt, 0, 0, 0);
    setFillOf(row->TimeTxt, 0, 0, 0);
    setFillOf(row->PosIndicator, 0, 0, 0);
  }
  // The position box keeps what its builder gave it: the ticker shows the order.
  std::stable_sort(list.begin(), list.end(), qualOrderBefore);
}

int playerQualStanding() {
  for (int i = 1; i <= objQual.Standings.size(); ++i)
    if (objQual.Standings[i].isPlayer) return i;
  return 0;
}

// The pointer is to a slot in the list: after the next sort in updateQualStandings it may refer to
// another car, so fetch it again.
QualStandingEntry* playerQualEntry() {
  const int i = playerQualStanding();
  return i > 0 ? &objQual.Standings[i] : nullptr;
}

}  // namespace kv
