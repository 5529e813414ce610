#include "platform/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/main_queue.h"
#include "platform/timers.h"

namespace pf {

class Sound {
 public:
  Sound();
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Decoding waits for the first play (or the decoder thread), so start-up does
  // not pay for sounds the run may never play, and silent runs never decode.
  std::string path;
  std::string encoded;  // the file as read at load, until decoded
  std::once_flag decodeOnce;
  Mix_Chunk* chunk = nullptr;  // only while the mixer that decoded it is open; set under decodeOnce
  double durationMs = 0;
};

namespace {

// What the layer knows of one channel. Main thread only; the mixer's thread only
// reads `generation` through playGeneration.
struct Channel {
  SoundRef sound;
  bool active = false;
  bool endless = false;
  double volume = 1;
  std::function<void(const SoundEnded&)> onComplete;
  uint64_t generation = 0;
  // Silent mode: when the sound ends on the clock, and what is left while paused.
  double endMs = 0;
  double remainingMs = 0;
  TimerId endTimer = 0;
  TransitionId fade = 0;
};

// How the mixer is open: not at all, playing on a device, or only reading sound
// headers (silent mode opens SDL's dummy driver so loaded sounds still know their length).
enum class Mode { Closed, Device, Silent };

Mode mode = Mode::Closed;
bool mixerOpen = false;
bool sdlAudioInited = false;
bool paused = false;
double masterVolume = 1;
int reservedChannels = 0;
std::array<Channel, kAudioChannels + 1> channels;  // index 0 unused
std::array<std::atomic<uint64_t>, kAudioChannels + 1> playGeneration{};
// Sounds can outlive this file's globals (the game keeps loaded sounds in its own
// globals, destroyed in any order at exit), so the registry is never destroyed.
// The decoder thread may drop the last reference to a sound, hence the lock.
std::set<Sound*>& liveSounds = *new std::set<Sound*>;
std::mutex& liveSoundsMutex = *new std::mutex;

// Decodes loaded sounds in load order on one thread while a device plays, so the
// first play of each rarely waits. A play that finds its sound not yet taken
// decodes it itself; std::call_once makes sure that happens once.
struct DecoderThread {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::weak_ptr<Sound>> queue;
  bool stopping = false;
  std::thread thread;
};
DecoderThread decoder;
uint64_t nextGeneration = 1;

bool validChannel(int ch) { return ch >= 1 && ch <= kAudioChannels; }

// True when the mixer plays this channel's sound; otherwise the clock times it
// (silent mode, or a silent stand-in sound on a real device).
bool mixerPlays(const Channel& c) { return mode == Mode::Device && c.sound && c.sound->chunk; }

int mixVolume(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME)); }

void applyVolume(int ch) {
  if (mode == Mode::Device) Mix_Volume(ch, mixVolume(channels[ch].volume * masterVolume));
}

// Clears the channel and hands the ended sound's callback to the main queue, or runs
// it at once when we already are in the queue's drain.
void finishChannel(int ch, bool completed, bool runNow = false) {
  Channel& c = channels[ch];
  if (!c.active) return;
  if (c.endTimer) cancelTimer(c.endTimer);
  c.endTimer = 0;
  c.active = false;
  c.endless = false;
  c.sound.reset();
  c.generation = 0;
  playGeneration[ch] = 0;
  if (auto fn = std::move(c.onComplete)) {
    c.onComplete = nullptr;
    if (runNow)
      fn(SoundEnded{ch, completed});
    else
      postToMain([fn = std::move(fn), ch, completed] { fn(SoundEnded{ch, completed}); });
  }
}

// Called by SDL_mixer on its own thread (or inside Mix_HaltChannel on ours).
void SDLCALL onMixerChannelDone(int ch) {
  if (!validChannel(ch)) return;
  uint64_t gen = playGeneration[ch].load();
  if (gen == 0) return;
  postToMain([ch, gen] {
    Channel& c = channels[ch];
    // A later play may have reused the channel before this reached us.
    if (mode != Mode::Device || c.generation != gen || Mix_Playing(ch)) return;
    finishChannel(ch, true, true);
  });
}

