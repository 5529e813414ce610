// The race radio: one pending message that lap steps, consumables, the weather and
// events propose by rank, shown at the end of each lap and flown in from the right.
#pragma once
#include <string>

#include "platform/audio.h"
#include "race/race_record.h"

namespace kv {

enum class RadioAccept {
  Always,           // replaces whatever is pending
  RankTest,         // only above the pending rank
  SkipShownRankTest // as RankTest, and never the text on display
};

// Offers a candidate to objRace's radio queue; true when it became the pending one.
bool proposeRadio(const std::string& text, int rank, RadioAccept how, const pf::SoundRef& sound = nullptr);

// The pending text goes on the strip at once (a puncture while a stop is due, a
// tyre call under the yellow flag).
void showPendingRadioNow();
// End of a green lap: show the pending message, play its sound, empty the queue.
void showGreenLapRadio();
// End of a yellow lap: show the pending message and drop its rank.
void showYellowLapRadio();

// The width of the strip's text (its box, or its one line), without laying out lines.
float lineWidth(const pf::TextObject& t);
// Places the strip's text just right of its background and starts a fly-in.
bool resetTurnMessageLocation(TurnPanel& turn, int clockNow);
bool resetTurnMessageLocation(RaceSimulatorRecord& screen);
// One frame of the fly-in; pauses while the race is held.
void processTurnFlyIn(TurnPanel& turn);

// Plays a radio or pass sound on the effects channel at the player's volume.
void playRaceEffect(const pf::SoundRef& sound);

}  // namespace kv
