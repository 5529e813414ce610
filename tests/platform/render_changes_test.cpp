// Drawing only what changed must give, pixel for pixel, what drawing everything
// gives: a busy scene changed at random frame after frame (moves, turns, fades,
// texts, frames, clips, reordering, removal and insertion, hiding) is drawn both
// ways and compared each frame; and a frame where nothing changed draws nothing.
#include <functional>
#include <gtest/gtest.h>

#include "platform/random.h"
#include "platform/renderer_damage.h"
#include "render_fixture.h"

namespace {

using rendertest::DrawingTest;

// A picture drawn as a window is: through SDL's own drawing (no picture the renderer
// may keep between frames), here by the software renderer so it can be read back.
struct WindowLike {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<pf::Renderer> renderer;
  WindowLike(int w, int h) {
    // The member initialiser has already made a one-pixel surface, which would leak if the pointer
    // were simply overwritten.
    SDL_FreeSurface(surface);
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<pf::Renderer>(sdl, false);
  }
  ~WindowLike() {
    // Taken down in the reverse order of making: the renderer draws through sdl, and sdl draws
    // into the surface, so each must go before what it uses.
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
};

// Two pictures of the same stage: one drawing only changes, one drawing every frame
// whole; both offscreen pictures, or both drawn as a window is.
struct TwoWays {
  // Just one of the two pairs is filled, and the accessors below tell which by testing the canvas
  // pointer for null.
  std::unique_ptr<pf::SoftwareCanvas> changesCanvas, wholeCanvas;
  std::unique_ptr<WindowLike> changesWindow, wholeWindow;
  TwoWays(int w, int h, bool asWindow = false) {
    if (asWindow) {
      changesWindow = std::make_unique<WindowLike>(w, h);
      wholeWindow = std::make_unique<WindowLike>(w, h);
    } else {
      changesCanvas = std::make_unique<pf::SoftwareCanvas>(w, h, false);
      wholeCanvas = std::make_unique<pf::SoftwareCanvas>(w, h, false);
    }
    // This picture is the reference: it is drawn in full each time, so a stale or missed area in
    // the other shows up as a difference.
    whole().setDrawOnlyChanges(false);
  }
  pf::Renderer& changes() { return changesCanvas ? changesCanvas->renderer() : *changesWindow->renderer; }
  pf::Renderer& whole() { return wholeCanvas ? wholeCanvas->renderer() : *wholeWindow->renderer; }
  std::string drawAndCompare() {
    changes().drawStage();
    whole().drawStage();
    // SDL may hold drawing commands back in a batch. Without the flush the surfaces could be
    // compared before the last commands reached their pixels.
    SDL_RenderFlush(changes().sdl());
    SDL_RenderFlush(whole().sdl());
    return changesCanvas ? rendertest::firstDifference(changesCanvas->surface(), wholeCanvas->surface())
                         : rendertest::firstDifference(changesWindow->surface, wholeWindow->surface);
  }
};

// The objects list also holds the texts, sprites and tiles, so a random change can hit any of
// them. An entry there may become empty after a removal, until a later change fills it again.
struct Scene {
  pf::Ref<pf::Group> panel, clipped;
  std::vector<pf::Ref<pf::ImageObject>> tiles;
  std::vector<pf::Ref<pf::DisplayObject>> objects;
  std::vector<pf::Ref<pf::TextObject>> texts;
  std::vector<pf::Ref<pf::SpriteObject>> sprites;
};

Scene buildScene(const pf::SheetPtr& sheet) {
  Scene s;
  // Reaches 40 units past the 320 by 480 content on every side, so the spare strips of a
  // letterboxed picture have something to show too.
  auto bg = pf::newRect(nullptr, -40, -40, 400, 560);
  bg->setFillColor(30, 60, 90);
  s.panel = pf::newGroup();
  s.panel->alpha = 0.8f;
  // The clipped group sits inside the panel, so it inherits the panel's fading and moves along
  // with it.
  s.clipped = pf::newGroup(s.panel.get());
  s.clipped->clip = pf::Box{20, 100, 200, 160};
  for (int i = 0; i < 48; ++i) {
    // Parent and kind go together, as both come from i: the clipped group gets rectangles and
    // polygons, the panel rounded rectangles and texts, and the stage circles and sprites.
    pf::Group* parent = i % 3 == 0 ? s.clipped.get() : i % 3 == 1 ? s.panel.get() : nullptr;
    // Scatters the objects without randomness, so that many overlap: i = 10 gives x = 10 + 410 %
    // 280 = 140 and y = 10 + 670 % 440 = 240.
    float x = 10 + static_cast<float>((i * 41) % 280), y = 10 + static_cast<float>((i * 67) % 440);
    pf::Ref<pf::DisplayObject> o;
    switch (i % 6) {
      case 0: o = pf::newRect(parent, x, y, 50, 24); break;
      case 1: o = pf::newRoundedRect(parent, x, y, 60, 30, 8); break;
      case 2: o = pf::newCircle(parent, x, y, 14); break;
      case 3: o = pf::newPolygon(parent, x, y, {0, -14, 12, 10, -12, 10}); break;
      case 4: {
        auto t = pf::newText(parent, "Lap " + std::to_string(i), x, y, i % 4 ? "CenturyGothic" : "CenturyGothic-Bold",
                             11 + i % 5);
        s.texts.push_back(t);
        o = t;
        break;
      }
      default: {
        auto sp = pf::newSprite(parent, sheet, {rendertest::seq("all", 1, 4)});
        sp->x = x;
        sp->y = y;
        s.sprites.push_back(sp);
        o = sp;
        break;
      }
    }
    // Every fourth object is see-through. Drawing one twice over the same pixels, or without
    // restoring what lies below, would change its colour and fail the comparison.
    o->setFillColor(60 + (i * 37) % 190, 40 + (i * 53) % 210, 90 + (i * 29) % 160, i % 4 ? 255 : 150);
    if (i % 5 == 0) {
      o->setStrokeColor(250, 250, 250, 200);
      o->strokeWidth = 1.5f;
    }
    s.objects.push_back(o);
  }
  // Opaque pictures at their own size (36 pixels, 32 units at this output's 1.125),
  // drawn as copies over whatever lies below: under them nothing is restored.
  for (int i = 0; i < 4; ++i) {
    pf::Group* parent = i == 0 ? s.clipped.get() : i == 1 ? s.panel.get() : nullptr;
    auto tile = pf::newImage(parent, "images/tile.png", 30.0f + 70 * i, 120.0f + 50 * i, 32, 32);
    s.tiles.push_back(tile);
    s.objects.push_back(tile);
  }
  return s;
}

// One random change, as screens make them.
void changeSomething(Scene& s, pf::Random& r, const pf::SheetPtr& sheet) {
  // Both ends of between() count, hence size - 1, and the list must not be empty. The entry comes
  // back by reference so that the caller can empty or refill the slot itself.
  auto pick = [&r](auto& list) -> decltype(list.front())& { return list[r.between(0, int64_t(list.size()) - 1)]; };
  auto& o = pick(s.objects);
  // A slot emptied by an earlier removal gets a new circle, and that is the whole change for this
  // call. It covers insertion and keeps the scene from running dry over hundreds of frames.
  if (!o) {
    o = pf::newCircle(r.between(0, 1) ? s.panel.get() : nullptr, float(r.between(0, 320)), float(r.between(0, 480)),
                      float(r.between(4, 30)));
    o->setFillColor(200, 180, 40, int(r.between(90, 255)));
    return;
  }
  switch (r.between(0, 11)) {
    // The fractions put objects between whole pixels, where soft edges reach into neighbouring
    // pixels that must be restored as well.
    case 0: o->translate(float(r.between(-9, 9)) * 0.7f, float(r.between(-9, 9)) * 0.6f); break;
    case 1: o->rotation += float(r.between(1, 40)); break;
    case 2: o->alpha = float(r.between(0, 10)) / 10.0f; break;
    case 3: o->isVisible = !o->isVisible; break;
    case 4: o->setFillColor(int(r.between(0, 255)), int(r.between(0, 255)), int(r.between(0, 255))); break;
    case 5: r.between(0, 1) ? o->toFront() : o->toBack(); break;
    case 6: o.remove(); break;
    case 7: pick(s.texts)->setText("P" + std::to_string(r.between(1, 22)) + " +" + std::to_string(r.between(0, 99)));
      break;
    case 8: pick(s.sprites)->setFrame(int(r.between(1, 4))); break;
    // One write to the parent shifts everything inside it, though none of the children's own
    // fields change.
    case 9: s.panel->x = float(r.between(-20, 20)); break;
    // Here too the children stay as they were, yet parts of them appear or vanish as the clip
    // moves.
    case 10: s.clipped->clip = pf::Box{float(r.between(0, 60)), float(r.between(60, 140)), 180, 150}; break;
    default: o->xScale = o->yScale = float(r.between(5, 15)) / 10.0f; break;
  }
  (void)sheet;
}

class ChangesTest : public DrawingTest {
 protected:
  pf::SheetPtr sheet() {
    std::string dir = useResourceFolder();
    // The fourth frame is see-through, so a sprite can turn from opaque to blended by a frame
    // change alone. Call this before buildScene, which loads the tile picture written below by its
    // name.
    writeGrid(dir + "/images/four.png", 16, 16, 2, {rendertest::kRed, rendertest::kGreen, rendertest::kBlue,
                                                   pf::Color{255, 255, 255, 120}});
    writeGrid(dir + "/images/tile.png", 18, 18, 2, {{200, 120, 40, 255}, {40, 90, 200, 255}, {250, 250, 90, 255},
                                                   {20, 140, 60, 255}});
    return pf::newImageSheet("images/four.png", 16, 16, 4, 2);
  }
};

class RandomChanges : public ChangesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RandomChanges, DrawTheSamePixelsAsWholeFrames) {
  auto sh = sheet();
  Scene scene = buildScene(sh);
  // The fixed seed repeats the same changes on every run and for both kinds of output, so a
  // failing frame number can be reached again.
  pf::Random r(20261226);
  // A letterboxed shape, so the spare screen around the content is drawn as well.
  TwoWays two(360, 600, GetParam());
  // Counts the frames not drawn whole. Without it the test would also pass if the renderer fell
  // back to full drawing every time, as the pixels would match trivially.
  size_t fromKept = 0;
  for (int frame = 0; frame < 400; ++frame) {
    // From none to three changes a frame, so frames with nothing new are mixed in among the
    // others.
    for (int k = r.between(0, 3); k > 0; --k) changeSomething(scene, r, sh);
    std::string diff = two.drawAndCompare();
    // Stops at the first difference, because later frames build on the kept picture and would just
    // repeat the damage.
    ASSERT_EQ(diff, "") << "frame " << frame;
    if (!two.changes().lastFrame().full) ++fromKept;
  }
  // Most frames were drawn from what was kept, not whole.
  EXPECT_GT(fromKept, 300u);
}

INSTANTIATE_TEST_SUITE_P(OffscreenAndWindow, RandomChanges, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AsAWindow" : "Offscreen"; });

TEST_F(ChangesTest, AnUnchangedFrameDrawsNothingAndAMoveDrawsOnlyWhatItTouches) {
  for (int i = 0; i < 40; ++i) pf::newRect(nullptr, float(i * 7), float(i * 11), 20, 20)->setFillColor(90, i * 6, 40);
  // Added last, so all 40 rectangles lie below it and can go into the kept layer. Its path from x
  // 300 to 270 near the top touches none of them.
  auto mover = pf::newCircle(nullptr, 300, 20, 6);
  TwoWays two(320, 480);
  // Repeats the same stage until the renderer has settled; the facts read afterwards belong to the
  // last of these frames.
  for (int frame = 0; frame < 20; ++frame) ASSERT_EQ(two.drawAndCompare(), "");
  auto facts = two.changes().lastFrame();
  EXPECT_FALSE(facts.full);
  EXPECT_EQ(facts.redrawn, 0u);
  EXPECT_EQ(facts.pixelsRestored, 0);
  // Once the mover has moved for a while, everything below it stays in the kept layer.
  for (int frame = 0; frame < 20; ++frame) {
    mover->x -= 1.5f;
    ASSERT_EQ(two.drawAndCompare(), "");
  }
  facts = two.changes().lastFrame();
  EXPECT_FALSE(facts.full);
  EXPECT_EQ(facts.keptBelow, 40u);
  EXPECT_EQ(facts.redrawn, 1u);
  EXPECT_LT(facts.pixelsRestored, 2 * 24 * 24);  // the circle's box of last frame and of this one
}

TEST_F(ChangesTest, AChangeBelowTheKeptLayerMakesItAnewAndAChangedOutputDrawsWhole) {
  auto low = pf::newRect(nullptr, 0, 0, 320, 480);
  low->setFillColor(10, 10, 10);
  auto high = pf::newText(nullptr, "0", 20, 20, "CenturyGothic", 14);
  high->setFillColor(255, 255, 255);
  TwoWays two(320, 480);
  for (int frame = 0; frame < 20; ++frame) {
    // A text that changes every frame stays out of the kept layer, which leaves the rectangle
    // below as the one object in it.
    high->setText(std::to_string(frame));
    ASSERT_EQ(two.drawAndCompare(), "");
  }
  EXPECT_EQ(two.changes().lastFrame().keptBelow, 1u);
  // The layer is made anew below the change; the last frame still serves elsewhere.
  low->setFillColor(200, 10, 10);
  ASSERT_EQ(two.drawAndCompare(), "");
  EXPECT_FALSE(two.changes().lastFrame().full);
  // The layer's single object has changed, so nothing of it can be used in this frame. Once the
  // rectangle has been still for some frames, it is taken in again.
  EXPECT_EQ(two.changes().lastFrame().keptBelow, 0u);
  for (int frame = 0; frame < 10; ++frame) {
    high->setText("again " + std::to_string(frame));
    ASSERT_EQ(two.drawAndCompare(), "");
  }
  EXPECT_EQ(two.changes().lastFrame().keptBelow, 1u);
  // The kept pictures go with the caches, so the next frame has nothing to build on and must be
  // drawn whole. Both sides are cleared to keep the comparison even.
  two.changes().clearCaches();
  two.whole().clearCaches();
  ASSERT_EQ(two.drawAndCompare(), "");
  EXPECT_TRUE(two.changes().lastFrame().full);
}

// Pixels of a drawn picture for which `test` holds, by their colour.
int countPixels(SDL_Surface* s, const std::function<bool(Uint8, Uint8, Uint8)>& test) {
  int n = 0;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b;
      // The pitch is the length of a row in bytes and may exceed the width times 4. The fixed step
      // of 4 bytes means that the surface must have 32-bit pixels.
      SDL_GetRGB(*reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4), s->format, &r, &g, &b);
      n += test(r, g, b);
    }
  SDL_UnlockSurface(s);
  return n;
}

