// A whole race on its screen, from the intro through the start lights, the events
// the scripted player plays, the pit stop and the laps to the results, drawn from
// its changes and compared with whole frames pixel for pixel.
#include "../platform/render_fixture.h"
#include "screen_fixture.h"

namespace {

TEST_F(RaceScreen, AWholeRaceDrawnFromItsChangesMatchesWholeFrames) {
  pf::rng().seed64(5);
  signWith(7, 5);
  kv::theSeason.RaceIndex = 2;
  ASSERT_TRUE(kv::showRace(2));
  // A tall screen, so the spare area around the content is drawn too.
  pf::SoftwareCanvas changes(360, 640, false), whole(360, 640, false);
  whole.renderer().setDrawOnlyChanges(false);
  long frame = 0, compared = 0, drawnInPart = 0;
  std::string difference;
  // The picture drawn from changes every frame; the whole one on every frame of the
  // intro and the start, then on every eighth (it is the slow one).
  auto drawAndCompare = [&] {
    ++frame;
    changes.renderer().drawStage();
    if (!changes.renderer().lastFrame().full) ++drawnInPart;
    if (!difference.empty() || (frame > 400 && frame % 8 != 0)) return;
    whole.renderer().drawStage();
    SDL_RenderFlush(changes.renderer().sdl());
    SDL_RenderFlush(whole.renderer().sdl());
    difference = rendertest::firstDifference(changes.surface(), whole.surface());
    if (!difference.empty()) difference = "frame " + std::to_string(frame) + " " + difference;
    ++compared;
  };
  for (int i = 0; i < 101; ++i) {
    kv::runFrame();
    drawAndCompare();
  }
  kv::ScriptedPlayer player;
  const kv::RaceRunStats stats = kv::runShownRace(player, 500000, drawAndCompare);
  ASSERT_TRUE(stats.reachedResults);
  for (int i = 0; i < 60; ++i) {  // the results coming in
    kv::runFrame();
    drawAndCompare();
  }
  EXPECT_EQ(difference, "");
  EXPECT_GT(compared, 900);
  EXPECT_GT(drawnInPart, frame * 9 / 10);
}

}  // namespace