void scheduleSilentEnd(int ch, double inMs) {
  Channel& c = channels[ch];
  c.endMs = clock().nowMs() + inMs;
  uint64_t gen = c.generation;
  c.endTimer = performWithDelay(inMs, [ch, gen] {
    Channel& cc = channels[ch];
    if (cc.generation != gen) return;
    cc.endTimer = 0;
    finishChannel(ch, true);
  });
}

bool openMixer() {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log(std::string("Audio: no audio system (") + SDL_GetError() + ")");
      return false;
    }
    sdlAudioInited = true;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log(std::string("Audio: no audio device (") + Mix_GetError() + ")");
    Mix_Quit();
    if (sdlAudioInited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInited = false;
    return false;
  }
  mixerOpen = true;
  Mix_AllocateChannels(kAudioChannels + 1);
  return true;
}

// Silent mode opens the mixer on SDL's dummy driver so loaded sounds can read their
// lengths (and so completion times) as a real run would. Nothing is played or decoded on it.
bool openDecodeOnlyMixer() {
  if (SDL_WasInit(SDL_INIT_AUDIO)) return false;  // someone else owns the audio system
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  bool ok = openMixer();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return ok;
}

std::atomic<int> decodedCount{0};

SDL_RWops* readerOf(const std::string& bytes) { return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())); }

void decode(Sound& sound) {
  std::call_once(sound.decodeOnce, [&sound] {
    if (sound.encoded.empty() || mode != Mode::Device) return;
    sound.chunk = Mix_LoadWAV_RW(readerOf(sound.encoded), 1);
    ++decodedCount;
    if (!sound.chunk) log("Sound file could not be decoded: " + sound.path + " (" + Mix_GetError() + ")");
    std::string().swap(sound.encoded);
  });
}

void decoderLoop() {
  std::unique_lock lock(decoder.mutex);
  while (true) {
    decoder.wake.wait(lock, [] { return decoder.stopping || !decoder.queue.empty(); });
    if (decoder.stopping) return;
    SoundRef sound = decoder.queue.front().lock();
    decoder.queue.pop_front();
    if (!sound) continue;
    lock.unlock();
    decode(*sound);
    sound.reset();
    lock.lock();
  }
}

void queueForDecoding(const SoundRef& sound) {
  std::lock_guard lock(decoder.mutex);
  decoder.queue.push_back(sound);
  if (!decoder.thread.joinable()) {
    decoder.stopping = false;
    decoder.thread = std::thread(decoderLoop);
  }
  decoder.wake.notify_one();
}

void stopDecoder() {
  {
    std::lock_guard lock(decoder.mutex);
    decoder.stopping = true;
    decoder.queue.clear();
  }
  decoder.wake.notify_one();
  if (decoder.thread.joinable()) decoder.thread.join();
}

// The length from the file's headers, without decoding it: -1 when the file is no
// sound we can read, 0 when its headers do not tell.
double headerLengthMs(const std::string& bytes) {
  Mix_Music* music = Mix_LoadMUS_RW(readerOf(bytes), 1);
  if (!music) return -1;
  const double seconds = Mix_MusicDuration(music);
  Mix_FreeMusic(music);
  return seconds > 0 ? seconds * 1000 : 0;
}

// The length of a decoded chunk at the mixer's output rate.
double chunkLengthMs(const Mix_Chunk* chunk) {
  int freq = 0, chans = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &chans);
  double bytesPerMs = freq * chans * (SDL_AUDIO_BITSIZE(format) / 8) / 1000.0;
  return bytesPerMs > 0 ? chunk->alen / bytesPerMs : 0;
}

}  // namespace

Sound::Sound() {
  std::lock_guard lock(liveSoundsMutex);
  liveSounds.insert(this);
}
Sound::~Sound() {
  if (chunk && mixerOpen) Mix_FreeChunk(chunk);
  std::lock_guard lock(liveSoundsMutex);
  liveSounds.erase(this);
}

