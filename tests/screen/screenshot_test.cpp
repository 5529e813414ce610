// Pictures of the race screen drawn headless, probed at a few pixels: the title bar,
// the dim layer of the dialog and the results overlay. Set KELVANOR_SCREEN_SHOTS to a
// folder to keep the pictures for a look.
#include <cstdlib>

#include "screen_fixture.h"

using namespace kv;

namespace {

std::string shotPath(const char* name) {
  const char* dir = std::getenv("KELVANOR_SCREEN_SHOTS");
  return dir ? std::string(dir) + "/" + name : std::string();
}

bool reddish(pf::Color c) { return c.r > 150 && c.g < 80 && c.b < 80; }
int brightness(pf::Color c) { return (c.r + c.g + c.b) / 3; }

}  // namespace

TEST_F(RaceScreen, TheTitleBarIsRedWithTheCircuitOnWhite) {
  showRaceScreen();
  auto canvas = draw(shotPath("race_screen.png"));
  startAndGoGreen();
  frames(400);
  keepPicture("race_running.png");
  EXPECT_TRUE(reddish(canvas->pixel(200, 5)));
  // The white bar under it, away from its texts.
  EXPECT_GT(brightness(canvas->pixel(100, 40)), 240);
  // The close button at the top left is black.
  EXPECT_LT(brightness(canvas->pixel(3, 3)), 30);
}

TEST_F(RaceScreen, TheDialogDimsEverythingAroundItsPane) {
  showRaceScreen();
  const pf::Color before = draw()->pixel(5, 460);
  showSimulatorMessageDialog(objRace, raceDialogTypePause, getText("Race:21"));
  auto canvas = draw(shotPath("pause_dialog.png"));
  const pf::Color dimmed = canvas->pixel(5, 460);
  EXPECT_LT(brightness(dimmed), brightness(before) * 0.6 + 1);
  // The pane in the middle is white.
  EXPECT_GT(brightness(canvas->pixel(60, 240)), 240);
}

TEST_F(RaceScreen, TheResultsOverlayCoversTheScreenWithDoneAtTheBottom) {
  showRaceScreen();
  startAndGoGreen();
  askQuitRace();
  SimulatorButtonOKListener();
  ASSERT_TRUE(runFramesUntil([] { return objRace.MenuMessageDialog.ResultsShown; }, 400));
  frames(2);
  auto canvas = draw(shotPath("results.png"));
  // Done is a red bar across the bottom.
  EXPECT_TRUE(reddish(canvas->pixel(20, 470)));
  EXPECT_TRUE(reddish(canvas->pixel(300, 470)));
  // The overlay's picture covers the title bar.
  const pf::Color top = canvas->pixel(200, 5);
  EXPECT_FALSE(reddish(top));
  EXPECT_GT(top.b, top.r);
}
