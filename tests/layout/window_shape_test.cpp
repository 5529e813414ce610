// A window given another shape after start: the screens stay laid out for the shape
// the game started with, and nothing of them is drawn outside it, however far the
// season menu's news runs past its edges.
#include <cmath>

#include "layout_world.h"
#include "menu/main_menu.h"
#include "platform/device.h"
#include "platform/renderer.h"
#include "race/headless_race.h"
#include "shell/game_state.h"
#include "shell/load_app.h"
#include "shell/season_record.h"

using namespace kv;

namespace {

class WindowShape : public layout::LayoutWorld {
 protected:
  void TearDown() override {
    pf::setScreenRenderer(nullptr);
    pf::setPixelSize(640, 960);
    pf::contentArea().laidOut.reset();
    layout::LayoutWorld::TearDown();
  }
};

TEST_F(WindowShape, NothingIsDrawnOutsideTheScreensOnAWideOrANarrowWindow) {
  // Start-up on a 2:3 window lays the screens out in 320 x 480.
  pf::setPixelSize(640, 960);
  applyScreenMetrics();
  signPlayerWith(7, 5, 10000);
  // News long enough to run past both edges of the column as it scrolls.
  addNews(newsTypeNew, "Andrew Pilcher signs Bartholomew Montgomery-Wickham for the rest of the season");
  addNews(newsTypeAdd, "Scuderia Valdemarsso takes the constructors' lead after a double podium");
  myGameStatus = gameStatusMainMenu;
  showMainMenu();
  ASSERT_GT(objMainMenu.NewsTicker[1]->contentWidth(), 320);

  struct Window {
    const char* name;
    int w, h;
  } windows[] = {{"wide", 1600, 900}, {"narrow", 500, 1100}};
  for (const Window& win : windows) {
    SCOPED_TRACE(win.name);
    pf::SoftwareCanvas canvas(win.w, win.h, true);
    pf::setScreenRenderer(&canvas.renderer());
    const pf::Letterbox& lb = canvas.renderer().letterbox();
    // The column the screens were laid out in, in this window's pixels.
    const int left = int(std::lround(lb.originX)), top = int(std::lround(lb.originY));
    const int right = int(std::lround(lb.originX + 320 * lb.scale)), bottom = int(std::lround(lb.originY + 480 * lb.scale));
    ASSERT_TRUE(left > 0 || top > 0) << "the window has bars";
    int inkInside = 0;
    for (int f = 0; f < 240; ++f) {
      runFrame();
      if (f % 40 != 0) continue;
      canvas.renderer().drawStage();
      SDL_RenderFlush(canvas.renderer().sdl());
      int outside = 0;
      for (int y = 0; y < win.h; y += 3)
        for (int x = 0; x < win.w; x += 3) {
          const pf::Color c = canvas.pixel(x, y);
          const bool in = x >= left && x < right && y >= top && y < bottom;
          const bool ink = c.r || c.g || c.b;
          if (!in && ink) ++outside;
          if (in && ink) ++inkInside;
        }
      EXPECT_EQ(outside, 0) << "frame " << f;
    }
    EXPECT_GT(inkInside, 0) << "the screen is drawn at all";
    pf::setScreenRenderer(nullptr);
  }
}

}  // namespace
