/*
 * Shapes and writes the sample buffers that the makers fill. The filters keep their state in local
 * variables and hand a per-sample step to runFilter, which handles looping. The other functions
 * change a buffer in place, apart from writeWav, which turns it into 16-bit mono PCM.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace snd {

namespace {
// Runs a per-sample filter over the buffer; loops get a warm-up pass so the
// filter state at the start equals the state at the end.
template <typename F>
void runFilter(Buffer& b, F step) {
  // The warm-up output is discarded; only the state counts, so step must hold it by reference.
  if (b.loop)
    for (float v : b.s) step(v);
  for (float& v : b.s) v = step(v);
}
}  // namespace

void lowPass(Buffer& b, double cutoffHz) {
  // Share of the gap to the input closed at each sample: about 0.30 for 2500 Hz.
  float a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate));
  float y = 0;
  runFilter(b, [&](float x) { return y += a * (x - y); });
}

void highPass(Buffer& b, double cutoffHz) {
  float a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate));
  float y = 0;
  runFilter(b, [&](float x) {
    y += a * (x - y);
    // What the low-pass leaves out is the high part.
    return x - y;
  });
}

void bandPass(Buffer& b, double centreHz, double q) {
  // Biquad band-pass, constant peak gain.
  double w = 2 * kPi * centreHz / kRate, alpha = std::sin(w) / (2 * q);
  // The middle input coefficient is zero, hence no x1 term below; a larger q narrows the band.
  double b0 = alpha, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * std::cos(w), a2 = 1 - alpha;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  runFilter(b, [&](float xf) {
    double x = xf;
    double y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return static_cast<float>(y);
  });
}

void normalise(Buffer& b, float peak) {
  float m = 0;
  for (float v : b.s) m = std::max(m, std::fabs(v));
  // Silence stays as it is; scaling it would divide by zero.
  if (m <= 0) return;
  for (float& v : b.s) v *= peak / m;
}

void edgeFades(Buffer& b, double fadeIn, double fadeOut) {
  size_t n = b.size();
  // Capped at the buffer's length, so a very short sound is not indexed out of range.
  size_t fi = std::min(n, static_cast<size_t>(fadeIn * kRate)), fo = std::min(n, static_cast<size_t>(fadeOut * kRate));
  for (size_t i = 0; i < fi; ++i) b.s[i] *= static_cast<float>(i) / fi;
  for (size_t i = 0; i < fo; ++i) b.s[n - 1 - i] *= static_cast<float>(i) / fo;
}

void mixInto(Buffer& dst, const Buffer& src, double t, float gain) {
  long at = static_cast<long>(t * kRate);
  for (size_t i = 0; i < src.size(); ++i) dst.add(at + static_cast<long>(i), src.s[i] * gain);
}

void engine(Buffer& b, const std::function<double(double)>& freq, const std::function<double(double)>& amp,
            unsigned seed, double roughness) {
  // Harmonic weights of a firing pulse; the half-order component gives the
  // uneven beat of a real engine.
  const int harmonics = 24;
  double weight[harmonics + 1];
  double phaseOffset[harmonics + 1];
  Noise n(seed);
  for (int k = 1; k <= harmonics; ++k) {
    weight[k] = 1.0 / std::pow(k, 0.9) * (k % 2 ? 1.0 : 0.7);
    // Scattered but seed-fixed phases, 0 to 2 pi, keep the harmonics from all peaking together.
    phaseOffset[k] = (n.next() + 1) * kPi;
  }
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = freq(t);
    phase += 2 * kPi * f / kRate;
    double v = 0;
    for (int k = 1; k <= harmonics; ++k) {
      // Limits aliasing: a 500 Hz note stops after 18 harmonics.
      if (k * f > 9000) break;
      v += weight[k] * std::sin(k * phase + phaseOffset[k]);
    }
    // Completes one cycle per two of the fundamental, so phase must stay unwrapped.
    v += roughness * std::sin(0.5 * phase + 1.3);
    b.s[i] += static_cast<float>(v * amp(t));
  }
}

bool writeWav(const std::string& path, const Buffer& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  uint32_t bytes = static_cast<uint32_t>(b.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size excludes its own 8 bytes: 36 header bytes follow, then the samples.
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (float v : b.s) {
    // Clamped first, as a value beyond 16 bits would not survive the cast.
    auto q = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    std::fwrite(&q, 2, 1, f);
  }
  // Closing flushes buffered data, so a full disk can still show up here.
  return std::fclose(f) == 0;
}

}  // namespace snd
