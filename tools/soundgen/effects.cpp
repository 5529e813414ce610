// The engine sounds and the interface and race effects.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "synth.h"

namespace snd {
namespace {

double smooth(double a, double b, double t) {  // eased 0..1 ramp from a to b
  t = std::clamp(t, 0.0, 1.0);
  return a + (b - a) * t * t * (3 - 2 * t);
}

// Eased steps through (time, value) breakpoints, holding the last value: the
// engine's revs over a manoeuvre.
std::function<double(double)> profile(std::vector<std::pair<double, double>> points) {
  return [points = std::move(points)](double t) {
    for (size_t i = 1; i < points.size(); ++i)
      if (t < points[i].first)
        return smooth(points[i - 1].second, points[i].second,
                      (t - points[i - 1].first) / (points[i].first - points[i - 1].first));
    return points.back().second;
  };
}

// Band-limited noise (exhaust rasp, air, crowd), filtered round the loop when b loops.
Buffer noiseBed(double seconds, bool loops, unsigned seed, double lo, double hi) {
  Buffer b(seconds, loops);
  Noise n(seed);
  for (float& v : b.s) v = n.next();
  // Two poles each way: a soft band, without the hiss a single pole lets through.
  for (int pass = 0; pass < 2; ++pass) {
    highPass(b, lo);
    lowPass(b, hi);
  }
  return b;
}

// Loop lengths and firing frequencies are chosen so that every harmonic and
// the half-order beat complete whole cycles: the loop joins seamlessly.
Buffer idle() {
  Buffer b(2.0, true);
  engine(b, [](double t) { return 62.0 + 1.5 * std::sin(2 * kPi * 1.0 * t); },
         [](double t) { return 0.8 + 0.12 * std::sin(2 * kPi * 3.0 * t); }, 1, 0.35);
  lowPass(b, 1400);
  Buffer rasp = noiseBed(2.0, true, 2, 120, 900);
  mixInto(b, rasp, 0, 0.25f);
  normalise(b, 0.7f);
  return b;
}

constexpr double kRevHz = 220.0;

Buffer revLoop() {
  Buffer b(1.0, true);
  engine(b, [](double t) { return kRevHz + 6 * std::sin(2 * kPi * 4.0 * t); }, [](double) { return 1.0; }, 3, 0.15);
  lowPass(b, 4200);
  Buffer rasp = noiseBed(1.0, true, 4, 300, 3000);
  mixInto(b, rasp, 0, 0.18f);
  normalise(b, 0.75f);
  return b;
}

Buffer revStart() {
  // Three throttle blips from idle, ending at the rev loop's note.
  Buffer b(1.5);
  auto f = profile({{0, 62}, {0.35, 180}, {0.6, 120}, {0.95, 240}, {1.15, 200}, {1.5, kRevHz}});
  engine(b, f, [](double t) { return 0.6 + 0.4 * std::min(1.0, t * 3); }, 3, 0.2);
  lowPass(b, 4200);
  edgeFades(b, 0.01, 0.01);
  normalise(b, 0.75f);
  return b;
}

Buffer start() {
  // Launch: wheelspin rasp, then two gears pulled through.
  Buffer b(2.6);
  auto f = profile({{0, kRevHz}, {0.25, 170}, {1.2, 300}, {1.3, 210}, {2.6, 310}});
  engine(b, f, [](double t) { return t < 2.0 ? 1.0 : 1.0 - (t - 2.0) / 0.6 * 0.7; }, 5, 0.2);
  lowPass(b, 5000);
  Buffer spin = noiseBed(0.9, false, 6, 1500, 5000);
  for (size_t i = 0; i < spin.size(); ++i) spin.s[i] *= static_cast<float>(std::exp(-3.0 * i / kRate));
  mixInto(b, spin, 0, 0.6f);
  edgeFades(b, 0.005, 0.3);
  normalise(b, 0.8f);
  return b;
}

Buffer raceLoop() {
  // Trackside: a crowd and wind bed with cars passing, Doppler falling as they go.
  const double len = 6.0;
  Buffer b(len, true);
  Buffer bed = noiseBed(len, true, 7, 200, 1800);
  mixInto(b, bed, 0, 0.22f);
  struct PassBy {
    double at, hz, level;
  };
  const PassBy passes[] = {{0.6, 260, 1.0}, {2.2, 240, 0.7}, {3.0, 280, 0.85}, {4.6, 250, 0.6}};
  for (size_t k = 0; k < 4; ++k) {
    const PassBy& p = passes[k];
    Buffer car(1.3);
    engine(car, [&](double t) { return p.hz * (1.12 - 0.24 * smooth(0, 1, (t - 0.5) / 0.3)); },
           [&](double t) { return p.level * std::exp(-std::pow((t - 0.6) / 0.22, 2)); }, 10 + static_cast<unsigned>(k), 0.2);
    lowPass(car, 3000);
    mixInto(b, car, p.at, 0.5f);
  }
  normalise(b, 0.6f);
  return b;
}

Buffer wheelGun() {
  // An impact wrench: rapid hammer clicks over an air whine, then the spin-down.
  Buffer b(0.55);
  Noise n(11);
  for (int k = 0; k < 16; ++k) {
    long at = static_cast<long>((0.01 + k * 0.022) * kRate);
    for (int i = 0; i < 300; ++i) b.add(at + i, n.next() * static_cast<float>(std::exp(-i / 45.0)) * 0.9f);
  }
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = t < 0.38 ? 2400 : smooth(2400, 900, (t - 0.38) / 0.17);
    phase += 2 * kPi * f / kRate;
    double env = t < 0.38 ? 0.35 : 0.35 * (1 - (t - 0.38) / 0.17);
    b.s[i] += static_cast<float>(env * std::sin(phase) + 0.15 * env * n.next());
  }
  bandPass(b, 2000, 0.8);
  edgeFades(b, 0.002, 0.03);
  normalise(b, 0.8f);
  return b;
}

// A tone with a quick attack and exponential decay; partials give the timbre.
void bell(Buffer& b, double at, double hz, double decay, double gain, std::initializer_list<double> partials) {
  long start = static_cast<long>(at * kRate);
  size_t len = static_cast<size_t>(decay * 6 * kRate);
  int k = 0;
  for (double ratio : partials) {
    double amp = gain / (1 + k * 0.9);
    for (size_t i = 0; i < len; ++i) {
      double t = static_cast<double>(i) / kRate;
      double env = std::min(1.0, t / 0.002) * std::exp(-t / (decay / (1 + k * 0.5)));
      b.add(start + static_cast<long>(i), static_cast<float>(amp * env * std::sin(2 * kPi * hz * ratio * t)));
    }
    ++k;
  }
}

Buffer click() {
  Buffer b(0.05);
  bell(b, 0, 1900, 0.006, 1.0, {1.0, 2.7});
  Noise n(13);
  for (int i = 0; i < 120; ++i) b.s[static_cast<size_t>(i)] += n.next() * 0.3f * static_cast<float>(std::exp(-i / 25.0));
  edgeFades(b, 0.0005, 0.01);
  normalise(b, 0.7f);
  return b;
}

Buffer dollar() {
  // A till: the drawer's clack, then two bright bells.
  Buffer b(1.1);
  Noise n(17);
  for (int i = 0; i < 1500; ++i) b.s[static_cast<size_t>(i)] += n.next() * 0.5f * static_cast<float>(std::exp(-i / 300.0));
  bell(b, 0.06, 1568, 0.18, 0.7, {1.0, 2.0, 3.01, 4.2});
  bell(b, 0.16, 2093, 0.25, 0.8, {1.0, 2.0, 3.01, 4.2});
  edgeFades(b, 0.001, 0.1);
  normalise(b, 0.75f);
  return b;
}

// Team-radio beeps: squelch hiss and tones through a narrow radio band.
Buffer radio(std::initializer_list<double> tones, double gap) {
  Buffer b(0.12 + tones.size() * gap + 0.15);
  Noise n(19);
  for (size_t i = 0; i < static_cast<size_t>(0.06 * kRate); ++i)
    b.s[i] += n.next() * 0.35f * static_cast<float>(1 - i / (0.06 * kRate));
  double at = 0.06;
  for (double hz : tones) {
    long start = static_cast<long>(at * kRate);
    long len = static_cast<long>(gap * 0.8 * kRate);
    for (long i = 0; i < len; ++i) {
      double t = static_cast<double>(i) / kRate, env = std::min({1.0, t / 0.004, (gap * 0.8 - t) / 0.01});
      b.add(start + i, static_cast<float>(0.6 * env * (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t))));
    }
    at += gap;
  }
  size_t tail = static_cast<size_t>(at * kRate);
  for (size_t i = tail; i < b.size(); ++i) b.s[i] += n.next() * 0.2f * static_cast<float>(std::exp(-static_cast<double>(i - tail) / 1500.0));
  bandPass(b, 1500, 0.9);
  edgeFades(b, 0.002, 0.02);
  normalise(b, 0.75f);
  return b;
}

