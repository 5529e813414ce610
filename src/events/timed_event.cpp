// The countdown, play clock and rain overlay that the timed events share. The
// clock counts 33 ticks a shown second; the countdown reads 5 from tick 0, "GO!"
// from tick 165, and play starts at tick 198.
#include "events/event_parts.h"
#include "events/event_rules.h"

#include <algorithm>

#include "race/widget_access.h"
#include "shell/device_flags.h"
#include "shell/game_state.h"

namespace kv {

void buildRainOverlay(EventRecord& rec) {
  rec.WetLookImg = pf::newImage(rec.Group.get(),
                                device.isTall || device.isVeryTall ? "images/WetLookHigh.png" : "images/WetLookWide.png",
                                virtualZeroX, virtualZeroY, virtualWidth, virtualHeight);
  rec.WetLookImg->isVisible = false;
}

void showRainOverlay(EventRecord& rec, const RaceSimulatorRecord& owner) {
  const auto& forecast = owner.Weather.LapForecast;
  const int lap = owner.Laps.Curr;
  const int type = forecast.has(lap) ? forecast.items()[size_t(lap - 1)] : 0;
  static constexpr float kRainAlpha[] = {0.1f, 0.25f, 0.5f, 0.75f, 1.0f};  // types 5..9
  if (type >= 5) {
    setAlphaOf(rec.WetLookImg, kRainAlpha[std::min(type, 9) - 5]);
    setVisibleOf(rec.WetLookImg, true);
  } else {
    setVisibleOf(rec.WetLookImg, false);
  }
}

void resetCountdown(EventRecord& rec) {
  rec.Timer = 0;
  rec.IntroDone = false;
  rec.FinishTime = 0;
  rec.atFinishLine = false;
  setTextOf(rec.CountEmbTxt, "5");
  setTextOf(rec.TimerTxt, "0:00");
  setVisibleOf(rec.IntroGroup, true);
  setVisibleOf(rec.FinishedGroup, false);
}

bool playRunning(const EventRecord& rec) { return rec.IntroDone && rec.FinishTime == 0; }

void stepCountdown(EventRecord& rec) {
  // The clock runs only during play: never in the countdown, never after the end.
  setTextOf(rec.TimerTxt, playRunning(rec) ? playClockText(rec.Timer - kPlayStart) : std::string("0:00"));
  rec.Timer += 1;
  advanceCountdown(rec);
}

void advanceCountdown(EventRecord& rec) {
  if (rec.Timer % kEventSecond != 0 || rec.FinishTime != 0) return;
  auto* count = rec.CountEmbTxt.get();
  const bool go = count ? count->text() == "GO!" : rec.Timer >= kPlayStart;
  if (!go) {
    setTextOf(rec.CountEmbTxt, countdownTextAt(rec.Timer));
  } else if (!rec.IntroDone) {
    setVisibleOf(rec.IntroGroup, false);
    rec.IntroDone = true;
  }
}

}  // namespace kv
