// The sound generator's building blocks: a mono sample buffer and the few
// oscillators, filters and envelopes the effects and the music are made of.
// Loops are built circularly (filters run round the buffer, tails wrap to the
// start) so they repeat without a click.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace snd {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Buffer {
  std::vector<float> s;
  bool loop = false;  // wrap-around rendering and filtering
  explicit Buffer(double seconds, bool loops = false) : s(static_cast<size_t>(seconds * kRate), 0.0f), loop(loops) {}
  size_t size() const { return s.size(); }
  double seconds() const { return static_cast<double>(s.size()) / kRate; }
  // Adds v at sample i; a loop wraps, a one-shot drops samples past its end.
  void add(long i, float v) {
    long n = static_cast<long>(s.size());
    if (loop) {
      s[static_cast<size_t>(((i % n) + n) % n)] += v;
    } else if (i >= 0 && i < n) {
      s[static_cast<size_t>(i)] += v;
    }
  }
};

// Deterministic white noise in -1..1.
class Noise {
 public:
  explicit Noise(unsigned seed) : state_(seed * 747796405u + 2891336453u) {}
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
  }

 private:
  unsigned state_;
};

// Filters in place; on a loop they run twice round so the state wraps.
void lowPass(Buffer& b, double cutoffHz);
void highPass(Buffer& b, double cutoffHz);
void bandPass(Buffer& b, double centreHz, double q);
// Scales so the loudest sample reaches `peak` (below full scale: never clipped).
void normalise(Buffer& b, float peak = 0.8f);
// Short fades at both ends of a one-shot so it starts and stops without a click.
void edgeFades(Buffer& b, double fadeInSeconds = 0.003, double fadeOutSeconds = 0.02);
// Mixes src into dst starting at second t, scaled by gain.
void mixInto(Buffer& dst, const Buffer& src, double t, float gain = 1.0f);

// An engine note: harmonics of a firing frequency that follows freq(t) (Hz),
// loudness amp(t); the phase is integrated so sweeps stay smooth.
void engine(Buffer& b, const std::function<double(double)>& freq, const std::function<double(double)>& amp,
            unsigned seed, double roughness = 0.25);

bool writeWav(const std::string& path, const Buffer& b);

// Every sound by catalog path ("sounds/idle.ogg"): how it is made.
using Maker = std::function<Buffer()>;
void addEffects(std::map<std::string, Maker>& m);
void addMusic(std::map<std::string, Maker>& m);

}  // namespace snd