TEST_F(ChangesTest, AnEmbossedTextShowsALightAndADarkEdgeAndTheChangeIsDrawn) {
  pf::newRect(nullptr, 0, 0, 320, 480)->setFillColor(128, 128, 128);
  auto figure = pf::newText(nullptr, "5", 100, 100, "CenturyGothic-Bold", 60);
  figure->setFillColor(0, 110, 30);
  TwoWays two(320, 480);
  auto light = [](Uint8 r, Uint8 g, Uint8 b) { return r > 200 && g > 200 && b > 200; };
  // Before embossing no pixel can pass either test: the ground is 128 grey and the text has green
  // 110, so any blend of the two keeps green between 110 and 128, above 90 and below 200.
  auto dark = [](Uint8 r, Uint8 g, Uint8 b) { return r < 90 && g < 90 && b < 90; };
  ASSERT_EQ(two.drawAndCompare(), "");
  EXPECT_EQ(countPixels(two.changesCanvas->surface(), light), 0);
  EXPECT_EQ(countPixels(two.changesCanvas->surface(), dark), 0);
  // Neither the text nor its colour changes here, so this flag alone has to make the renderer draw
  // the figure again, with edges that may reach past the old letter.
  figure->embossed = true;
  ASSERT_EQ(two.drawAndCompare(), "") << "the kept picture takes the change, edges and all";
  EXPECT_GT(countPixels(two.changesCanvas->surface(), light), 20);
  EXPECT_GT(countPixels(two.changesCanvas->surface(), dark), 20);
}

