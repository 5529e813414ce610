// The rules of the driving challenges as plain functions of numbers: steering
// input, steering torque and drive force of the car model, the avoid challenge's
// sideways step and clock, and the grades of every challenge. The events apply
// them; tests read them as tables.
#pragma once
#include <string>

namespace kv {

// The car model's constants as every driving car is built with them.
struct CarHandling {
  double power = 1.65;     // drive force while accelerating
  double braking = -1.45;  // drive force while braking (backwards)
  double turn = 2.5;       // degrees a tick of a held turn button, and the largest steering torque
  double skid = 50;        // sideways speed above which the car skids
  double drift = 0.00395;  // grip factor of the sideways impulse (dry)
  double maxSpeed = 240;
};
inline constexpr double kWetDrift = 0.001975;
// The force-driven car handles as an 18 x 36 box at density 0.525 (display units,
// 30 a metre) while it still collides with its drawn 36 x 72 outline.
inline constexpr double kCarMass = 0.378;       // kg
inline constexpr double kCarInertia = 0.0567;   // kg·m²

// The wheel angle after one tick of the turn buttons (held left and/or right),
// from a wheel angle in [0, 360); the result stays in [0, 360].
double steeringInput(double wheelAngle, bool left, bool right, double turn);
// Torque towards the wheel's heading: the difference taken the short way round
// (in (-180, 180]), in proportion when close, at most L = turn x (1 - speed/max),
// never below turn / 2.
double steeringTorque(double wheelAngle, double heading, double speed, double turn, double maxSpeed);
// The force along the heading: the brake slows the car but never reverses it.
double driveForce(bool brake, double speed, double power, double braking, double maxSpeed);

// The avoid challenge: sideways step of the player's car for a wheel angle, and
// the seconds left on its clock at an event tick.
double avoidSideStep(double wheelAngle, double turn);
int avoidSecondsLeft(int timer);

struct DrivingGrade {
  std::string line1;  // FinishTxt1 (built from the dictionary)
  std::string line2;  // FinishTxt2
  int scoreDelta;
};
// Chicane and hairpin: g ticks driven against the base b (132, 204 on circuit 18).
DrivingGrade challengeGrade(int ticksDriven, int base, int lives);
// Pit limiter: base 165; a finishing speed above the limit costs 50 whatever the time.
DrivingGrade limiterGrade(int ticksDriven, int finishingSpeed, int lives);
// Avoid: by the lives left; `language` chooses Polish's own form for one life.
DrivingGrade avoidGrade(int livesLeft, const std::string& language);

}  // namespace kv
