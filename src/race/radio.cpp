/*
 * One message waits in objRace.Turn while candidates compete for its place by rank. Showing it
 * copies the text to the strip, puts it right of the background and starts a timer; the per-frame
 * step then slides it home. The timer doubles as the running flag, zero meaning no fly-in.
 */
#include "race/radio.h"

#include "race/race_log.h"
#include "screen/screen_services.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"

namespace kv {

namespace {
void putOnStrip(TurnPanel& turn) {
  turn.CurrMessage = turn.NewMessage;
  showRadioText(turn, turn.CurrMessage);
}
}  // namespace

// A tie loses: with rank 3 pending, another 3 is refused and a 4 replaces it.
bool proposeRadio(const std::string& text, int rank, RadioAccept how, const pf::SoundRef& sound) {
  TurnPanel& turn = objRace.Turn;
  if (how == RadioAccept::SkipShownRankTest && text == turn.CurrMessage) return false;
  if (how != RadioAccept::Always && !(turn.NewMessageRank < rank)) return false;
  turn.NewMessage = text;
  turn.NewMessageRank = rank;
  turn.NewSound = sound;
  return true;
}

void showPendingRadioNow() {
  putOnStrip(objRace.Turn);
  resetTurnMessageLocation(objRace);
}

void showGreenLapRadio() {
  TurnPanel& turn = objRace.Turn;
  putOnStrip(turn);
  raceLog("NewMessageRank ", turn.NewMessageRank);
  raceLog("Setting message to: ", turn.CurrMessage);
  if (turn.NewSound) {
    playRaceEffect(turn.NewSound);
    turn.NewSound = nullptr;
  }
  turn.NewMessage = "XX";
  turn.NewMessageRank = 0;
  resetTurnMessageLocation(objRace);
}

void showYellowLapRadio() {
  TurnPanel& turn = objRace.Turn;
  putOnStrip(turn);
  // Text and sound stay pending at rank 0, so any positive rank can replace them.
  turn.NewMessageRank = 0;
  resetTurnMessageLocation(objRace);
}

// A boxed text is as wide as its box; a free one as its one line. Neither needs the
// text laid out in lines, which would allocate on every lap.
float lineWidth(const pf::TextObject& t) { return (t.boxWidth > 0 ? t.boxWidth : t.measuredWidth()) * t.xScale; }

bool resetTurnMessageLocation(TurnPanel& turn, int clockNow) {
  auto* text = turn.DisplayTxt.get();
  auto* bg = turn.BgImage.get();
  // The text is placed by its centre, hence half of each width.
  if (text && bg) text->x = bg->x + bg->contentWidth() / 2 + lineWidth(*text) / 2;
  turn.TimerFlyIn = clockNow;
  return true;
}

bool resetTurnMessageLocation(RaceSimulatorRecord& screen) { return resetTurnMessageLocation(screen.Turn, screen.Timer); }

void processTurnFlyIn(TurnPanel& turn) {
  if (turn.TimerFlyIn == 0 || eventHold) return;
  auto* text = turn.DisplayTxt.get();
  if (!text) {
    turn.TimerFlyIn = 0;
    return;
  }
  // With HomeX 100, x runs 112, 104, 100; the frame after arrival stops the timer.
  if (text->x - 1 <= turn.HomeX) {
    text->x = turn.HomeX;
    turn.TimerFlyIn = 0;
  } else if (text->x - 8 < turn.HomeX) {
    text->x = turn.HomeX;
  } else {
    text->x -= 8;
  }
}

void playRaceEffect(const pf::SoundRef& sound) {
  if (!sound) return;
  pf::stop(sndChannelSfx);
  // The stored volume is a percentage; the channel takes a fraction.
  pf::setVolume(sndChannelSfx, thePlayer.SfxVolume / 100.0);
  pf::play(sound, {.channel = sndChannelSfx});
}

}  // namespace kv