Buffer pitEntry() {
  // Braking down the gears into the pit lane, then the limiter's stutter.
  Buffer b(2.6);
  auto f = profile({{0, 280}, {0.3, 190}, {0.38, 240}, {0.7, 160}, {0.78, 200}, {1.1, 130}});
  auto amp = [](double t) {
    if (t < 1.1) return 1.0;
    double cut = std::fmod((t - 1.1) * 11, 1.0) < 0.55 ? 1.0 : 0.35;  // limiter
    return cut * (t > 2.2 ? 1 - (t - 2.2) / 0.4 : 1.0);
  };
  engine(b, f, amp, 23, 0.3);
  lowPass(b, 3500);
  edgeFades(b, 0.005, 0.05);
  normalise(b, 0.75f);
  return b;
}

Buffer raceFinish() {
  // The crowd rises as the chequered flag falls, with a bright rising chime.
  Buffer b(3.5);
  Buffer crowd = noiseBed(3.5, false, 29, 400, 3000);
  for (size_t i = 0; i < crowd.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    crowd.s[i] *= static_cast<float>(smooth(0.1, 1, t / 0.8) * (t > 2.6 ? 1 - (t - 2.6) / 0.9 : 1.0) *
                                      (0.8 + 0.2 * std::sin(2 * kPi * 5.3 * t)));
  }
  mixInto(b, crowd, 0, 0.5f);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  for (int k = 0; k < 4; ++k) bell(b, 0.1 + k * 0.12, notes[k], 0.35, 0.5, {1.0, 2.0, 3.0});
  bell(b, 0.62, 1046.5, 0.6, 0.4, {1.0, 1.5, 2.0});
  edgeFades(b, 0.005, 0.2);
  normalise(b, 0.8f);
  return b;
}

