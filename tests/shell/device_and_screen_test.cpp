// Device flags, screen metrics, font names and sound paths by device.
#include <gtest/gtest.h>

#include "shell/device_flags.h"
#include "shell/load_app.h"
#include "shell/sounds_fonts.h"

using kv::DeviceFlags;

namespace {

struct FlagCase {
  const char* model;
  int w, h;
  const char* env;
  // apple, iPad, android, google, kindle, nook, tall, veryTall, simulator
  bool flags[9];
  bool desktop = false;
};

DeviceFlags expected(const bool f[9]) {
  DeviceFlags d;
  d.isApple = f[0];
  d.is_iPad = f[1];
  d.isAndroid = f[2];
  d.isGoogle = f[3];
  d.isKindleFire = f[4];
  d.isNook = f[5];
  d.isTall = f[6];
  d.isVeryTall = f[7];
  d.isSimulator = f[8];
  return d;
}

TEST(DeviceFlags, ModelsRatiosAndEnvironment) {
  const FlagCase cases[] = {
      //                 model        w     h    env          Ap  iPd And  Goo  KF  Nook tall vtall sim
      {"KFTT", 800, 1280, "device", {0, 0, 1, 0, 1, 0, 0, 0, 0}},
      {"Kindle Fire", 600, 1024, "device", {0, 0, 1, 0, 1, 0, 1, 0, 0}},
      {"WFJWI", 600, 1024, "device", {0, 0, 1, 0, 1, 0, 1, 0, 0}},
      {"BNRV200", 600, 1024, "device", {0, 0, 1, 0, 0, 1, 1, 0, 0}},
      {"Nook HD", 900, 1440, "device", {0, 0, 1, 0, 0, 1, 0, 0, 0}},
      {"iPad7,5", 1536, 2048, "device", {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"iPhone10,3", 1125, 2436, "device", {1, 0, 0, 0, 0, 0, 1, 1, 0}},
      {"Kindle", 1080, 1920, "device", {0, 0, 1, 1, 0, 0, 1, 0, 0}},
      {"Pixel", 1080, 2160, "device", {0, 0, 1, 1, 0, 0, 1, 1, 0}},
      // Both ratio tests are strict: exactly 1.7 and exactly 1.9 are not enough.
      {"Pixel", 1000, 1700, "device", {0, 0, 1, 1, 0, 0, 0, 0, 0}},
      {"Pixel", 1000, 1900, "device", {0, 0, 1, 1, 0, 0, 1, 0, 0}},
      // The desktop reports a model no test knows: the Android family's flags, and
      // the mark of a desktop.
      {"Desktop", 640, 960, "device", {0, 0, 1, 1, 0, 0, 0, 0, 0}, true},
      {"iPhone", 640, 960, "simulator", {1, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    DeviceFlags want = expected(c.flags);
    want.isDesktop = c.desktop;
    EXPECT_EQ(kv::computeDeviceFlags(c.model, c.w, c.h, c.env), want);
  }
}

TEST(ScreenMetrics, LetterboxAroundTheContentArea) {
  struct Case {
    int w, h;
    float zeroX, zeroY, width, height;
  } cases[] = {
      {1080, 2160, 0, -80, 320, 640},  // tall phone: scale 3.375
      {1536, 2048, -20, 0, 360, 480},  // tablet: scale 2048 / 480
      {640, 960, 0, 0, 320, 480},      // exactly the content shape
      {1000, 1700, 0, -32, 320, 544},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const kv::ScreenMetrics m = kv::screenMetricsFor(c.w, c.h);
    EXPECT_NEAR(m.zeroX, c.zeroX, 1e-3);
    EXPECT_NEAR(m.zeroY, c.zeroY, 1e-3);
    EXPECT_NEAR(m.width, c.width, 1e-3);
    EXPECT_NEAR(m.height, c.height, 1e-3);
  }
}

TEST(FontNames, ByPlatformFamily) {
  DeviceFlags apple;
  apple.isApple = true;
  DeviceFlags android;
  android.isAndroid = android.isGoogle = true;
  DeviceFlags nook = android;
  nook.isGoogle = false;
  nook.isNook = true;
  DeviceFlags kindle = android;
  kindle.isGoogle = false;
  kindle.isKindleFire = true;
  struct Case {
    const char* what;
    DeviceFlags flags;
    kv::FontTable fonts;
  } cases[] = {
      // The default "bold" is the regular face; the bold face is extrabold.
      {"apple", apple,
       {"CenturyGothic", "CenturyGothic", "CenturyGothic-Bold", "CenturyGothic-BoldItalic", "CenturyGothic-Italic"}},
      {"android", android,
       {"DroidSans", "DroidSans-Bold", "CenturyGothic-Bold", "DroidSans-Italic", "CenturyGothic-Italic"}},
      {"nook", nook, {"Arial", "Arial Bold", "CenturyGothic-Bold", "DroidSans-Italic", "CenturyGothic-Italic"}},
      {"kindle", kindle, {"arial", "arial bold", "CenturyGothic-Bold", "DroidSans-Italic", "CenturyGothic-Italic"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kv::fontNamesFor(c.flags), c.fonts);
  }
}

TEST(SoundPaths, EngineSoundsFollowThePlatformOthersAreMp3) {
  DeviceFlags apple;
  apple.isApple = true;
  DeviceFlags android;
  android.isAndroid = true;
  EXPECT_EQ(kv::soundPath("idle", true, android), "sounds/idle.ogg");
  EXPECT_EQ(kv::soundPath("idle", true, apple), "sounds/idle.m4a");
  EXPECT_EQ(kv::soundPath("click", false, android), "sounds/click.mp3");
  EXPECT_EQ(kv::soundPath("click", false, apple), "sounds/click.mp3");
}

}  // namespace
