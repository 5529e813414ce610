// The command line and the frame loop: flags read into a run configuration, the
// headless clock, frame counts, exit requests, scripts and screenshots, in this
// process and through the real program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/app.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/test_scene.h"
#include "platform/timers.h"

namespace {

namespace fs = std::filesystem;

// Puts a program name in front, because parseArgs takes its arguments in the form main receives
// them, with the flags starting at index 1. Tests therefore list only flags. The vector is taken
// by value, so the insertion stays local.
pf::ParsedArgs parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kelvanor");
  pf::AppInfo info;
  info.name = "kelvanor";
  info.title = "Kelvanor";
  info.version = "4.0.0";
  return pf::parseArgs(static_cast<int>(args.size()), args.data(), info);
}

TEST(AppArgs, FlagsFillTheRunConfiguration) {
  // Both spellings of a value are covered: a separate argument as in --frames 60, and one joined
  // by an equals sign as in --seed=42. A repeated --screenshot adds to the list instead of
  // replacing the earlier entry, and 45:dir/b.png splits into frame 45 and path dir/b.png.
  auto p = parse({"--headless", "--frames", "60", "--seed=42", "--script", "run.txt", "--screenshot", "30:a.png",
                  "--screenshot", "45:dir/b.png", "--home", "/tmp/h", "--size", "1080x2160", "--res", "/tmp/r",
                  "--no-audio"});
  ASSERT_FALSE(p.exitNow) << p.output;
  const auto& c = p.config;
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.frames, 60);
  // The seed is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(c.seed);
  EXPECT_EQ(*c.seed, 42u);
  EXPECT_EQ(c.scriptPath, "run.txt");
  ASSERT_EQ(c.screenshots.size(), 2u);
  EXPECT_EQ(c.screenshots[1].frame, 45);
  EXPECT_EQ(c.screenshots[1].path, "dir/b.png");
  EXPECT_EQ(c.homeDir, "/tmp/h");
  EXPECT_EQ(c.resDir, "/tmp/r");
  EXPECT_EQ(c.windowWidth, 1080);
  EXPECT_EQ(c.windowHeight, 2160);
  EXPECT_FALSE(c.audio);
  // Without flags: a window of 640 x 960 that runs until closed, seeded by the clock.
  auto d = parse({});
  EXPECT_FALSE(d.config.headless);
  EXPECT_EQ(d.config.frames, -1);
  EXPECT_FALSE(d.config.seed);
  EXPECT_EQ(d.config.windowWidth, 640);
  EXPECT_EQ(d.config.windowHeight, 960);
}

TEST(AppArgs, BadFlagsStopWithAMessage) {
  // The rows cover a flag without its value, words where a number belongs, a negative frame count,
  // a screenshot without a path or for frame 0, a size without a height or with a zero width, and
  // an unknown flag.
  const std::vector<std::vector<const char*>> bad = {
      {"--frames"},          {"--frames", "ten"},        {"--frames", "-3"},  {"--seed", "x"},
      {"--screenshot", "30"}, {"--screenshot", "0:a.png"}, {"--screenshot", "x:a.png"},
      {"--size", "640"},     {"--size", "0x10"},         {"--wat"},           {"--script"},
  };
  for (const auto& args : bad) {
    // Names the failing row, for example "--frames ten", since the expectations below are the same
    // for all rows.
    SCOPED_TRACE(args[0] + std::string(args.size() > 1 ? std::string(" ") + args[1] : ""));
    auto p = parse(args);
    EXPECT_TRUE(p.exitNow);
    EXPECT_EQ(p.exitCode, 2);
    // The message has to name the offending flag, which is the first argument in each row.
    EXPECT_NE(p.output.find(args[0]), std::string::npos) << p.output;
  }
}

TEST(AppArgs, HelpAndVersionSayWhatTheProgramIs) {
  // Help ends the run even after another valid flag, and with code 0, unlike the 2 that bad flags
  // give.
  auto help = parse({"--headless", "--help"});
  EXPECT_TRUE(help.exitNow);
  EXPECT_EQ(help.exitCode, 0);
  for (const char* flag : {"--help", "--version", "--headless", "--frames", "--seed", "--script", "--screenshot",
                           "--home", "--size", "--res"})
    EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
  auto version = parse({"--version"});
  EXPECT_TRUE(version.exitNow);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.output.find("Kelvanor 4.0.0"), std::string::npos);
}

