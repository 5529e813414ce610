// Opening qualifying for a race: the screen is built while none exists, the stored
// session (or a new one with every other car's plans) is loaded, and the screen is
// reset to the start of Q1 with the stored clock, so the stages already driven are
// replayed frame by frame.
#include "caranim/car_animator.h"
#include "platform/log.h"
#include "race/flags.h"
#include "race/qualifying.h"
#include "race/ticker_dial.h"
#include "race/widget_access.h"
#include "screen/qual_screen.h"
#include "screen/screen_services.h"
#include "shell/career_records.h"
#include "shell/game_state.h"
#include "shell/season_record.h"

namespace kv {

namespace {

void fillStandings() {
  auto& list = objQual.Standings;
  list.clear();
  const int Y = theSeason.YearID;
  const auto& order = theTeamsByNum[Y];
  for (int n = 1; n <= order.size(); ++n) {
    const int teamID = order.items()[size_t(n - 1)].ID;
    for (int s = 1; s <= 2; ++s) {
      QualStandingEntry e;
      e.OriginalIndex = (n - 1) * 2 + s;
      e.isPlayer = teamID == theSeason.TeamID && s == 2;
      const auto& team = theTeams[Y][teamID];
      e.NameTxt = e.isPlayer ? thePlayer.NameCode : (team.TeamMember.has(s) ? team.TeamMember.items()[size_t(s - 1)].NameCode : "");
      e.TeamNum = n;
      e.TeamID = e.TeamIndex = teamID;
      e.DriverNum = e.DriverIndex = s;
      list.push_back(std::move(e));
    }
  }
}

}  // namespace

bool showQual(int raceIndex) {
  myGameStatus = gameStatusQual;
  if (!groupQual) {
    resetQualRecord();
    buildQualSimulator(thePlayer.Team, raceIndex);
  }
  QualSimulatorRecord& q = objQual;
  if (!loadQual(q)) {
    // The session could not be read (the player has been told): no screen runs on
    // a session that is not stored, so the one just built goes with it.
    removeQualScreen();
    resetQualRecord();
    currEventType = 0;
    myGameStatus = gameStatusMainMenu;
    return false;
  }
  q.Stage = 1;
  q.PendingElimination = 0;
  q.QualComplete = false;
  q.Time.Value = q.QualCurr - q.QualStart;
  q.Time.Increment = 1;
  setSequenceOf(q.SpeedControl, "1x");
  q.Intro.Timer = 0;
  setAlphaOf(q.Intro.IntroImage, 0.0f);
  setAlphaOf(q.Intro.Group, 1.0f);
  currEventType = 0;

  const auto& races = theRaces[theSeason.YearID];
  const CalendarRace race = races.has(raceIndex) ? races.items()[size_t(raceIndex - 1)] : CalendarRace{};
  setTextOf(q.HeadingCircuitTxt, race.Name);
  fitCircuitName(q);
  setSequenceOf(q.TitleFlagSprite, std::to_string(race.CountryImageIndex));
  const auto& team = theTeams[theSeason.YearID][thePlayer.Team];
  showNameToScreenEdge(q.DriverTxt, thePlayer.Name, 14, 10);
  showNameToScreenEdge(q.TeamTxt, team.TeamName, 12, 9);
  setSequenceOf(q.QualRunObj.CarSprite, std::to_string(team.ImageIndex));

  q.Tyre.TyreSetIndex = 0;
  updateTyreBox(q);
  q.DriverAgroDial.Curr = driverAgroMedium;
  q.DriverAgroDial.StyleNum = 50;
  if (auto* knob = q.DriverAgroDial.Image.get()) knob->rotation = 0;
  updateDriverAgo(q);
  q.Turn.TimerFlyOut = 0;
  setRaceFlagStatus(flagStatusStart, q);

  q.Status = qualStatusSetup;
  fillStandings();
  updateQualStatus();
  setVisibleOf(groupQual, true);
  pf::log("showQual: race " + std::to_string(raceIndex) + " clock " + std::to_string(int(q.Time.Value)));
  return true;
}

}  // namespace kv
