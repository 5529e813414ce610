// Pictures on screen: the density variant chosen, sprite frames cut from their
// sheet, tint, the magenta stand-in for a missing picture, and PNG output (a
// group saved alone, a screenshot).
#include <sstream>

#include "render_fixture.h"

namespace {

using namespace rendertest;
using pf::Color;

class ImageTest : public DrawingTest {};


TEST_F(ImageTest, DensityVariantIsChosenWhenPresent) {
  std::string res = useResourceFolder();
  writeGrid(res + "/images/both.png", 4, 4, 1, {kRed});
  writeGrid(res + "/images/both@2x.png", 8, 8, 1, {kGreen});
  writeGrid(res + "/images/both@4x.png", 16, 16, 1, {kBlue});
  writeGrid(res + "/images/plain.png", 4, 4, 1, {kRed});
  struct Case {
    const char* name;
    float scale;
    const char* suffix;
    int factor;
  } cases[] = {
      {"images/both.png", 1.0f, "both.png", 1},     {"images/both.png", 1.49f, "both.png", 1},
      {"images/both.png", 1.5f, "both@2x.png", 2},  {"images/both.png", 2.99f, "both@2x.png", 2},
      {"images/both.png", 3.0f, "both@4x.png", 4},  {"images/plain.png", 3.375f, "plain.png", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.scale));
    pf::ImageFile f = pf::chooseImageFile(c.name, c.scale);
    EXPECT_EQ(std::filesystem::path(f.path).filename(), c.suffix);
    EXPECT_EQ(f.factor, c.factor);
  }
  // On a 640 x 960 screen (2 pixels a unit) the @2x file is the one drawn.
  pf::SoftwareCanvas screen(640, 960, true);
  auto group = pf::newGroup();
  pf::newImage(group.get(), "images/both.png", 10, 10, 20, 20);
  screen.renderer().drawStage();
  EXPECT_TRUE(near(screen.pixel(40, 40), kGreen));
  // A group saved alone uses the screen's density too, whatever its own size.
  pf::setScreenRenderer(&screen.renderer());
  ASSERT_TRUE(pf::saveGroupAsPng(*group, tmp("saved.png")));
  SDL_Surface* saved = IMG_Load(tmp("saved.png").c_str());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->w, 40);
  Uint8 r, g, b, a;
  SDL_GetRGBA(static_cast<Uint32*>(saved->pixels)[0], saved->format, &r, &g, &b, &a);
  EXPECT_TRUE(near({r, g, b, a}, kGreen));
  SDL_FreeSurface(saved);
}

TEST_F(ImageTest, SpriteShowsTheFrameOfItsSequence) {
  std::string res = useResourceFolder();
  // Four 10 x 10 frames, two to a row: red, green / blue, white.
  writeGrid(res + "/images/sheet.png", 10, 10, 2, {kRed, kGreen, kBlue, kWhite});
  pf::SoftwareCanvas canvas(320, 480, true);
  struct Case {
    int columns;  // 0: from the picture's width
    std::vector<pf::SpriteSequence> seqs;
    std::string choose;
    Color want;
  } cases[] = {
      {0, {seq("one", 1, 1), seq("three", 3, 1)}, "three", kBlue},
      {2, {seq("run", 1, 4)}, "run", kRed},  // first frame of a run
      {0, {seq("picked", 1, 1, 0, 0, {4, 2})}, "picked", kWhite},  // explicit frame list
      {0, {seq("a", 2, 1), seq("b", 1, 1)}, "missing", kGreen},  // unknown name keeps the sequence shown
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choose);
    pf::resetStage();
    auto sheet = pf::newImageSheet("images/sheet.png", 10, 10, 4, c.columns);
    auto sprite = pf::newSprite(nullptr, sheet, c.seqs);
    sprite->x = 50;
    sprite->y = 50;
    sprite->setSequence(c.choose);
    canvas.renderer().drawStage();
    EXPECT_TRUE(near(canvas.pixel(50, 50), c.want));
  }
  // A frame past the picture's end shows the stand-in rather than garbage.
  pf::resetStage();
  auto tooMany = pf::newImageSheet("images/sheet.png", 10, 10, 8, 2);
  auto sprite = pf::newSprite(nullptr, tooMany, {seq("late", 7, 1)});
  sprite->x = 50;
  sprite->y = 50;
  canvas.renderer().drawStage();
  EXPECT_TRUE(near(canvas.pixel(50, 50), kMagenta));
}