TEST(DamageRegion, GrowsIntoOneBoxPastItsLimitAndIgnoresEmptyOrContainedBoxes) {
  pf::damage::Region region;
  // A box with no width covers no pixel, whatever its height, and must not make the region count
  // as damaged.
  region.add({0, 0, 0, 5});
  EXPECT_TRUE(region.empty());
  region.add({10, 10, 20, 20});
  region.add({12, 12, 5, 5});
  EXPECT_EQ(region.rects().size(), 1u);
  // A hundred boxes lie apart from each other, far more than the region keeps singly. Merging may
  // cover too much but must lose none, so every box is probed again below, and then a place under
  // them all that has to stay clear.
  for (int i = 0; i < 100; ++i) region.add({i * 30, 100, 4, 4});
  EXPECT_LE(region.rects().size(), 32u);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(region.intersects({i * 30 + 1, 101, 1, 1})) << i;
  EXPECT_FALSE(region.intersects({0, 200, 10, 10}));
}

TEST(DamageRegion, WhatHolesLeaveOfABoxIsCoveredOnceByThePieces) {
  struct Case {
    SDL_Rect box;
    std::vector<SDL_Rect> holes;
  };
  // The last case has holes that overlap at x 12 to 14, y 10 to 14, and an empty one that must
  // take nothing away.
  const Case cases[] = {
      {{0, 0, 40, 30}, {}},
      {{0, 0, 40, 30}, {{10, 10, 10, 10}}},                     // a hole inside
      {{0, 0, 40, 30}, {{-5, -5, 100, 100}}},                   // covered whole
      {{0, 0, 40, 30}, {{30, 20, 20, 20}, {-10, 5, 15, 4}}},    // across the edges
      {{5, 5, 40, 30}, {{0, 0, 20, 50}, {20, 0, 30, 50}}},      // two tiles side by side
      {{0, 0, 40, 30}, {{50, 50, 5, 5}}},                       // apart
      {{0, 0, 40, 30}, {{10, 0, 5, 30}, {12, 10, 20, 5}, {0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<SDL_Rect> pieces = pf::damage::outside(c.box, c.holes);
    // Goes two pixels past the box on each side to catch pieces that stick out of it.
    for (int y = c.box.y - 2; y < c.box.y + c.box.h + 2; ++y)
      for (int x = c.box.x - 2; x < c.box.x + c.box.w + 2; ++x) {
        const SDL_Point p{x, y};
        bool inHole = false;
        for (const SDL_Rect& h : c.holes) inHole |= SDL_PointInRect(&p, &h) == SDL_TRUE;
        const bool wanted = SDL_PointInRect(&p, &c.box) && !inHole;
        // A count instead of a flag, so that overlapping pieces fail too: with the 10 by 10 hole
        // inside, 1200 - 100 = 1100 pixels must be covered exactly once.
        int covered = 0;
        for (const SDL_Rect& r : pieces) covered += SDL_PointInRect(&p, &r) == SDL_TRUE;
        ASSERT_EQ(covered, wanted ? 1 : 0) << "(" << x << ", " << y << ") of the box at " << c.box.x;
      }
  }
}

TEST(DamageTracker, ObjectsThatSwapPlacesAreRedrawnWhereTheyOverlap) {
  pf::damage::Tracker tracker;
  // The addresses serve as identities; the values are not used.
  int a = 0, b = 0, c = 0;
  auto frame = [&](std::vector<const void*> order) {
    std::vector<pf::damage::Item> items;
    // Everything but the order is the same in each call, so a swap is the one thing the tracker
    // can notice.
    for (const void* id : order) items.push_back({id, 1, {}});
    return tracker.plan(items, 7, [&](size_t i) {
      return items[i].id == &c ? SDL_Rect{200, 200, 10, 10} : SDL_Rect{0, 0, 50, 50};
    });
  };
  // With no earlier frame to compare against, the first plan has to be a full one.
  EXPECT_TRUE(frame({&a, &b, &c}).full);
  pf::damage::Plan p = frame({&a, &b, &c});
  EXPECT_FALSE(p.full);
  EXPECT_TRUE(p.region.empty());
  // The first two share the same 50 by 50 box, so their order decides what is seen there, while
  // the third lies apart. The redraw flags follow the new order: b, a, c.
  p = frame({&b, &a, &c});
  // The kept layer held a below b: it no longer holds, so the frame is drawn whole.
  EXPECT_TRUE(p.full || (p.redraw.size() == 3 && p.redraw[0] && p.redraw[1] && !p.redraw[2]));
}

}  // namespace
