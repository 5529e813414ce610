// The scripted player at the wheel of a driving challenge: each frame he looks at
// the road ahead and works the controls as a player's fingers would, through
// touches on the wheel, the brake and the limiter button (each on its own
// finger). The headless races and the tests use him; the game itself never does.
#pragma once

namespace kv {

class ScriptedDriver {
 public:
  // Whether an event of this type is one he drives (the four race challenges and the test drive).
  static bool drives(int eventType);
  // One frame of the open driving event of this type (the race's or the test drive's).
  void drive(int eventType);
  // Lifts every finger he has down (the event is over or gone).
  void letGo();

 private:
  bool wheelDown_ = false;
  double phi_ = 90;  // where his finger is on the wheel, degrees about its centre
  bool braking_ = false;
  float brakeX_ = 0, brakeY_ = 0;
};

// What a script's `drive` lines play: the scripted player at the wheel of whatever
// driving event is open now, his fingers lifted when none is or the drive ends.
void driveOpenChallenge(bool driving);

}  // namespace kv
