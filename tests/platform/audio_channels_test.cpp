/*
 * Checks playing, fading, pausing and completion on the audio channels, first without a device and
 * then with SDL's mixer on its dummy driver. Without a device, sounds last as long as the
 * application clock says, and the tests step that clock by hand; with the mixer, sounds play in
 * real time while fades still follow the clock. In both cases completion callbacks wait in the
 * main queue until it is drained. Clock, timers, queue and channel reservations belong to the
 * whole process, so the fixtures reset them before a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/main_queue.h"
#include "platform/timers.h"

namespace {

// A 16-bit mono WAV of silence at 44100 Hz in the temporary folder; returns its path.
std::string writeSilentWav(const std::string& name, uint32_t samples) {
  // Each mono sample takes two bytes, so 4410 samples make 8820 bytes and last 100 ms.
  const uint32_t rate = 44100, bytes = samples * 2;
  std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
  // data header, then the samples.
  u32(36 + bytes);
  out << "WAVEfmt ";
  // Format chunk in file order: its size, PCM, one channel, sample rate, bytes per second, bytes
  // per sample frame, bits per sample. The comma operator runs left to right, so the order is
  // guaranteed.
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out << "data";
  u32(bytes);
  std::vector<char> silence(bytes, 0);
  out.write(silence.data(), bytes);
  return path;
}

// Headless audio: every call works on the clock, nothing reaches a device.
class SilentAudio : public ::testing::Test {
 protected:
  // A fresh clock, no timers, nothing queued.
  static void startClean() {
    pf::setLogQuiet(true);
    pf::resetTimers();
    pf::clearMainQueue();
    pf::clock().reset(0);
    // One test reserves eight channels, which would otherwise carry over and shift the automatic
    // picks of later tests.
    pf::reserveChannels(0);
  }
  void SetUp() override {
    startClean();
    // False is the wanted answer here: no device was opened, and the channels run on the clock.
    ASSERT_FALSE(pf::audioInit(false));
  }
  void TearDown() override {
    pf::audioShutdown();
    pf::resetTimers();
    pf::clearMainQueue();
  }
  // One frame as the frame loop runs it.
  void frames(int n) {
    // The order matters: timers must see the new time, and the queue is drained last so that a
    // completion posted by a timer is delivered within the same frame.
    for (int i = 0; i < n; ++i) {
      pf::clock().advance(pf::kFrameMs);
      pf::updateTimers();
      pf::drainMainQueue();
    }
  }
};

TEST_F(SilentAudio, FadeToSilenceKeepsTheLoopPlaying) {
  // With loops at -1 the 500 ms sound repeats without end, so it outlasts the fades below.
  int ch = pf::play(pf::makeSilentSound(500), {.channel = 6, .loops = -1});
  ASSERT_EQ(ch, 6);
  pf::setVolume(6, 0.8);
  pf::fadeVolume(6, 0.0, 1000);
  // 15 frames are 500 of the 1000 ms, which takes 0.8 down to 0.4. The tolerance covers one
  // frame's step of about 0.027.
  frames(15);  // half way
  EXPECT_NEAR(pf::getVolume(6), 0.4, 0.03);
  EXPECT_TRUE(pf::isFading(6));
  frames(20);
  EXPECT_DOUBLE_EQ(pf::getVolume(6), 0.0);
  EXPECT_FALSE(pf::isFading(6));
  EXPECT_TRUE(pf::isChannelActive(6));
  EXPECT_TRUE(pf::isChannelLooping(6));
  // ... and it can be faded back in without a new play.
  pf::fadeVolume(6, 0.5, 2000);
  // 2000 ms are 60 frames; one more makes sure that the end has been passed.
  frames(61);
  EXPECT_DOUBLE_EQ(pf::getVolume(6), 0.5);
  EXPECT_TRUE(pf::isChannelActive(6));
}

TEST_F(SilentAudio, NewFadeOrSetVolumeReplacesARunningFade) {
  pf::play(pf::makeSilentSound(100), {.channel = 8, .loops = -1});
  pf::setVolume(8, 1.0);
  pf::fadeVolume(8, 0.0, 1000);
  // After 100 ms the fade stands near 0.9. Were it still alive after setVolume, the 40 frames
  // below would carry it to its end at 0 instead of leaving 0.25.
  frames(3);
  pf::setVolume(8, 0.25);
  EXPECT_FALSE(pf::isFading(8));
  frames(40);
  EXPECT_DOUBLE_EQ(pf::getVolume(8), 0.25);
  pf::fadeVolume(8, 1.0, 300);
  pf::fadeVolume(8, 0.0, 300);  // the later fade wins
  // 400 ms, enough for either 300 ms fade to finish, so a surviving first fade would show in the
  // result.
  frames(12);
  EXPECT_DOUBLE_EQ(pf::getVolume(8), 0.0);
}

TEST_F(SilentAudio, CompletionArrivesOnTheMainThreadAfterTheSoundsLength) {
  std::vector<pf::SoundEnded> ended;
  std::thread::id ranOn;
  // loops counts repeats after the first pass, so 1 means the sound is heard twice.
  int ch = pf::play(pf::makeSilentSound(1000), {.channel = 5, .loops = 1, .onComplete = [&](const pf::SoundEnded& e) {
                                                   ended.push_back(e);
                                                   ranOn = std::this_thread::get_id();
                                                 }});
  ASSERT_EQ(ch, 5);
  frames(59);  // two passes take 2000 ms = 60 frames
  EXPECT_TRUE(ended.empty());
  EXPECT_TRUE(pf::isChannelActive(5));
  // The 60th frame is written out without its drain, to look between the two steps: the channel is
  // already free while the callback still waits.
  pf::clock().advance(pf::kFrameMs);
  pf::updateTimers();
  EXPECT_TRUE(ended.empty()) << "delivered only through the main queue";
  EXPECT_FALSE(pf::isChannelActive(5));
  pf::drainMainQueue();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].channel, 5);
  EXPECT_TRUE(ended[0].completed);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(SilentAudio, StopAndReplayReportTheCutSoundAsNotCompleted) {
  std::vector<bool> completed;
  auto note = [&](const pf::SoundEnded& e) { completed.push_back(e.completed); };
  auto sound = pf::makeSilentSound(2000);
  pf::play(sound, {.channel = 5, .onComplete = note});
  // Playing on a busy channel cuts the sound there, and its callback reports completed as false,
  // just as stop does.
  pf::play(sound, {.channel = 5, .onComplete = note});  // replaces the first
  frames(1);
  pf::stop(5);
  // 3000 ms is longer than the sound, so a stray natural completion would appear as a third entry.
  frames(90);
  EXPECT_EQ(completed, (std::vector<bool>{false, false}));
  EXPECT_FALSE(pf::isChannelActive(5));
}

TEST_F(SilentAudio, PauseHoldsTheRemainingLength) {
  bool done = false;
  pf::play(pf::makeSilentSound(1000), {.channel = 7, .onComplete = [&](const pf::SoundEnded&) { done = true; }});
  // 500 ms played and 500 left. The 100 paused frames do not count; 14 more bring it to about 967
  // ms, and the two after that pass 1000.
  frames(15);
  pf::pauseAll();
  EXPECT_TRUE(pf::audioPaused());
  frames(100);
  EXPECT_FALSE(done);
  EXPECT_TRUE(pf::isChannelActive(7));
  pf::resumeAll();
  frames(14);
  EXPECT_FALSE(done);
  frames(2);
  EXPECT_TRUE(done);
}

TEST_F(SilentAudio, StopAllAndAutomaticChannelPicks) {
  // Keeps channels 1 to 8 out of the automatic pick, so the first free one is 9. Asking for
  // channel 2 by number still works.
  pf::reserveChannels(8);
  auto sound = pf::makeSilentSound(1000);
  EXPECT_EQ(pf::play(sound), 9);
  EXPECT_EQ(pf::play(sound), 10);
  EXPECT_EQ(pf::play(sound, {.channel = 2}), 2);
  // Channel 0 stands for all channels at once.
  pf::stop(0);
  for (int ch : {2, 9, 10}) EXPECT_FALSE(pf::isChannelActive(ch));
  // 0 reports failure, for a channel beyond the last as well as for a null sound. It cannot be
  // mistaken for a playing channel, since those start at 1.
  EXPECT_EQ(pf::play(sound, {.channel = pf::kAudioChannels + 1}), 0);
  EXPECT_EQ(pf::play(nullptr, {.channel = 3}), 0);
}

TEST_F(SilentAudio, VolumesClampAndMasterIsChannelZero) {
  pf::setVolume(2, 1.7);
  EXPECT_DOUBLE_EQ(pf::getVolume(2), 1.0);
  pf::setVolume(2, -1);
  EXPECT_DOUBLE_EQ(pf::getVolume(2), 0.0);
  pf::setVolume(0, 0.5);
  EXPECT_DOUBLE_EQ(pf::getVolume(0), 0.5);
  // The master volume is kept apart: channel 3 still reports its own 1.0 while the master is at
  // 0.5.
  EXPECT_DOUBLE_EQ(pf::getVolume(3), 1.0);
}

TEST_F(SilentAudio, MissingOrDamagedFileGivesASilentSoundAndOneLogLine) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "kv_audio_test";
  fs::create_directories(dir);
  std::ofstream(dir / "broken.ogg") << "not a sound at all";
  for (const std::string name : {"missing.ogg", "broken.ogg"}) {
    pf::setLogCapture(true);
    pf::takeCapturedLog();
    auto sound = pf::loadSound((dir / name).string());
    std::string logged = pf::takeCapturedLog();
    pf::setLogCapture(false);
    ASSERT_TRUE(sound);
    // A failed load gives a usable sound of zero length instead of null, so callers can play it
    // without checking. Even looped without end it gets its channel.
    EXPECT_EQ(pf::soundDurationMs(sound), 0);
    EXPECT_NE(logged.find(name), std::string::npos) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_EQ(pf::play(sound, {.channel = 4, .loops = -1}), 4);
  }
  fs::remove_all(dir);
}

// Without a device nothing is ever decoded: the length comes from the headers.
TEST_F(SilentAudio, LoadedSoundKnowsItsLengthWithoutDecoding) {
  // 22050 samples at 44100 a second are half a second.
  std::string file = writeSilentWav("kv_half_second.wav", 22050);
  // The count runs for the whole process, so tests compare it with an earlier reading, not with
  // zero.
  const int decodedBefore = pf::decodedSoundCount();
  auto sound = pf::loadSound(file);
  std::filesystem::remove(file);
  EXPECT_NEAR(pf::soundDurationMs(sound), 500, 2);
  pf::play(sound, {.channel = 2});
  frames(20);
  EXPECT_EQ(pf::decodedSoundCount(), decodedBefore);
}

// The real mixer on SDL's dummy driver: it plays in real time on its own thread.
class DeviceAudio : public SilentAudio {
 protected:
  // Replaces the base SetUp, which insists on having no device, and so repeats only the shared
  // reset. The inherited TearDown shuts the mixer down.
  void SetUp() override {
    startClean();
    // Never a real sound card, whatever the environment says.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!pf::audioInit(true)) GTEST_SKIP() << "no audio device here";
  }
  // Polls every 5 ms until a callback is waiting in the main queue, and gives up after ten
  // seconds. It does not drain the queue, so the caller can check that nothing has run yet.
  static bool waitForPost() {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < until;) {
      if (pf::pendingMainCallbacks() > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

TEST_F(DeviceAudio, MixerCompletionIsHandedToTheMainThread) {
  std::string file = writeSilentWav("kv_short.wav", 4410);  // 100 ms
  auto sound = pf::loadSound(file);
  std::filesystem::remove(file);
  std::vector<pf::SoundEnded> ended;
  std::thread::id ranOn;
  ASSERT_EQ(pf::play(sound, {.channel = 3, .onComplete = [&](const pf::SoundEnded& e) {
                                ended.push_back(e);
                                ranOn = std::this_thread::get_id();
                              }}),
            3);
  EXPECT_TRUE(pf::isChannelActive(3));
  ASSERT_TRUE(waitForPost());
  // The mixer has finished, but the callback has only been queued. Since it runs in the drain
  // below, on this thread, the vector needs no lock.
  EXPECT_TRUE(ended.empty());
  pf::drainMainQueue();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_TRUE(ended[0].completed);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(pf::isChannelActive(3));
}

// Loading leaves the decoding to the background thread, from the bytes read at
// load: the file may be gone by the time it is decoded or played.
TEST_F(DeviceAudio, SoundsAreDecodedInTheBackgroundFromWhatWasLoaded) {
  std::string file = writeSilentWav("kv_background.wav", 4410);
  // Read before loading, because the background thread may finish decoding as soon as the sound
  // exists.
  const int decodedBefore = pf::decodedSoundCount();
  auto sound = pf::loadSound(file);
  std::filesystem::remove(file);
  // The wait is bounded, so a decode that never happens fails the expectation below instead of
  // hanging the test.
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       pf::decodedSoundCount() == decodedBefore && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(pf::decodedSoundCount(), decodedBefore + 1);
  bool completed = false;
  ASSERT_EQ(pf::play(sound, {.channel = 5, .onComplete = [&](const pf::SoundEnded& e) { completed = e.completed; }}), 5);
  ASSERT_TRUE(waitForPost());
  pf::drainMainQueue();
  EXPECT_TRUE(completed);
  EXPECT_EQ(pf::decodedSoundCount(), decodedBefore + 1);  // played as decoded, not decoded again
}

TEST_F(DeviceAudio, FadeToSilenceKeepsTheMixerPlaying) {
  std::string file = writeSilentWav("kv_loop.wav", 4410);
  auto sound = pf::loadSound(file);
  std::filesystem::remove(file);
  std::vector<bool> completed;
  pf::play(sound, {.channel = 4, .loops = -1, .onComplete = [&](const pf::SoundEnded& e) { completed.push_back(e.completed); }});
  pf::fadeVolume(4, 0, 300);
  // These 400 ms pass on the stepped clock only and finish the 300 ms fade; the mixer needs the
  // real sleep below to get through its 100 ms loop several times.
  frames(12);
  EXPECT_DOUBLE_EQ(pf::getVolume(4), 0.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // several passes of the loop
  pf::drainMainQueue();
  EXPECT_TRUE(pf::isChannelActive(4));
  EXPECT_TRUE(completed.empty());
  pf::stop(4);
  pf::drainMainQueue();
  EXPECT_EQ(completed, (std::vector<bool>{false}));
}

TEST(AudioSession, DesktopHasNoAmbientMixProperty) {
  EXPECT_FALSE(pf::supportsSessionProperty());
  pf::setAmbientMix();  // harmless
}

}  // namespace