bool audioInit(bool enabled) {
  if (mode != Mode::Closed) audioShutdown();
  paused = false;
  masterVolume = 1;
  for (auto& c : channels) c = Channel{};
  if (enabled && openMixer()) {
    mode = Mode::Device;
    Mix_ChannelFinished(onMixerChannelDone);
    for (int ch = 1; ch <= kAudioChannels; ++ch) applyVolume(ch);
    return true;
  }
  mode = Mode::Silent;
  openDecodeOnlyMixer();
  return false;
}

void audioShutdown() {
  if (mode == Mode::Closed) return;
  for (int ch = 1; ch <= kAudioChannels; ++ch) {
    Channel& c = channels[ch];
    if (c.fade) cancelTransition(c.fade);
    if (c.endTimer) cancelTimer(c.endTimer);
    // Leaving: the game is going away, so nobody is told about sounds cut off here.
    c = Channel{};
    playGeneration[ch] = 0;
  }
  stopDecoder();
  if (mixerOpen) {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    std::lock_guard lock(liveSoundsMutex);
    for (Sound* s : liveSounds) {
      if (s->chunk) Mix_FreeChunk(s->chunk);
      s->chunk = nullptr;
    }
    Mix_CloseAudio();
    Mix_Quit();
    mixerOpen = false;
  }
  if (sdlAudioInited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdlAudioInited = false;
  mode = Mode::Closed;
  paused = false;
}

bool audioDeviceOpen() { return mode == Mode::Device; }

SoundRef loadSound(const std::string& path) {
  auto sound = std::make_shared<Sound>();
  if (!fileExists(path)) {
    log("Sound file missing: " + path);
    return sound;
  }
  if (!mixerOpen) {
    // No decoder: before audioInit, or no audio system at all.
    log("Sound kept silent, the audio is not running: " + path);
    return sound;
  }
  // Read now, so the sound is the file as it was at load, whenever it is decoded.
  std::string bytes;
  const double lengthMs = readFile(path, bytes) ? headerLengthMs(bytes) : -1;
  if (lengthMs < 0) {
    log("Sound file could not be read: " + path + " (" + Mix_GetError() + ")");
    return sound;
  }
  sound->durationMs = lengthMs;
  if (lengthMs == 0) {
    // Headers without a length: only decoding tells, and silent mode keeps only that.
    if (Mix_Chunk* chunk = Mix_LoadWAV_RW(readerOf(bytes), 1)) {
      sound->durationMs = chunkLengthMs(chunk);
      Mix_FreeChunk(chunk);
    }
  }
  if (mode == Mode::Device) {
    sound->path = path;
    sound->encoded = std::move(bytes);
    queueForDecoding(sound);
  }
  return sound;
}

double soundDurationMs(const SoundRef& sound) { return sound ? sound->durationMs : 0; }

int decodedSoundCount() { return decodedCount.load(); }

SoundRef makeSilentSound(double durationMs) {
  auto sound = std::make_shared<Sound>();
  sound->durationMs = std::max(0.0, durationMs);
  return sound;
}

int play(const SoundRef& sound, PlayOptions options) {
  if (!sound || options.loops < -1) return 0;
  int ch = options.channel;
  if (ch == 0) {
    for (int c = reservedChannels + 1; c <= kAudioChannels && ch == 0; ++c)
      if (!isChannelActive(c)) ch = c;
    if (ch == 0) return 0;
  }
  if (!validChannel(ch)) {
    log("Audio: no channel " + std::to_string(ch));
    return 0;
  }
  stop(ch);
  Channel& c = channels[ch];
  c.sound = sound;
  c.active = true;
  c.endless = options.loops == -1;
  c.onComplete = std::move(options.onComplete);
  c.generation = nextGeneration++;
  playGeneration[ch] = c.generation;
  if (mode == Mode::Device) decode(*sound);
  if (mixerPlays(c)) {
    applyVolume(ch);
    if (Mix_PlayChannel(ch, sound->chunk, options.loops) < 0) {
      log(std::string("Audio: could not play (") + Mix_GetError() + ")");
      finishChannel(ch, false);
      return ch;
    }
    if (paused) Mix_Pause(ch);
    return ch;
  }
  if (!c.endless) {
    double lengthMs = sound->durationMs * (options.loops + 1);
    if (paused) {
      c.remainingMs = lengthMs;
      c.endMs = clock().nowMs() + lengthMs;
    } else {
      scheduleSilentEnd(ch, lengthMs);
    }
  }
  return ch;
}

void stop(int channel) {
  if (channel == 0) {
    for (int ch = 1; ch <= kAudioChannels; ++ch) stop(ch);
    return;
  }
  if (!validChannel(channel) || !channels[channel].active) return;
  // A sound that has already run out, its end not yet delivered, did complete.
  bool ranOut = !isChannelActive(channel);
  // Clear our record first so the mixer's done callback, fired inside the halt, is stale.
  playGeneration[channel] = 0;
  if (mode == Mode::Device) Mix_HaltChannel(channel);
  finishChannel(channel, ranOut);
}

void pauseAll() {
  if (paused) return;
  paused = true;
  if (mode == Mode::Device) Mix_Pause(-1);
  double now = clock().nowMs();
  for (int ch = 1; ch <= kAudioChannels; ++ch) {
    Channel& c = channels[ch];
    if (c.endTimer) {
      cancelTimer(c.endTimer);
      c.endTimer = 0;
      c.remainingMs = std::max(0.0, c.endMs - now);
    }
  }
}

void resumeAll() {
  if (!paused) return;
  paused = false;
  if (mode == Mode::Device) Mix_Resume(-1);
  for (int ch = 1; ch <= kAudioChannels; ++ch) {
    Channel& c = channels[ch];
    if (c.active && !c.endless && !mixerPlays(c)) scheduleSilentEnd(ch, c.remainingMs);
  }
}

bool audioPaused() { return paused; }

namespace {
void setChannelVolume(int ch, double v) {
  channels[ch].volume = std::clamp(v, 0.0, 1.0);
  applyVolume(ch);
}
void endFade(int ch) {
  if (channels[ch].fade) cancelTransition(channels[ch].fade);
  channels[ch].fade = 0;
}
}  // namespace

void setVolume(int channel, double volume) {
  if (channel == 0) {
    masterVolume = std::clamp(volume, 0.0, 1.0);
    for (int ch = 1; ch <= kAudioChannels; ++ch) applyVolume(ch);
    return;
  }
  if (!validChannel(channel)) return;
  endFade(channel);
  setChannelVolume(channel, volume);
}

double getVolume(int channel) {
  if (channel == 0) return masterVolume;
  return validChannel(channel) ? channels[channel].volume : 0;
}

void fadeVolume(int channel, double to, double ms) {
  if (channel == 0) {
    for (int ch = 1; ch <= kAudioChannels; ++ch) fadeVolume(ch, to, ms);
    return;
  }
  if (!validChannel(channel)) return;
  endFade(channel);
  to = std::clamp(to, 0.0, 1.0);
  if (ms <= 0) {
    setChannelVolume(channel, to);
    return;
  }
  channels[channel].fade = tweenValue(
      channels[channel].volume, to, ms, [channel](double v) { setChannelVolume(channel, v); },
      [channel] { channels[channel].fade = 0; });
}

bool isFading(int channel) {
  return validChannel(channel) && channels[channel].fade != 0;
}

bool isChannelActive(int channel) {
  if (!validChannel(channel)) return false;
  const Channel& c = channels[channel];
  if (!c.active) return false;
  if (mixerPlays(c)) return Mix_Playing(channel) != 0;
  return c.endless || paused || clock().nowMs() < c.endMs;
}

bool isChannelLooping(int channel) { return isChannelActive(channel) && channels[channel].endless; }

void reserveChannels(int n) { reservedChannels = std::clamp(n, 0, kAudioChannels); }

bool supportsSessionProperty() { return false; }
void setAmbientMix() {}

}  // namespace pf
