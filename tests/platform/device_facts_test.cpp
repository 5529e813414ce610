// Device facts: the kept device id, the locale, the pixel size, life-cycle events
// and the unhandled-error hook.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"

using namespace pf;

namespace {

// Gives each test a new home folder, so a device id stored by one test is not found by another.
// resetDevice then plays the part of a program restart, since the id is also remembered in memory.
class DeviceTest : public ::testing::Test {
 protected:
  std::string home;
  void SetUp() override {
    setLogQuiet(true);
    // A writable array, because mkdtemp replaces the X characters in place with the name it
    // picked.
    char tmpl[] = "/tmp/kelvanor-device-XXXXXX";
    home = mkdtemp(tmpl);
    setHomeDir(home);
    resetDevice();
  }
  void TearDown() override {
    resetDevice();
    std::filesystem::remove_all(home);
  }
};

// Accepts a random (version 4) UUID in lower case: the third group starts with 4 and the fourth
// with 8, 9, a or b. The whole string must match, so a trailing newline left over from the file
// would fail.
bool looksLikeUuid(const std::string& s) {
  return std::regex_match(s, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
}

TEST_F(DeviceTest, DeviceIdIsMadeOnceAndKeptInTheDocumentsFolder) {
  std::string id = deviceId();
  EXPECT_TRUE(looksLikeUuid(id)) << id;
  EXPECT_EQ(deviceId(), id);
  resetDevice();  // a new run with the same documents folder
  EXPECT_EQ(deviceId(), id);
  std::string stored;
  ASSERT_TRUE(readFile(documentsPath("device-id"), stored));
  EXPECT_EQ(stored, id + "\n");
}

TEST_F(DeviceTest, DamagedDeviceIdFileIsReplacedByANewId) {
  // Written before the first deviceId call, so the damaged text is what that call finds.
  ASSERT_TRUE(writeFile(documentsPath("device-id"), "not an id at all"));
  std::string id = deviceId();
  EXPECT_TRUE(looksLikeUuid(id));
  // Forgets the id in memory; getting the same one again shows that the replacement reached the
  // file.
  resetDevice();
  EXPECT_EQ(deviceId(), id);
}

TEST_F(DeviceTest, TwoDocumentsFoldersGetDifferentIds) {
  std::string first = deviceId();
  // The id lives in the file and in memory, so both must go before a new one is made.
  std::filesystem::remove(documentsPath("device-id"));
  resetDevice();
  EXPECT_NE(deviceId(), first);
}

TEST_F(DeviceTest, LocaleIsTheLanguageCodeOfTheFirstSetVariable) {
  struct Case {
    const char *lcAll, *lcMessages, *lang, *want;
  };
  // LC_ALL goes before LC_MESSAGES, and that before LANG. The code is the part before the
  // underscore in lower case, so PT_br gives pt, while C and POSIX count as English.
  const Case cases[] = {
      {"", "", "de_DE.UTF-8", "de"},     {"", "", "pl_PL", "pl"},         {"", "", "ja_JP.UTF-8", "ja"},
      {"tr_TR.UTF-8", "", "de_DE", "tr"}, {"", "it_IT", "fr_FR", "it"},    {"", "", "C", "en"},
      {"", "", "POSIX", "en"},           {"", "", "C.UTF-8", "en"},       {"", "", "", "en"},
      {"", "", "PT_br", "pt"},
  };
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // The values are copied because setenv may invalidate what getenv returned. The flags tell a
  // variable that was unset from one that was set but empty, so the environment can be restored
  // exactly.
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = getenv(vars[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcMessages + "|" + c.lang);
    const char* values[] = {c.lcAll, c.lcMessages, c.lang};
    for (int i = 0; i < 3; ++i) setenv(vars[i], values[i], 1);
    EXPECT_EQ(locale(), c.want);
  }
  for (int i = 0; i < 3; ++i) had[i] ? setenv(vars[i], saved[i].c_str(), 1) : unsetenv(vars[i]);
}

TEST_F(DeviceTest, PixelSizeFollowsTheFrameLoopAndIgnoresNonsense) {
  setPixelSize(1080, 2160);
  // One bad side rejects the whole pair: the height of 500 is not taken either.
  setPixelSize(0, 500);
  setPixelSize(-3, -3);
  EXPECT_EQ(pixelWidth(), 1080);
  EXPECT_EQ(pixelHeight(), 2160);
  EXPECT_EQ(deviceModel(), "Desktop");
  EXPECT_EQ(environment(), "device");
  EXPECT_FLOAT_EQ(safeAreaInsets().top, 0);
}

TEST_F(DeviceTest, SystemEventsReachEveryListenerUntilRemoved) {
  std::vector<std::string> heard;
  auto first = addSystemEventListener([&](const SystemEvent& ev) { heard.push_back("1:" + ev.type); });
  // The second listener stays registered, so it alone hears the exit event. Both hear the start
  // event in the order they were added.
  addSystemEventListener([&](const SystemEvent& ev) { heard.push_back("2:" + ev.type); });
  dispatchSystemEvent("applicationStart");
  EXPECT_TRUE(removeSystemEventListener(first));
  dispatchSystemEvent("applicationExit");
  EXPECT_EQ(heard, (std::vector<std::string>{"1:applicationStart", "2:applicationStart", "2:applicationExit"}));
}

TEST_F(DeviceTest, UnhandledErrorListenerDecidesWhetherTheRunGoesOn) {
  // With no listener registered the answer is false, which means the run should stop.
  EXPECT_FALSE(reportUnhandledError("no listener: stop"));
  std::vector<std::string> seen;
  setUnhandledErrorListener([&](const std::string& m) {
    seen.push_back(m);
    return m != "fatal";
  });
  EXPECT_TRUE(reportUnhandledError("bad index"));
  EXPECT_FALSE(reportUnhandledError("fatal"));
  EXPECT_EQ(seen, (std::vector<std::string>{"bad index", "fatal"}));
  // An exception from the listener itself is caught and counts as a request to stop. The return
  // type is spelled out because a lambda that only throws would be deduced as returning void.
  setUnhandledErrorListener([](const std::string&) -> bool { throw std::runtime_error("listener broke"); });
  EXPECT_FALSE(reportUnhandledError("anything"));
}

}  // namespace
