/*
 * Turns wheel angles, speeds, ticks and lives into steering, forces and grades. Nothing is kept
 * between calls; the grade functions also read texts from the dictionary. A grade tests its
 * overriding failure first, then walks its bands in rising order, so the first match wins.
 */
#include "events/driving_rules.h"

#include <algorithm>
#include <cmath>

#include "events/event_rules.h"
#include "shell/constants.h"
#include "shell/dictionary.h"

namespace kv {

double steeringInput(double a, bool left, bool right, double turn) {
  // Left is applied before right, each with its own wrap, so holding both cancels out: 1 goes to
  // 358.5 and back to 1 at a turn of 2.5.
  if (left) {
    a -= turn;
    if (a < 0) a += 360;
  }
  if (right) {
    a += turn;
    if (a > 360) a -= 360;
  }
  return a;
}

double steeringTorque(double wheelAngle, double heading, double speed, double turn, double maxSpeed) {
  // fmod keeps the sign of the difference, so both half-turn corrections below are needed.
  double d = std::fmod(wheelAngle - heading, 360.0);
  // The short way round: a heading of 359.7 with the wheel at 0 is 0.3 off, not 359.7.
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  // With turn 2.5 and maximum 240, the limit is 1.875 at speed 60 and stays at 1.25 from 120 up.
  const double limit = std::max(turn / 2, turn * (1 - std::min(speed, maxSpeed) / maxSpeed));
  return std::clamp(d, -limit, limit);
}

double driveForce(bool brake, double speed, double power, double braking, double maxSpeed) {
  // Cutting the force at 10 and below keeps a held brake from pushing the car backwards.
  if (brake) return speed <= 10 ? 0 : braking;
  return speed < maxSpeed ? power : 0;
}

double avoidSideStep(double a, double turn) {
  // The step grows over the first 45 degrees: 22.5 gives half a turn to one side, 337.5 the same
  // to the other.
  if (a < 180) return a < 45 ? a / 45 * turn : turn;
  if (a > 180) return a > 315 ? -(360 - a) / 45 * turn : -turn;
  return 0;
}

int avoidSecondsLeft(int timer) {
  const int left = kPlayTimeOut - timer;
  // To the nearest second, halves going up.
  return static_cast<int>(std::floor(left / double(kEventSecond) + 0.5));
}

namespace {

std::string timeLine(int ticksDriven) {
  return getText("Event:42") + " " + playClockText(ticksDriven) + " " + getText("Event:43");
}

}  // namespace

DrivingGrade challengeGrade(int g, int b, int lives) {
  if (lives <= 0) return {getText("Event:53"), getText("Event:54"), -8};
  struct Band {
    int upTo;
    const char* key;
    int delta;
  };
  // With base 132 the bands end at 132, 135, 139 and 148, so 137 ticks earn 3.
  const Band bands[] = {{b, "Event:44", 10}, {b + 3, "Event:45", 5}, {b + 7, "Event:46", 3}, {b + 16, "Event:47", 1}};
  for (const Band& band : bands)
    if (g <= band.upTo) return {timeLine(g), getText(band.key), band.delta};
  return {timeLine(g), getText("Event:48"), -5};
}

DrivingGrade limiterGrade(int g, int finishingSpeed, int lives) {
  if (lives <= 0) return {getText("Event:53"), getText("Event:54"), -8};
  const std::string line1 = timeLine(g) + "\n" + getText("Event:106") + " " + std::to_string(finishingSpeed) + " km/h";
  // Tested before the time bands, so a fast run cannot make up for speeding.
  if (finishingSpeed > eventPitLimiterSpeed) return {line1, getText("Event:105"), -50};
  struct Band {
    int upTo;
    const char* key;
    int delta;
  };
  const Band bands[] = {{165, "Event:44", 10}, {187, "Event:109", 5}, {209, "Event:110", 2}, {231, "Event:103", -1}};
  for (const Band& band : bands)
    if (g <= band.upTo) return {line1, getText(band.key), band.delta};
  return {line1, getText("Event:104"), -4};
}

DrivingGrade avoidGrade(int L, const std::string& language) {
  const std::string line1 = getText("Event:50") + " " + std::to_string(L) + " " +
                            getText(language == "pl" && L == 1 ? "Event:95" : "Event:51");
  if (L <= 1) return {line1, getText("Event:48"), -5};
  if (L >= 5) return {line1, getText("Event:44"), 10};
  // Two to four lives are worth their own number: 3 shows "0.30" and scores 3.
  return {line1, getText("Event:52") + " 0." + std::to_string(L) + "0 " + getText("Event:43") + "!", L};
}

}  // namespace kv