Buffer fuelBoost() {
  // A rising whoosh with a resonant sweep.
  Buffer b(1.0);
  Noise n(31);
  double lp = 0, bp1 = 0, bp2 = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double centre = 300 * std::pow(12.0, t);  // 300 Hz up to 3.6 kHz
    double w = 2 * kPi * centre / kRate, alpha = std::sin(w) / 4;
    double x = n.next();
    double y = (alpha * x - alpha * bp2 + 2 * std::cos(w) * lp - (1 - alpha) * bp1) / (1 + alpha);
    bp2 = bp1;
    bp1 = lp;
    lp = y;
    double env = std::sin(kPi * std::min(1.0, t / 1.0));
    b.s[i] = static_cast<float>(y * env);
  }
  bell(b, 0.55, 880, 0.15, 0.15, {1.0, 2.0});
  bell(b, 0.65, 1318.5, 0.2, 0.15, {1.0, 2.0});
  edgeFades(b, 0.005, 0.05);
  normalise(b, 0.75f);
  return b;
}

}  // namespace

void addEffects(std::map<std::string, Maker>& m) {
  m["sounds/idle.ogg"] = idle;
  m["sounds/revstart.ogg"] = revStart;
  m["sounds/revloop.ogg"] = revLoop;
  m["sounds/start.ogg"] = start;
  m["sounds/raceloop.ogg"] = raceLoop;
  m["sounds/wheelnutairgun.ogg"] = wheelGun;
  m["sounds/click.mp3"] = click;
  m["sounds/dollar.mp3"] = dollar;
  m["sounds/passsingle.mp3"] = [] { return radio({1320}, 0.14); };
  m["sounds/passdouble.mp3"] = [] { return radio({1320, 1760}, 0.12); };
  m["sounds/pass.mp3"] = [] { return radio({990, 1320}, 0.09); };
  m["sounds/pitentry.mp3"] = pitEntry;
  m["sounds/racefinish.mp3"] = raceFinish;
  m["sounds/fuelboost.mp3"] = fuelBoost;
}

}  // namespace snd
