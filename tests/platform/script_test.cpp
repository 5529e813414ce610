// Input scripts: what each line means, which lines are refused (with their line
// number), and that played commands reach the objects under them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/alert.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/script.h"
#include "platform/timers.h"

namespace {

using Kind = pf::ScriptCommand::Kind;

TEST(ScriptParse, EveryCommandReadsItsArguments) {
  std::string error;
  auto s = pf::parseScript(
      "# a comment, then a blank line\n"
      "\n"
      "30 tap 160 240.5\n"
      "  31   tapname Pause Button  \n"
      "40 drag 100 200 150 210 10\n"
      "50 key back\n"
      "60 text Hello World\n"
      "70 screenshot shots/out.png\n"
      "80 alert 2\n"
      "90 quit\n"
      "5 key a\n"
      "95 wait Accept Button 600\n"
      "96 waitgone Panel 0\n"
      "97 drive on\n"
      "98 drive off\n",
      "journey.txt", error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->commands.size(), 13u);
  const auto& c = s->commands;
  // Sorted by frame; the line numbers stay those of the file.
  EXPECT_EQ(c[0].kind, Kind::Key);
  EXPECT_EQ(c[0].text, "a");
  EXPECT_EQ(c[0].line, 11);
  EXPECT_EQ(c[1].kind, Kind::Tap);
  EXPECT_EQ(c[1].frame, 30);
  EXPECT_FLOAT_EQ(c[1].y1, 240.5f);
  EXPECT_EQ(c[2].kind, Kind::TapName);
  EXPECT_EQ(c[2].text, "Pause Button");
  EXPECT_EQ(c[3].kind, Kind::Drag);
  EXPECT_FLOAT_EQ(c[3].x2, 150);
  EXPECT_FLOAT_EQ(c[3].y2, 210);
  EXPECT_EQ(c[3].steps, 10);
  EXPECT_EQ(c[4].text, "back");
  EXPECT_EQ(c[5].kind, Kind::Text);
  EXPECT_EQ(c[5].text, "Hello World");
  EXPECT_EQ(c[6].text, "shots/out.png");
  EXPECT_EQ(c[7].button, 2);
  EXPECT_EQ(c[8].kind, Kind::Quit);
  EXPECT_EQ(c[9].kind, Kind::Wait);
  EXPECT_EQ(c[9].text, "Accept Button");
  EXPECT_EQ(c[9].steps, 600);
  EXPECT_EQ(c[10].kind, Kind::WaitGone);
  EXPECT_EQ(c[10].steps, 0);
  EXPECT_EQ(c[11].kind, Kind::Drive);
  EXPECT_TRUE(c[11].on);
  EXPECT_FALSE(c[12].on);
}

TEST(ScriptParse, BadLineIsNamedByItsNumber) {
  const char* bad[] = {
      "tap 160 240",             // no frame
      "0 tap 1 2",               // frames count from 1
      "30 tap 160",              // too few numbers
      "30 tap 160 abc",          // not a number
      "30 drag 1 2 3 4 0",       // a drag takes at least a frame
      "30 drag 1 2 3 4",         // no frame count
      "30 key hyperspace",       // no such key
      "30 jump 1 2",             // no such command
      "30 alert 0",              // buttons count from 1
      "30 tapname",              // no name
      "30 quit now",             // nothing after quit
      "30",                      // no command
      "30 wait Accept",          // no longest wait
      "30 wait 600",             // no name
      "30 waitgone Panel -1",    // a wait holds 0 frames or more
      "30 drive",                // on or off
      "30 drive fast",
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    std::string error;
    auto s = pf::parseScript(std::string("# fine\n10 tap 1 2\n") + line + "\n40 tap 1 2\n", "run.txt", error);
    EXPECT_FALSE(s);
    EXPECT_NE(error.find("run.txt line 3"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(pf::loadScript("/no/such/script.txt", error));
  EXPECT_NE(error.find("/no/such/script.txt"), std::string::npos);
}

// Records what reaches a touchable box.
struct Target {
  pf::Ref<pf::RectObject> box;
  std::vector<pf::TouchEvent> events;
  explicit Target(const char* name, float left, float top) {
    box = pf::newRect(nullptr, left, top, 60, 40);
    box->name = name;
    box->onTouch = [this](const pf::TouchEvent& e) {
      events.push_back(e);
      return true;
    };
  }
};

class ScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogQuiet(true);
    pf::resetStage();
    pf::resetTimers();
    pf::clearAlerts();
  }
  void TearDown() override {
    pf::resetStage();
    pf::clearAlerts();
  }
  pf::ScriptRunner runner(const std::string& text) {
    std::string error;
    auto s = pf::parseScript(text, "test.txt", error);
    EXPECT_TRUE(s) << error;
    return pf::ScriptRunner(s ? *s : pf::Script{});
  }
};

TEST_F(ScriptRun, TapByNameReachesTheTopmostVisibleObject) {
  Target under("Pause", 100, 100);
  Target over("Pause", 200, 100);  // same name, added later: on top
  Target hidden("Pause", 300, 100);
  hidden.box->isVisible = false;
  auto r = runner("2 tapname Pause\n");
  std::string error;
  ASSERT_TRUE(r.feed(1, error));
  EXPECT_TRUE(over.events.empty());
  ASSERT_TRUE(r.feed(2, error)) << error;
  ASSERT_EQ(over.events.size(), 2u);
  EXPECT_EQ(over.events[0].phase, pf::TouchPhase::Began);
  EXPECT_EQ(over.events[1].phase, pf::TouchPhase::Ended);
  EXPECT_FLOAT_EQ(over.events[1].x, 230);  // the box's centre
  EXPECT_FLOAT_EQ(over.events[1].y, 120);
  EXPECT_TRUE(under.events.empty());
  EXPECT_TRUE(hidden.events.empty());
}

TEST_F(ScriptRun, TapByNameOfNothingStopsWithTheLine) {
  auto r = runner("# header\n3 tapname Nowhere\n");
  std::string error;
  EXPECT_FALSE(r.feed(3, error));
  EXPECT_NE(error.find("test.txt line 2"), std::string::npos) << error;
  EXPECT_NE(error.find("Nowhere"), std::string::npos);
}

TEST_F(ScriptRun, DragMovesOverItsFramesAndLiftsAtTheEnd) {
  Target box("Slider", 0, 0);
  box.box->width = 300;  // wide enough to stay under the finger
  box.box->x = 150;
  auto r = runner("10 drag 20 20 120 20 4\n");
  std::string error;
  for (int f = 1; f <= 20; ++f) ASSERT_TRUE(r.feed(f, error)) << error;
  ASSERT_EQ(box.events.size(), 6u);  // began, four moves, ended
  EXPECT_EQ(box.events.front().phase, pf::TouchPhase::Began);
  EXPECT_FLOAT_EQ(box.events[1].x, 45);
  EXPECT_FLOAT_EQ(box.events[4].x, 120);
  EXPECT_EQ(box.events.back().phase, pf::TouchPhase::Ended);
  EXPECT_FLOAT_EQ(box.events.back().x, 120);
  EXPECT_EQ(r.lastFrame(), 14);
}

TEST_F(ScriptRun, AlertButtonPressesTheOldestOpenAlert) {
  int chosen = 0;
  pf::showAlert("First", "one", {"Yes", "No"}, [&](int b) { chosen = b; });
  pf::showAlert("Second", "two");
  auto r = runner("1 alert 2\n2 alert 1\n3 alert 1\n");
  std::string error;
  ASSERT_TRUE(r.feed(1, error)) << error;
  EXPECT_EQ(chosen, 2);
  ASSERT_TRUE(r.feed(2, error)) << error;
  EXPECT_TRUE(pf::openAlerts().empty());
  EXPECT_FALSE(r.feed(3, error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST_F(ScriptRun, ScreenshotsAndQuitFallOnTheirFrames) {
  auto r = runner("5 screenshot a.png\n5 screenshot b.png\n9 quit\n");
  EXPECT_EQ(r.screenshotsAt(5), (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_TRUE(r.screenshotsAt(6).empty());
  EXPECT_FALSE(r.quitAt(8));
  EXPECT_TRUE(r.quitAt(9));
}

// A wait holds the script's clock: what comes after it falls later by as many
// frames as it held, screenshots and quit included; a drag under way holds still.
TEST_F(ScriptRun, AWaitHoldsTheLinesAfterItUntilTheNameComesAndGoes) {
  Target pad("Pad", 0, 0);
  pad.box->width = 400;
  pad.box->x = 200;
  auto r = runner(
      "2 drag 10 20 50 20 4\n"
      "3 wait Panel 10\n"
      "4 screenshot after.png\n"
      "5 waitgone Panel 10\n"
      "5 wait Pad 0\n"
      "6 quit\n");
  std::string error;
  for (int f = 1; f <= 5; ++f) ASSERT_TRUE(r.feed(f, error)) << error;
  // Held at script frame 3 since run frame 3: the drag stands at its first step.
  ASSERT_EQ(pad.events.size(), 2u);  // began at 2, moved once at 3
  EXPECT_FLOAT_EQ(pad.events[1].x, 20);
  EXPECT_TRUE(r.screenshotsAt(4).empty());
  Target panel("Panel", 300, 300);
  ASSERT_TRUE(r.feed(6, error)) << error;  // there: script frame 3 runs whole at run frame 6
  EXPECT_EQ(pad.events.size(), 2u);
  ASSERT_TRUE(r.feed(7, error)) << error;  // script frame 4: the drag moves on
  ASSERT_EQ(pad.events.size(), 3u);
  EXPECT_FLOAT_EQ(pad.events[2].x, 30);
  EXPECT_EQ(r.screenshotsAt(7), (std::vector<std::string>{"after.png"}));
  ASSERT_TRUE(r.feed(8, error)) << error;  // script frame 5: the panel is still there
  EXPECT_FALSE(r.quitAt(9));
  panel.box->isVisible = false;           // a hidden object counts as gone
  ASSERT_TRUE(r.feed(9, error)) << error;
  ASSERT_TRUE(r.feed(10, error)) << error;
  EXPECT_TRUE(r.quitAt(10));
}

TEST_F(ScriptRun, AWaitThatRunsOutStopsWithTheLine) {
  auto r = runner("1 wait Nowhere 3\n2 tap 1 1\n");
  std::string error;
  for (int f = 1; f <= 3; ++f) ASSERT_TRUE(r.feed(f, error)) << "held frame " << f << ": " << error;
  EXPECT_FALSE(r.feed(4, error));
  EXPECT_NE(error.find("test.txt line 1"), std::string::npos) << error;
  EXPECT_NE(error.find("\"Nowhere\" did not appear within 3 frames"), std::string::npos) << error;
  Target there("There", 0, 0);
  auto gone = runner("1 waitgone There 0\n");
  EXPECT_FALSE(gone.feed(1, error));
  EXPECT_NE(error.find("was still there"), std::string::npos) << error;
}

// The program's driver works every frame from drive on to drive off, waits
// included, and is told once to let go.
TEST_F(ScriptRun, DriveHandsEveryFrameToTheProgramsDriver) {
  auto r = runner("2 drive on\n3 wait Nowhere 5\n4 drive off\n");
  std::string error;
  EXPECT_FALSE(r.feed(2, error)) << "no driver handed in";
  EXPECT_NE(error.find("test.txt line 1"), std::string::npos) << error;
  std::vector<bool> calls;
  pf::setScriptDriver([&](bool driving) { calls.push_back(driving); });
  auto driven = runner("2 drive on\n3 wait Nowhere 5\n4 drive off\n");
  ASSERT_TRUE(driven.feed(1, error));
  EXPECT_TRUE(calls.empty());
  for (int f = 2; f <= 4; ++f) ASSERT_TRUE(driven.feed(f, error)) << error;  // held from run frame 3
  EXPECT_EQ(calls, (std::vector<bool>{true, true, true}));
  Target there("Nowhere", 0, 0);
  ASSERT_TRUE(driven.feed(5, error)) << error;  // script frame 3 passes, the driver still on
  ASSERT_TRUE(driven.feed(6, error)) << error;  // script frame 4: off
  ASSERT_TRUE(driven.feed(7, error)) << error;
  EXPECT_EQ(calls, (std::vector<bool>{true, true, true, true, false}));
  pf::setScriptDriver(nullptr);
}

}  // namespace