TEST_F(ImageTest, MissingOrDamagedPictureShowsMagentaAndLogsOnce) {
  std::string res = useResourceFolder();
  pf::writeFile(res + "/images/damaged.png", "this is not a picture");
  pf::SoftwareCanvas canvas(320, 480, true);
  pf::setLogCapture(true);
  pf::takeCapturedLog();
  pf::newImage(nullptr, "images/nowhere.png", 0, 0, 40, 40);
  pf::newImage(nullptr, "images/damaged.png", 100, 0, 40, 40);
  canvas.renderer().drawStage();
  canvas.renderer().drawStage();
  std::string logged = pf::takeCapturedLog();
  EXPECT_TRUE(near(canvas.pixel(20, 20), kMagenta));
  EXPECT_TRUE(near(canvas.pixel(120, 20), kMagenta));
  EXPECT_TRUE(near(canvas.pixel(60, 20), kBlack));
  for (const char* name : {"images/nowhere.png", "images/damaged.png"}) {
    int lines = 0;
    std::istringstream in(logged);
    for (std::string line; std::getline(in, line);) lines += line.find(name) != std::string::npos;
    EXPECT_EQ(lines, 1) << name;
  }
}

TEST_F(ImageTest, TintAndAlphaColourThePicture) {
  std::string res = useResourceFolder();
  writeGrid(res + "/images/white.png", 8, 8, 1, {kWhite});
  pf::SoftwareCanvas canvas(320, 480, true);
  auto tinted = pf::newImage(nullptr, "images/white.png", 0, 0, 40, 40);
  tinted->setTint(255, 0, 0);
  auto faded = pf::newImage(nullptr, "images/white.png", 100, 0, 40, 40);
  faded->alpha = 0.5f;
  auto turned = pf::newImage(nullptr, "images/white.png", 200, 0, 100, 10);
  turned->rotation = 90;  // now 10 wide, 100 high around (250, 5)
  canvas.renderer().drawStage();
  EXPECT_TRUE(near(canvas.pixel(20, 20), kRed));
  EXPECT_TRUE(near(canvas.pixel(120, 20), {128, 128, 128, 255}, 3));
  EXPECT_TRUE(near(canvas.pixel(250, 40), kWhite));
  EXPECT_TRUE(near(canvas.pixel(210, 5), kBlack));
}

// Our own picture turns pictures itself; a window's SDL does it its own way. Both
// must show the same picture in the same place: a turned, stretched, tinted and
// faded picture matches SDL's drawing but for soft edges. (On whole pixels: SDL's
// software drawing cuts a turned picture's place to whole pixels, ours keeps it.)
TEST_F(ImageTest, ATurnedPictureLandsAsSDLTurnsIt) {
  std::string res = useResourceFolder();
  writeGrid(res + "/images/quarters.png", 12, 20, 2,
            {kRed, kGreen, kBlue, pf::Color{255, 255, 255, 160}});
  struct Turn {
    float rotation, xScale;
    pf::Color tint;
    float alpha;
  };
  const Turn turns[] = {{30, 1, kWhite, 1}, {90, 1, kWhite, 1}, {-137.5f, 2.5f, kWhite, 1},
                        {200, 1.5f, {255, 128, 0, 255}, 0.6f}};
  for (const Turn& t : turns) {
    SCOPED_TRACE("turned " + std::to_string(t.rotation));
    pf::resetStage();
    auto bg = pf::newRect(nullptr, 0, 0, 320, 480);
    bg->setFillColor(30, 60, 90);
    auto picture = pf::newImage(nullptr, "images/quarters.png", 100, 150, 48, 80);
    picture->rotation = t.rotation;
    picture->xScale = t.xScale;
    picture->setTint(t.tint.r, t.tint.g, t.tint.b);
    picture->alpha = t.alpha;
    pf::SoftwareCanvas ours(320, 480, false);
    SDL_Surface* sdlOut = SDL_CreateRGBSurfaceWithFormat(0, 320, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(sdlOut);
    {
      pf::Renderer viaSdl(sdl, false);  // drawing as a window does: no picture of its own
      ours.renderer().drawStage();
      viaSdl.drawStage();
      SDL_RenderFlush(sdl);
      SDL_RenderFlush(ours.renderer().sdl());
    }
    int inked = 0, apart = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 320; ++x) {
        const pf::Color a = ours.pixel(x, y);
        Uint32 v = static_cast<const Uint32*>(sdlOut->pixels)[y * (sdlOut->pitch / 4) + x];
        pf::Color b;
        SDL_GetRGBA(v, sdlOut->format, &b.r, &b.g, &b.b, &b.a);
        if (!near(b, {30, 60, 90, 255}, 0)) ++inked;
        if (!near(a, b, 24)) ++apart;
      }
    EXPECT_GT(inked, 1500) << "the picture is drawn";
    // Only a thin seam along the picture's outline may differ (SDL softens edges its own way).
    EXPECT_LT(apart, inked / 10) << apart << " of " << inked << " pixels differ";
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(sdlOut);
  }
}

