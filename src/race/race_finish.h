// The end of a race: points, prize money, salary and premium currency, the season's
// counters, achievements and leaderboard, upgrade wear and the rival-upgrade
// lottery, news, the result record, the analytics event and the cloud report.
#pragma once
#include <string>

namespace kv {

struct TeamRecord;

// Rewards the race once: a second call for the same race (a retirement confirmed
// after the chequered flag) changes nothing.
bool finishRace();

// Championship points of a place (0 below tenth), doubled in year 2's race 19.
int pointsForPlace(int place, int yearID, int raceIndex);
// Prize money of a place in a field of n cars.
long long prizeForPlace(int place, int n);
// Bux of a place, before the one for places gained.
int buxForPlace(int place);
// The rival-upgrade lottery of a race the player finished at `place`: on a win a car
// of another team near him in the race order brings its team a new upgrade. Returns
// that team, its news text in `message`; nullptr when the draw was lost.
const TeamRecord* runUpgradeLottery(int place, std::string& message);

}  // namespace kv
