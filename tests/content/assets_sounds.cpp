// The generated sounds: every file of the asset catalog decodes through the
// game's audio library, lasts as long as its use allows, is loud enough to hear
// and never reaches full scale; the engine loops join without a click.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "../../tools/asset_catalog.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGenerated = KELVANOR_GENERATED_RES_DIR;

class AssetSounds : public ::testing::Test {
 protected:
  // Opened once for the suite; each test asserts on it, so a device that will
  // not open fails the tests instead of skipping them.
  static bool audioReady() {
    static bool ready = [] {
      setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
      Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
      if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return false;
      Mix_QuerySpec(&rate_, &format_, &channels_);
      return true;
    }();
    return ready;
  }
  void SetUp() override { ASSERT_TRUE(audioReady()) << "audio: " << SDL_GetError(); }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // The first channel of the decoded sound, as 16-bit samples.
  static std::vector<int> decode(const fs::path& file) {
    std::vector<int> out;
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) return out;
    const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
    size_t frames = chunk->alen / sizeof(Sint16) / static_cast<size_t>(channels_);
    for (size_t i = 0; i < frames; ++i) out.push_back(s[i * static_cast<size_t>(channels_)]);
    Mix_FreeChunk(chunk);
    return out;
  }
  static int rate_;
  static Uint16 format_;
  static int channels_;
};
int AssetSounds::rate_ = 0;
Uint16 AssetSounds::format_ = 0;
int AssetSounds::channels_ = 0;

TEST_F(AssetSounds, EverySoundDecodesIsAudibleAndIsNotClipped) {
  ASSERT_EQ(format_, AUDIO_S16SYS);
  for (const auto& item : assets::soundCatalog()) {
    SCOPED_TRACE(item.path);
    std::vector<int> s = decode(kGenerated / item.path);
    ASSERT_FALSE(s.empty()) << Mix_GetError();
    double seconds = static_cast<double>(s.size()) / rate_;
    EXPECT_GE(seconds, item.minSeconds);
    EXPECT_LE(seconds, item.maxSeconds);
    int peak = 0;
    for (int v : s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 3000) << "too quiet or silent";
    EXPECT_LT(peak, 32700) << "reaches full scale";
  }
}

TEST_F(AssetSounds, EngineLoopsJoinWithoutAClick) {
  for (const auto& item : assets::soundCatalog()) {
    if (!item.loops || !item.path.ends_with(".ogg")) continue;
    SCOPED_TRACE(item.path);
    std::vector<int> s = decode(kGenerated / item.path);
    ASSERT_GT(s.size(), 1000u);
    // The step from the last sample back to the first must look like any
    // other step of the sound, not like a jump.
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
    int typical = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(s.front() - s.back()), typical) << "seam step against the 99.9th percentile step";
  }
}

TEST_F(AssetSounds, CatalogNamesTheSixteenSoundsOfThisPlatform) {
  std::set<std::string> paths;
  for (const auto& s : assets::soundCatalog()) paths.insert(s.path);
  EXPECT_EQ(paths.size(), 16u);
  for (const char* engine : {"idle", "revstart", "revloop", "start", "raceloop", "wheelnutairgun"})
    EXPECT_TRUE(paths.count(std::string("sounds/") + engine + ".ogg")) << engine;
  for (const char* effect : {"click", "dollar", "passsingle", "passdouble", "pitentry", "pass", "racefinish",
                             "fuelboost", "CarmenOverture", "bgMusic"})
    EXPECT_TRUE(paths.count(std::string("sounds/") + effect + ".mp3")) << effect;
}

}  // namespace
