// Sound on numbered channels (SDL_mixer). The game addresses channels 1..kAudioChannels
// by number; channel 0 means "every channel" for stop and fades and "pick a free one"
// for play. Without a device (headless runs, tests) every call works the same, silently:
// the layer keeps each channel's state on the one clock so tests can assert on it.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace pf {

inline constexpr int kAudioChannels = 16;

// A sound kept whole in memory. Its length comes from the file's headers at load;
// on a device it is decoded on a background thread (or by its first play, whichever
// comes first), and without one it is never decoded. A missing or damaged file gives
// a silent sound of no length (one log line), never a null.
class Sound;
using SoundRef = std::shared_ptr<Sound>;

// Opens the audio device when enabled (false: headless, --no-audio). Returns whether
// a real device is playing; false means silent mode, where every call still works.
bool audioInit(bool enabled);
// Stops everything, frees the device and cancels fades. Safe to call twice.
void audioShutdown();
// True while a real device plays (false in silent mode and before audioInit).
bool audioDeviceOpen();

// Loads a sound file (wav, ogg, mp3, ...). The path is used as given. Cheap: the
// decoding happens off the caller's path.
SoundRef loadSound(const std::string& path);
// Length of one pass in milliseconds (0 for a silent stand-in).
double soundDurationMs(const SoundRef& sound);
// How many sounds this run has decoded so far (diagnostics and tests).
int decodedSoundCount();
// A sound that plays silently for durationMs (stand-ins, tests).
SoundRef makeSilentSound(double durationMs);

struct SoundEnded {
  int channel = 0;
  bool completed = false;  // false when stopped before its end
};

struct PlayOptions {
  int channel = 0;  // 0: the lowest free channel above the reserved ones
  int loops = 0;    // extra passes: 0 plays once, -1 loops until stopped
  // Runs on the main thread (through the main queue) when the sound ends or is stopped.
  std::function<void(const SoundEnded&)> onComplete{};
};

// Plays on a channel, stopping what played there. Returns the channel used, or 0
// when no channel was free or the arguments were bad.
int play(const SoundRef& sound, PlayOptions options = {});
// Stops a channel (0: every channel). The stopped sounds' callbacks report completed=false.
void stop(int channel = 0);
// Pauses and resumes every channel at once (the pause dialog).
void pauseAll();
void resumeAll();
bool audioPaused();

// Channel volume 0..1 (clamped); channel 0 is the master volume that scales all.
// Setting a volume ends a fade running on that channel.
void setVolume(int channel, double volume);
double getVolume(int channel);
// Moves the channel's volume to `to` over ms, driven by the clock. The channel keeps
// playing (also at 0); a new fade or setVolume on it replaces the old fade.
// Channel 0 fades every channel.
void fadeVolume(int channel, double to, double ms);
bool isFading(int channel);

// True while a sound is on the channel (paused counts as active).
bool isChannelActive(int channel);
// True while the channel's sound is set to loop for ever.
bool isChannelLooping(int channel);

// Channels 1..n are left out of automatic picks (play with channel 0).
void reserveChannels(int n);

// The ambient mix mode, where the game's sound mixes with other applications'
// audio. Desktops have no such session property.
bool supportsSessionProperty();
void setAmbientMix();

}  // namespace pf
