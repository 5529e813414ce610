// Each event drawn on the race screen with the real pictures and fonts; the
// pictures are saved beside the build for a look, and a few pixels are probed.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fontconfig/fontconfig.h>

#include "events_fixture.h"
#include "platform/fonts.h"
#include "platform/renderer.h"
#include "race/flags.h"
#include "race/race_context.h"

using namespace kv;

class EventPictures : public EventRace {
 protected:
  static void SetUpTestSuite() {
    RaceWorld::SetUpTestSuite();
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    pf::initFonts();
  }
  static void TearDownTestSuite() {
    pf::shutdownFonts();
    FcFini();  // the font lookup's own configuration, which nothing else frees
    IMG_Quit();
    SDL_Quit();
  }
  // Draws the stage as a 320 x 480 screen shows it and saves it as event-<name>.png.
  std::unique_ptr<pf::SoftwareCanvas> draw(const std::string& name) {
    auto canvas = std::make_unique<pf::SoftwareCanvas>(320, 480, false);
    canvas->renderer().drawStage();
    const auto folder = std::filesystem::path(KELVANOR_BINARY).parent_path() / "event-pictures";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(canvas->renderer().saveOutputPng((folder / ("event-" + name + ".png")).string()));
    return canvas;
  }
};

TEST_F(EventPictures, EveryEventDrawsOverTheRaceScreen) {
  showRaceOf(7, 3, 2, 50);
  for (int i = 0; i < 101; ++i) runFrame();  // the intro is over
  startRace();
  for (int i = 0; i < 200 && event(eventTypeStart).Sequence < 4; ++i) stepEvent(1);
  draw("start-lights");
  ASSERT_TRUE(pf::tapOn("StartPedal"));
  stepEvent(30);
  ASSERT_EQ(currEventType, 0);

  objRace.Laps.Curr = 30;
  showEvent(eventTypeTyre, objRace);
  ASSERT_TRUE(pf::tapOn("TyreRow3"));
  draw("tyre-choice");
  hideEvent(objRace);

  thePlayer.EngineerLevel = 6;
  showEvent(eventTypeWeatherForecast, objRace);
  draw("forecast");
  hideEvent(objRace);

  showEvent(eventTypeOrders, objRace);
  draw("team-orders");
  ASSERT_TRUE(pf::tapOn("OrdersIgnore"));
  draw("team-orders-outcome");
  hideEvent(objRace);

  showEvent(eventTypePitStop, objRace);
  while (!event(eventTypePitStop).PitTapper->isVisible && event(eventTypePitStop).Timer < 400) stepEvent(1);
  auto canvas = draw("pit-stop");
  const pf::CircleObject& target = *event(eventTypePitStop).PitTapper;
  const pf::Color c = canvas->pixel(int(target.x), int(target.y));
  EXPECT_GT(c.g, c.r) << "the green target over the wheel";
  while (event(eventTypePitStop).PitTapIndex <= 4) ASSERT_TRUE(pf::tapOn("PitTapper"));
  stepEvent(2);
  draw("pit-stop-result");
}