// Gives each test its own home folder and a headless configuration to adjust. Stage, timers, home
// folder and log file belong to the process, not to the fixture, so they are reset around each
// test to keep one run from leaking into the next.
class AppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogQuiet(true);
    // Process id and test name keep test programs running at the same time out of each other's
    // folders. The folder is still cleared first, because a process id can come round again after
    // a run that never reached TearDown.
    home_ = fs::temp_directory_path() / ("kv_app_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_);
    config_.headless = true;
    config_.homeDir = home_.string();
    pf::resetStage();
    pf::resetTimers();
  }
  void TearDown() override {
    pf::resetStage();
    pf::resetTimers();
    pf::setHomeDir("");
    pf::setLogFile("");
    fs::remove_all(home_);
  }
  // Returns a path inside the home folder and writes the file only when there is text. Without
  // text it just names a file that the run is expected to produce. The temporary stream closes at
  // the end of its statement, so the content is on disk before the path is used.
  std::string file(const std::string& name, const std::string& text = "") {
    std::string p = (home_ / name).string();
    if (!text.empty()) std::ofstream(p) << text;
    return p;
  }
  fs::path home_;
  pf::RunConfig config_;
  pf::AppInfo info_;
};

TEST_F(AppRun, HeadlessFramesAdvanceTheClockExactly) {
  config_.frames = 3;
  config_.seed = 7;
  std::vector<double> seen;
  int64_t drawnFrames = -1;
  int rc = pf::runApp(config_, info_, [&] {
    // The last argument, 0, makes the timer repeat without end. Its 1 ms delay is shorter than a
    // frame, so it fires once a frame and the three frames give 33.33, 66.67 and 100 ms.
    pf::performWithDelay(1, [&] { seen.push_back(pf::clock().nowMs()); }, 0);
  });
  // The clock keeps its frame count after runApp returns, so it can be read here.
  drawnFrames = pf::clock().frame();
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(seen.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(seen[i], (i + 1) * 1000.0 / 30);
  EXPECT_EQ(drawnFrames, 3);
  // The seed is the one given: the same first draw as a fresh generator with it.
  pf::Random same(7);
  // The second run seeds the generator again and has no start callback to draw from it, so the
  // draw below is the first one for seed 7.
  pf::runApp(config_, info_, {});
  EXPECT_EQ(pf::rng().next(), same.next());
}

TEST_F(AppRun, RequestExitEndsTheRunAfterThatFrame) {
  config_.frames = 100;
  int frames = 0;
  int rc = pf::runApp(config_, info_, [&] {
    pf::performWithDelay(1, [&] {
      // The code passed here becomes the return value of runApp. The counter staying at 5 shows
      // that no further frame ran, although 100 were allowed.
      if (++frames == 5) pf::requestExit(3);
    }, 0);
  });
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(rc, 3);
}

TEST_F(AppRun, LifeCycleEventsFrameTheRunAndErrorsGoToTheListener) {
  std::vector<std::string> events;
  pf::addSystemEventListener([&](const pf::SystemEvent& e) { events.push_back(e.type); });
  std::vector<std::string> errors;
  pf::setUnhandledErrorListener([&](const std::string& m) {
    errors.push_back(m);
    return errors.size() < 2;  // carry on after the first, stop at the second
  });
  config_.frames = 50;
  int frames = 0;
  int rc = pf::runApp(config_, info_, [&] {
    events.push_back("started");
    pf::performWithDelay(1, [&] {
      ++frames;
      // An exception from a timer callback ends up at the listener above. The repeating timer
      // outlives the first one: after lap 3 it goes on counting to lap 6, where the listener
      // returns false.
      if (frames == 3 || frames == 6) throw std::runtime_error("lap " + std::to_string(frames));
    }, 0);
  });
  // A run stopped by the error listener returns 1, with 44 of its 50 frames unused.
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(errors, (std::vector<std::string>{"lap 3", "lap 6"}));
  // The start callback runs before applicationStart is sent, so listeners added in it would still
  // hear that event. applicationExit is sent even though an error ended the run.
  EXPECT_EQ(events, (std::vector<std::string>{"started", "applicationStart", "applicationExit"}));
  // Both listeners hold references to locals of this test, so they must not outlive it, and the
  // fixture's TearDown does not call resetDevice.
  pf::resetDevice();
}

TEST_F(AppRun, ScriptTapReachesTheTestSceneButtonAndScreenshotsAreSaved) {
  config_.frames = 12;
  // A script line is a frame number, a command and its arguments; lines starting with # are
  // skipped. The two taps fall on different frames, and the screenshot at frame 8 comes after
  // both.
  config_.scriptPath = file("run.txt", "# press the button twice\n3 tapname TestButton\n6 tapname TestButton\n"
                                       "8 screenshot " + file("scripted.png") + "\n");
  config_.screenshots.push_back({4, file("flag.png")});
  config_.screenshots.push_back({50, file("never.png")});
  int rc = pf::runApp(config_, info_, [] { pf::buildTestScene(); });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(pf::testSceneTapCount(), 2);
  EXPECT_TRUE(fs::exists(file("flag.png")));
  EXPECT_TRUE(fs::exists(file("scripted.png")));
  EXPECT_FALSE(fs::exists(file("never.png"))) << "the run ended before frame 50";
  // The log went to the documents folder under --home.
  std::string log;
  EXPECT_TRUE(pf::readFile((home_ / "documents" / config_.logFile).string(), log));
}

TEST_F(AppRun, BadScriptStopsBeforeTheFirstFrame) {
  config_.frames = 10;
  config_.scriptPath = file("bad.txt", "1 tap 10 10\n2 tap ten 10\n");
  bool started = false;
  pf::setLogCapture(true);
  // Empties the capture first, so that the text taken after the run comes from this run alone.
  pf::takeCapturedLog();
  int rc = pf::runApp(config_, info_, [&] { started = true; });
  std::string logged = pf::takeCapturedLog();
  pf::setLogCapture(false);
  EXPECT_EQ(rc, 1);
  EXPECT_FALSE(started);
  EXPECT_NE(logged.find("bad.txt line 2"), std::string::npos) << logged;
}

TEST_F(AppRun, WindowEventsArriveAsTouchesAndKeysInContentUnits) {
  // The final 0 leaves a driver already set in the environment alone.
  setenv("SDL_VIDEODRIVER", "dummy", 0);  // a window without a screen, unless one is asked for
  // A tall window: two pixels a unit, 160 spare pixels (80 units) above the content area.
  config_.headless = false;
  config_.audio = false;
  config_.windowWidth = 640;
  config_.windowHeight = 1280;
  config_.frames = 30;
  std::vector<pf::TouchEvent> touches;
  std::vector<std::string> keys;
  int rc = pf::runApp(config_, info_, [&] {
    // The two touch points, 160,240 and 162,240 in content units, are meant for this rectangle.
    auto target = pf::newRect(nullptr, 150, 230, 20, 20);
    target->onTouch = [&](const pf::TouchEvent& e) {
      touches.push_back(e);
      return true;
    };
    pf::addKeyListener([&](const pf::KeyEvent& e) {
      if (e.down) keys.push_back(e.keyName);
      return true;
    });
    // Takes the event by value because SDL_PushEvent wants a pointer. SDL copies the event into
    // its queue, so the same variable can be changed and pushed again.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 320;
    // 160 pixels of spare space plus 480 pixels into the content: (640 - 160) / 2 gives y 240, and
    // 320 / 2 gives x 160. The release at pixel 324 becomes x 162.
    e.button.y = 160 + 480;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.x = 324;
    push(e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_RETURN;
    push(k);
    SDL_Event q{};
    // Queued last, so the tap and the key are handled before the window closes.
    q.type = SDL_QUIT;
    push(q);
  });
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, pf::TouchPhase::Began);
  EXPECT_FLOAT_EQ(touches[0].x, 160);
  EXPECT_FLOAT_EQ(touches[0].y, 240);
  EXPECT_FLOAT_EQ(touches[1].x, 162);
  EXPECT_EQ(keys, (std::vector<std::string>{"return"}));
  EXPECT_FLOAT_EQ(pf::contentArea().visible.y, -80);
  EXPECT_EQ(pf::pixelHeight(), 1280);
  EXPECT_LT(pf::clock().frame(), 30) << "closing the window ends the run";
  // The key listener refers to locals of this test, and the visible area set by the tall window
  // would otherwise stay in place for later tests.
  pf::resetInput();
  pf::contentArea().visible = {0, 0, 320, 480};
}

TEST_F(AppRun, ResizedWindowKeepsTheContentLetterboxed) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  config_.headless = false;
  config_.audio = false;
  config_.frames = 8;
  pf::Box seen;
  int rc = pf::runApp(config_, info_, [&] {
    SDL_Window* w = nullptr;
    // runApp does not hand out its window, so it is looked up by id. SDL numbers windows with
    // small positive integers, and the search stops at the first id that exists.
    for (Uint32 id = 1; id < 50 && !w; ++id) w = SDL_GetWindowFromID(id);
    // A failed assertion returns from this lambda only; the run itself would go on.
    ASSERT_NE(w, nullptr);
    pf::performWithDelay(1, [w] { SDL_SetWindowSize(w, 960, 960); });  // square: spare columns
    // Reads the area some frames after the resize, so that the size event has been handled, yet
    // before the run of 8 frames is over.
    pf::performWithDelay(150, [&] { seen = pf::contentArea().visible; });
  });
  EXPECT_EQ(rc, 0);
  // The scale is the smaller of 960 / 320 = 3 and 960 / 480 = 2. At 2 pixels a unit the window
  // shows 480 x 480 units, which leaves 160 spare units of width, 80 on each side.
  EXPECT_FLOAT_EQ(seen.x, -80);
  EXPECT_FLOAT_EQ(seen.w, 480);
  EXPECT_FLOAT_EQ(seen.h, 480);
  EXPECT_EQ(pf::pixelWidth(), 960);
  pf::contentArea().visible = {0, 0, 320, 480};
}