// Reads a saved PNG back for probing.
struct Picture {
  SDL_Surface* s;
  explicit Picture(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
  }
  ~Picture() {
    if (s) SDL_FreeSurface(s);
  }
  Color at(int x, int y) const {
    Uint32 v = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    Color c;
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
};

TEST_F(ImageTest, GroupSavedAloneIsCutToItsBoundsOnTransparency) {
  pf::setHomeDir(tmp_.string());
  pf::SoftwareCanvas screen(640, 960, true);
  pf::setScreenRenderer(&screen.renderer());
  auto cover = pf::newRect(nullptr, 0, 0, 320, 480);  // not in the group: must not show
  cover->setFillColor(0, 0, 255);
  auto group = pf::newGroup();
  group->x = 100;
  group->y = 50;
  auto a = pf::newRect(group.get(), 0, 0, 20, 10);
  a->setFillColor(255, 0, 0);
  auto b = pf::newRect(group.get(), 30, 20, 10, 10);
  b->setFillColor(0, 255, 0);
  ASSERT_TRUE(pf::saveGroupAsPng(*group, "screenshot.png"));
  Picture pic(pf::documentsPath("screenshot.png"));
  ASSERT_NE(pic.s, nullptr);
  EXPECT_EQ(pic.s->w, 80);  // 40 x 30 units at the screen's 2 pixels a unit
  EXPECT_EQ(pic.s->h, 60);
  EXPECT_TRUE(near(pic.at(10, 10), kRed));
  EXPECT_TRUE(near(pic.at(70, 50), kGreen));
  EXPECT_EQ(pic.at(70, 10).a, 0) << "between the shapes the picture is transparent";
  // Nothing to save is a failure, not an empty file.
  auto empty = pf::newGroup();
  EXPECT_FALSE(pf::saveGroupAsPng(*empty, "empty.png"));
  EXPECT_FALSE(pf::fileExists(pf::documentsPath("empty.png")));
}

TEST_F(ImageTest, ScreenshotWritesWhatWasDrawn) {
  pf::SoftwareCanvas screen(640, 960, true);
  auto r = pf::newRect(nullptr, 0, 0, 160, 480);
  r->setFillColor(255, 0, 0);
  screen.renderer().drawStage();
  ASSERT_TRUE(screen.renderer().saveOutputPng(tmp("shot.png")));
  Picture pic(tmp("shot.png"));
  ASSERT_NE(pic.s, nullptr);
  EXPECT_EQ(pic.s->w, 640);
  EXPECT_EQ(pic.s->h, 960);
  EXPECT_TRUE(near(pic.at(100, 500), kRed));
  EXPECT_TRUE(near(pic.at(500, 500), kBlack));
  EXPECT_FALSE(screen.renderer().saveOutputPng(tmp("no/such/folder/shot.png")));
}

}  // namespace
