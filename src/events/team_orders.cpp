// Team orders: once a race, with the team-mate right ahead or behind, the principal
// asks for a swap. Following or ignoring each turns out one of two ways by a draw;
// the outcome changes lap scores at once or leaves a bonus or penalty for the next lap.
#include "events/event_parts.h"
#include "events/event_rules.h"
#include "platform/random.h"
#include "race/race_context.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"

namespace kv {

namespace {

// The names the texts use: the team-mate's short name and the principal.
struct OrdersNames {
  std::string mate, principal;
};

// Both names stay empty when the team is not found, and the mate's alone when the team has no
// member 1. The texts are still built, just without the names.
OrdersNames ordersNames() {
  OrdersNames n;
  if (const TeamRecord* team = mutableTeam(theSeason.YearID, thePlayer.Team)) {
    n.principal = team->TeamPrincipal;
    if (team->TeamMember.has(1)) n.mate = team->TeamMember[1].NameShort;
  }
  return n;
}

std::string k(const char* key) { return getText(key); }

// Id 1 asks with one pair of texts and any other id with the second pair. Polish leaves out the
// team-mate's name in both.
std::string requestText(int id, const OrdersNames& n, const std::string& lang) {
  const bool pl = lang == "pl";
  if (id == 1) return k("Event:35") + " " + n.principal + " " + k("Event:36") + (pl ? "" : " " + n.mate + " ") + k("Event:37");
  return k("Event:35") + " " + n.principal + " " + k("Event:38") + (pl ? "" : " " + n.mate + " - ") + k("Event:39");
}

// The principal's reaction to an outcome, in the word order each language needs.
std::string outcomeText(char outcome, const OrdersNames& n, const std::string& lang) {
  const std::string& m = n.mate;
  const std::string& p = n.principal;
  // Languages other than these three take the last return of each case, so a new language needs a
  // branch here only if its word order differs.
  const bool pl = lang == "pl", tr = lang == "tr", jp = lang == "jp";
  switch (outcome) {
    case 'A':
      if (tr) return k("Event:55") + ". " + p + " " + k("Event:57");
      if (pl) return k("Event:55") + ". " + k("Event:57");
      return k("Event:55") + " " + m + " " + k("Event:56") + " - " + p + " " + k("Event:57");
    case 'B':
      if (jp) return k("Event:55") + " " + m + " " + k("Event:58") + " " + m + " " + k("Event:97") + " " + p + " " + k("Event:59");
      if (tr) return k("Event:55") + " " + k("Event:58") + " " + p + " " + k("Event:59");
      if (pl) return k("Event:55") + ", " + k("Event:59");
      return k("Event:55") + " " + m + " " + k("Event:58") + " - " + p + " " + k("Event:59");
    case 'C': {
      // The ending is shared by all four variants of this outcome; they differ only in how they
      // lead up to it.
      const std::string ending = " " + k("Event:61") + " " + m + " " + k("Event:62");
      if (jp) return k("Event:60") + " " + m + k("Event:98") + " " + p + ending;
      if (tr) return k("Event:60") + ". " + p + ending;
      if (pl) return k("Event:60") + "." + ending;
      return k("Event:60") + " " + m + " - " + p + ending;
    }
    case 'D': {
      // Event:93 follows the name without a space, so it reads as a suffix of the name.
      const std::string ending = " " + k("Event:64") + " " + m + k("Event:93") + "!";
      if (tr) return k("Event:60") + " " + k("Event:63") + " " + p + ending;
      if (pl) return k("Event:60") + "," + ending;
      return k("Event:60") + " " + m + ", " + k("Event:63") + " - " + p + ending;
    }
    case 'E':
      if (pl) return k("Event:65");
      return k("Event:65") + " " + m + " " + k("Event:66") + " - " + p + " " + k("Event:67");
    case 'F':
      return k("Event:68") + " " + m + (pl ? "" : " " + k("Event:69") + " - " + p) + " " + k("Event:70");
    case 'G': {
      std::string s = k("Event:71");
      // Polish skips this middle part, and with it the principal, but still names the team-mate in
      // the return below.
      if (!pl) s += " " + m + (tr || jp ? k("Event:94") : "") + " - " + p + " " + k("Event:72");
      return s + " " + m + " " + k("Event:73");
    }
    default:  // 'H'
      return k("Event:68") + " " + m + " " + k("Event:74") + " - " + p + " " + (pl ? k("Event:96") : k("Event:64")) +
             " " + m + k("Event:93") + "!\n\n" + k("Event:75");
  }
}

}  // namespace

// Gives the team-mate's place in the race standings, counted from 1, or 0 when the player has no
// place or no other entry shares the team. Callers must test for 0 before using it as an index.
int teamMateStanding() {
  const int me = playerStanding(standingTypeRace);
  if (me == 0) return 0;
  const int team = objRace.Standings[me].TeamIndex;
  for (int i = 1; i <= objRace.Standings.size(); ++i)
    if (i != me && objRace.Standings[i].TeamIndex == team) return i;
  return 0;
}

// The OK button covers the full width of the bar where Ignore and Follow each take half, so the
// two sets must not be visible together. OK starts hidden, and answering swaps the sets. The
// handlers keep a reference to owner, which therefore has to outlive the buttons.
void buildTeamOrders(EventRecord& rec, RaceSimulatorRecord& owner, const EventPanel& p) {
  pf::Group* g = rec.Group.get();
  const float barTop = p.bottom() - kButtonBarHeight;
  rec.IgnoreButton = makeEventButton(g, "OrdersIgnore", p.left(), barTop, p.w / 2, kButtonBarHeight, getText("Event:05"),
                                     [&owner] { answerTeamOrders(owner, false); });
  rec.FollowButton = makeEventButton(g, "OrdersFollow", p.cx, barTop, p.w / 2, kButtonBarHeight, getText("Event:04"),
                                     [&owner] { answerTeamOrders(owner, true); });
  rec.ButtonLineVert = pf::newRect(g, p.cx - 0.5f, barTop, 1, kButtonBarHeight);
  rec.ButtonLineVert->setFillColor(200, 200, 200);
  rec.OkButton = makeEventButton(g, "OrdersOK", p.left(), barTop, p.w, kButtonBarHeight, "OK",
                                 [&owner] { hideEvent(owner); });
  setButtonVisible(rec.OkButton, false);
}

void showTeamOrders(EventRecord& rec, RaceSimulatorRecord& owner) {
  setVisibleOf(rec.ButtonLineVert, true);
  setFrameTexts(owner, getText("Event:34"), "");
  const int me = playerStanding(standingTypeRace), mate = teamMateStanding();
  // A smaller standing is further ahead. A player in 4 with the mate in 5 gets request 1, and a
  // player in 5 with the mate in 4 gets request 2. With no team-mate found it falls back to 1.
  rec.Id = mate == 0 || me < mate ? 1 : 2;
  // Zero means unanswered; without this reset answerTeamOrders would refuse the answer at the next
  // opening.
  rec.Outcome = 0;
  setTextOf(owner.Event[1].ExplanationTxt, requestText(rec.Id, ordersNames(), thePlayer.Language));
  setButtonVisible(rec.FollowButton, true);
  setButtonVisible(rec.IgnoreButton, true);
  setButtonVisible(rec.OkButton, false);
}

bool answerTeamOrders(RaceSimulatorRecord& owner, bool follow) {
  EventRecord& rec = owner.Event[eventTypeOrders];
  // One answer per opening: the buttons go as soon as it is given.
  if (currEventType != eventTypeOrders || rec.Outcome != 0) return false;
  // The places are looked up again rather than kept from the opening, so the scores changed are
  // those of the entries holding these places now.
  const int me = playerStanding(standingTypeRace), mate = teamMateStanding();
  if (me == 0) return false;
  RaceStandingEntry& player = owner.Standings[me];
  RaceStandingEntry* teamMate = mate != 0 ? &owner.Standings[mate] : nullptr;
  const int draw = static_cast<int>(pf::rng().between(1, 2));
  // With no team-mate the player's own score stands in, so the rule still gets a number to work
  // with; the mate score it returns is then dropped.
  const double sm = teamMate ? teamMate->CurrLapScore : player.CurrLapScore;
  // The rule takes the request shown, the answer and a draw of 1 or 2, which gives the eight
  // outcomes their letters. It works on copies of the scores, and the lines below write them back.
  const OrdersResult r = teamOrdersResult(rec.Id, follow, draw, player.CurrLapScore, sm);
  // Storing the letter also shuts out a second answer, which would apply the score changes twice.
  rec.Outcome = r.outcome;
  player.CurrLapScore = r.playerScore;
  if (teamMate) teamMate->CurrLapScore = r.mateScore;
  // The delta is added, so a bonus or penalty already waiting for the next lap is kept, whereas
  // the start event overwrites it.
  player.NewScoreDelta += r.playerDelta;
  setTextOf(owner.Event[1].ExplanationTxt, outcomeText(r.outcome, ordersNames(), thePlayer.Language));
  setButtonVisible(rec.OkButton, true);
  setButtonVisible(rec.FollowButton, false);
  setButtonVisible(rec.IgnoreButton, false);
  setVisibleOf(rec.ButtonLineVert, false);
  return true;
}

}  // namespace kv