// ---- the real program ---------------------------------------------------------------------

struct Ran {
  // Exit status of the program, or -1 when the shell did not exit normally.
  int code;
  std::string output;
};

// Runs the built program through the shell from inside dir, so relative paths in args land there.
// Standard output and standard error go into one file, which is read back after the program ends.
// The text of args is pasted in unquoted, so callers put their own quotes around paths.
Ran runProgram(const std::string& args, const fs::path& dir) {
  std::string out = (dir / "output.txt").string();
  std::string cmd = std::string("cd '") + dir.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                    KELVANOR_BINARY + "' " + args + " > '" + out + "' 2>&1";
  int status = std::system(cmd.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  // std::system returns a wait status on POSIX, not the exit code, so it has to be unpacked.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST_F(AppRun, ProgramWritesAScreenshotHeadless) {
  // shot.png is relative and ends up in the home folder, which is also the working directory. No
  // --size is given, so the image has the default 640 x 960.
  Ran r = runProgram("--headless --frames 60 --screenshot 30:shot.png --home '" + home_.string() + "'", home_);
  EXPECT_EQ(r.code, 0) << r.output;
  SDL_Surface* shot = IMG_Load((home_ / "shot.png").string().c_str());
  ASSERT_NE(shot, nullptr) << r.output;
  EXPECT_EQ(shot->w, 640);
  EXPECT_EQ(shot->h, 960);
  SDL_FreeSurface(shot);
}

TEST_F(AppRun, ProgramStopsOnABadScriptLineNamingIt) {
  file("bad.txt", "10 tap 1 2\n# fine\n20 swipe left\n");
  Ran r = runProgram("--headless --frames 30 --script bad.txt --home '" + home_.string() + "'", home_);
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.output.find("bad.txt line 3"), std::string::npos) << r.output;
}

TEST_F(AppRun, ProgramAnswersHelpAndVersion) {
  Ran help = runProgram("--help", home_);
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("--screenshot"), std::string::npos) << help.output;
  Ran version = runProgram("--version", home_);
  EXPECT_EQ(version.code, 0);
  EXPECT_NE(version.output.find("Kelvanor"), std::string::npos);
  Ran wrong = runProgram("--frames", home_);
  EXPECT_NE(wrong.code, 0);
}

}  // namespace
