// Team offers: which teams of a season year offer the player a seat (career
// totals against the team's six thresholds, or bought with Bux), the text of each
// row of the offer list, the salary drawn for an open offer and the unlock price
// of a locked one.
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/random.h"
#include "shell/career_records.h"
#include "shell/dictionary.h"
#include "shell/utilities.h"

namespace kv {

namespace {

struct CareerTotals {
  int wins = 0, podiums = 0, tens = 0, twenties = 0, points = 0, seasons = 0;
};

CareerTotals careerTotals() {
  CareerTotals t;
  for (const CompletedSeasonRecord& s : theSeasonsComp) {
    t.wins = saturatingAdd(t.wins, s.WinCount);
    t.podiums = saturatingAdd(t.podiums, s.PodiumCount);
    t.tens = saturatingAdd(t.tens, s.TenCount);
    t.twenties = saturatingAdd(t.twenties, s.TwentyCount);
    t.points = saturatingAdd(t.points, s.Points);
    t.seasons = saturatingAdd(t.seasons, 1);
  }
  return t;
}

// The six thresholds in the order of the requirements text, with their line key
// and whether Japanese puts the number after the words.
struct Threshold {
  int TeamRecord::*field;
  int CareerTotals::*total;
  const char* key;
  bool countedFinish;
};
constexpr Threshold kThresholds[6] = {
    {&TeamRecord::OfferWinCount, &CareerTotals::wins, "OfferMenu:12", false},
    {&TeamRecord::OfferPodiumCount, &CareerTotals::podiums, "OfferMenu:13", true},
    {&TeamRecord::OfferTenCount, &CareerTotals::tens, "OfferMenu:14", true},
    {&TeamRecord::OfferTwentyCount, &CareerTotals::twenties, "OfferMenu:15", true},
    {&TeamRecord::OfferPointCount, &CareerTotals::points, "OfferMenu:16", false},
    {&TeamRecord::OfferSeasonCompleteCount, &CareerTotals::seasons, "OfferMenu:17", false},
};

std::string requirementsText(const TeamRecord& team) {
  const bool jp = thePlayer.Language == "jp";
  std::string text = getText("OfferMenu:11");
  for (const Threshold& th : kThresholds) {
    const int need = team.*th.field;
    if (need <= 0) continue;
    const std::string n = std::to_string(need);
    text += "\n";
    if (!jp) text += n + " " + getText(th.key);
    else if (th.countedFinish) text += getText(th.key) + n + getText("OfferMenu:24");
    else text += n + getText(th.key);
  }
  return text;
}

std::string offerText(const TeamRecord& team) {
  const std::string wants = thePlayer.Language == "pl" && team.ID == 8 ? "OfferMenu:22" : "OfferMenu:18";
  return team.TeamPrincipal + " " + getText(wants) + "\n" + getText("OfferMenu:19") + ": " +
         numberToCurrency(static_cast<double>(team.OfferSalary)) + " " + getText("OfferMenu:20");
}

}  // namespace

bool updateOfferStatus(int yearID) {
  const CareerTotals totals = careerTotals();
  auto byNum = theTeamsByNum.find(yearID);
  if (byNum == theTeamsByNum.end()) return true;
  const int teams = byNum->second.size();
  for (int n = 1; n <= teams; ++n) {
    TeamRecord* team = teamOf(yearID, byNum->second[n].ID);
    if (!team) continue;
    if (!team->OfferActive) {
      bool met = true;
      for (const Threshold& th : kThresholds) met = met && team->*th.field <= totals.*th.total;
      if (met) team->OfferActive = true;
    }
    if (!team->OfferActive) {
      team->OfferUnlockPrice = (teams - n + 1) * 5;
      team->OfferDescription = requirementsText(*team);
    } else {
      const int b = 5 + 40 / n;
      team->OfferSalary = static_cast<int>(pf::rng().between(b, b + 5)) * 1000;
      team->OfferDescription = offerText(*team);
    }
  }
  return true;
}

}  // namespace kv
