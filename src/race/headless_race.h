// Running races without a player at the screen: a race from its Start button to the
// results and back to the season menu, or a whole season, frame by frame through the
// real OnTimer, with the race's events resolved by a scripted player. Tests and the
// season benchmark use it; the game itself never does.
#pragma once
#include <functional>

namespace kv {

// How the scripted player drives. He plays every event through its own controls,
// as a player at the screen would, so a headless race takes the game's own paths.
struct ScriptedPlayer {
  double dial = 50;          // aggression dial, 0..100, set when the lights go out
  int pitLap = -1;           // lap on which the stop onto another dry compound is called; -1: half distance, 0: never
  int reactionFrames = 12;   // frames from lights out to his press on the start pedal
  int wheelFrames = 12;      // frames he takes over each wheel of a pit stop once its target shows
  bool followOrders = true;  // his answer to team orders
  int eventFrames = 45;      // frames he reads a dialog before answering it (or cancelling one he has no answer for)
};

struct RaceRunStats {
  long frames = 0;           // frames run from Start to the results dialog
  long heldFrames = 0;       // of them, frames the race was held
  int finishCalls = 0;       // calls of finishRace in this race (should be 1)
  bool reachedResults = false;
};

// One frame of the game: the clock moves 1/30 s, due timers run, then the tick.
void runFrame();
// Told just before and just after the tick of every frame the runner drives; the
// season benchmark counts the race model's own allocations between the two.
struct TickProbe {
  virtual ~TickProbe() = default;
  virtual void beforeTick() {}
  virtual void afterTick() {}
};
void setTickProbe(TickProbe* probe);
// Runs frames until the condition holds or maxFrames pass; true when it held.
bool runFramesUntil(const std::function<bool()>& done, long maxFrames);

// With a race shown (showRace), presses Start and runs it to the open results dialog.
// afterFrame, when given, runs after every frame (tests check the race's invariants there).
RaceRunStats runShownRace(const ScriptedPlayer& player, long maxFrames = 500000,
                          const std::function<void()>& afterFrame = {});
// Presses Done on the results and runs until the season menu is back (season saved).
bool leaveResults(long maxFrames = 1000);
// From the season menu: the hand-over to the next race of theSeason.
bool loadNextRace(long maxFrames = 1000);
// Every remaining race of the season, each left through Done; calls afterRace after each.
int runRestOfSeason(const ScriptedPlayer& player, const std::function<void(const RaceRunStats&)>& afterRace = {});

}  // namespace kv
