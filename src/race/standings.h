// The orderings of the game (race running order, drivers' and constructors'
// championships) and the lookups built on them; updateStandings sorts a list and
// writes it to the screen that shows it.
#pragma once
#include <optional>

#include "race/race_record.h"

namespace kv {

// Race order: running cars by score, then retired cars by later retirement; the
// tie-breaks on team id and seat make the order total.
bool raceOrderBefore(const RaceStandingEntry& a, const RaceStandingEntry& b);

void updateStandings(int standingType, bool refresh);
// The player's 1-based position in the list of that kind; 0 when absent.
int playerStanding(int standingType);
// The player's standings entry in the race, or nullptr when the player is not in it.
RaceStandingEntry* playerRaceEntry();
bool addChampionshipPoints(int teamID, int seat, int points);
std::optional<int> getTeamNumFromID(int teamID);
int getDriverStanding(int seasonID);
double rotationFixer(double angle);

}  // namespace kv
