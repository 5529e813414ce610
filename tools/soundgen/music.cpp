// The two pieces of music, written for the game: the menu loop and the podium
// theme. A small score (notes in beats) is played by a few synthesised
// instruments; the menu loop is rendered round its buffer so it repeats seamlessly.
#include <cmath>

#include "synth.h"

namespace snd {
namespace {

// Turns two written scores into sample buffers. The score functions lay out Note lists in beats;
// playPart converts them to seconds and play adds each note's samples to the buffer, using hz for
// pitch and saw for the brighter voices. Because filters and echo work on whatever the buffer
// holds so far, the order of the calls decides which instruments they touch. addMusic registers
// both pieces under their paths and renders nothing itself. Here 69 gives 440 Hz, and 12 more
// doubles it.
double hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

enum class Voice { Brass, Pad, Keys, Bass, Lead, Kick, Snare, Hat, Timpani };

// Start and length are in beats from the start of the piece; midi 0 marks an unpitched drum hit.
struct Note {
  double beat, beats;
  int midi;
  float vel;
};

// Additive sawtooth with a brightness that can move over the note; the
// harmonics come from the sine recurrence, one sine and cosine a sample.
double saw(double phase, double f, double bright) {
  // Uses sin((k+1)x) = 2cos(x)sin(kx) - sin((k-1)x), so further harmonics need no more sine calls.
  // Harmonic k weighs exp(-(k-1)/bright)/k: a larger bright keeps more of the top. The 12 kHz
  // limit avoids aliasing; at 440 Hz the sum ends at k = 27 (11880 Hz).
  double s1 = std::sin(phase), c2 = 2 * std::cos(phase);
  double prev = 0, cur = s1, v = 0, r = std::exp(-1 / bright), w = 1;
  for (int k = 1; k <= 30 && k * f < 12000; ++k) {
    v += cur * w / k;
    double nextS = c2 * cur - prev;
    prev = cur;
    cur = nextS;
    w *= r;
  }
  return v;
}

void play(Buffer& b, Voice voice, double at, double dur, int midi, float vel, Noise& noise) {
  double f = midi > 0 ? hz(midi) : 0;
  double release = voice == Voice::Pad ? 0.8 : voice == Voice::Brass || voice == Voice::Lead ? 0.12 : 0.05;
  // Drums and timpani ring for a fixed time whatever their written length; keys get at least 1.2
  // s, and the rest last for the note plus its release.
  double total = voice == Voice::Kick ? 0.45 : voice == Voice::Snare ? 0.3 : voice == Voice::Hat ? 0.08
               : voice == Voice::Timpani ? 1.2 : voice == Voice::Keys ? std::max(dur, 1.2) : dur + release;
  long start = static_cast<long>(at * kRate), n = static_cast<long>(total * kRate);
  double phase = 0, phase2 = 0, phase3 = 0;
  for (long i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // Full level during the note, then a straight line down to zero over the release.
    double gate = t < dur ? 1.0 : std::max(0.0, 1 - (t - dur) / release);
    double v = 0;
    switch (voice) {
      case Voice::Brass: {
        // Phase is accumulated rather than computed as f * t, so the vibrato bends the pitch
        // without jumps. The 0.3 % vibrato fades in over the first third of a second.
        phase += 2 * kPi * f * (1 + 0.003 * std::sin(2 * kPi * 5 * t) * std::min(1.0, t * 3)) / kRate;
        // Brightness starts at 3, peaks near 8.3 at 60 ms and settles back towards 3, which gives
        // the brassy attack.
        double bright = 1.5 + 6 * std::min(1.0, t / 0.06) * std::exp(-t / 0.5) + 1.5;
        v = saw(phase, f, bright) * std::min(1.0, t / 0.025) * gate * 0.5;
        break;
      }
      case Voice::Pad: {
        // Three saws, two of them 0.4 % sharp and flat, drift against each other for a slow
        // chorus.
        phase += 2 * kPi * f / kRate;
        phase2 += 2 * kPi * f * 1.004 / kRate;
        phase3 += 2 * kPi * f * 0.996 / kRate;
        v = (saw(phase, f, 2.5) + saw(phase2, f, 2.5) + saw(phase3, f, 2.5)) * std::min(1.0, t / 0.5) * gate * 0.12;
        break;
      }
      case Voice::Keys: {
        phase += 2 * kPi * f / kRate;
        // Phase modulation by a sine of the same pitch; as the index decays the tone mellows from
        // a bright strike to nearly a pure sine.
        double index = 1.8 * std::exp(-t / 0.25);
        v = std::sin(phase + index * std::sin(phase)) * std::exp(-t / 0.6) * std::min(1.0, t / 0.003) *
            (t < dur ? 1.0 : std::max(0.0, 1 - (t - dur) / 0.3)) * 0.4;
        break;
      }
      case Voice::Bass: {
        phase += 2 * kPi * f / kRate;
        v = (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase)) * std::exp(-t / 0.9) *
            std::min(1.0, t / 0.005) * gate * 0.55;
        break;
      }
      case Voice::Lead: {
        // Odd harmonics only, for a hollow, reed-like tone.
        phase += 2 * kPi * f * (1 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 2)) / kRate;
        v = (std::sin(phase) + 0.3 * std::sin(3 * phase) + 0.1 * std::sin(5 * phase)) * std::min(1.0, t / 0.02) * gate * 0.3;
        break;
      }
      case Voice::Kick: {
        // The pitch drops from 135 Hz towards 45 Hz, which makes the thump.
        double kf = 45 + 90 * std::exp(-t / 0.035);
        phase += 2 * kPi * kf / kRate;
        v = std::sin(phase) * std::exp(-t / 0.16) * 0.9;
        break;
      }
      case Voice::Snare: {
        phase += 2 * kPi * 185 / kRate;
        v = (noise.next() * 0.6 * std::exp(-t / 0.07) + 0.4 * std::sin(phase) * std::exp(-t / 0.05)) * 0.55;
        break;
      }
      case Voice::Hat: v = noise.next() * std::exp(-t / 0.018) * 0.25; break;
      case Voice::Timpani: {
        // Starts 2 % sharp and settles, like a struck skin. The phase must not be wrapped at 2 pi
        // here, as the 1.5 partial below would then jump.
        phase += 2 * kPi * f * (1 + 0.02 * std::exp(-t / 0.05)) / kRate;
        v = (std::sin(phase) + 0.3 * std::sin(1.5 * phase)) * std::exp(-t / 0.4) * std::min(1.0, t / 0.004) * 0.6;
        break;
      }
    }
    // In a loop, a release that passes the end lands on the opening samples.
    b.add(start + i, static_cast<float>(v * vel));
  }
}

void playPart(Buffer& b, Voice voice, const std::vector<Note>& notes, double bpm, Noise& noise, int transpose = 0) {
  double beat = 60.0 / bpm;
  // Midi 0 is kept out of the transposition, so that drums stay unpitched.
  for (const Note& n : notes) play(b, voice, n.beat * beat, n.beats * beat, n.midi > 0 ? n.midi + transpose : 0, n.vel, noise);
}

// A feedback echo; on a loop it runs twice round so the echoes wrap.
void echo(Buffer& b, double delaySeconds, float feedback) {
  // The first echo comes in at 0.5 * 0.35 = 0.175 of the dry level, and each later one is feedback
  // times the last. A one-shot keeps its length, so echoes past its end are lost.
  size_t d = static_cast<size_t>(delaySeconds * kRate), n = b.size();
  int passes = b.loop ? 2 : 1;
  std::vector<float> dry = b.s;
  std::vector<float> wet(n, 0.0f);
  for (int p = 0; p < passes; ++p)
    for (size_t i = 0; i < n; ++i) {
      // Index one delay back, wrapped round the buffer. On a loop's first pass the wrapped wet
      // values are still zero; the second pass finds the echoes of the end there.
      size_t j = (i + n - d % n) % n;
      float prev = (b.loop || i >= d) ? wet[j] : 0.0f;
      wet[i] = dry[j] * ((b.loop || i >= d) ? 1.0f : 0.0f) * 0.5f + prev * feedback;
    }
  for (size_t i = 0; i < n; ++i) b.s[i] = dry[i] + wet[i] * 0.35f;
}

// Chords as MIDI notes (root first).
using Chord = std::vector<int>;

Buffer menuMusic() {
  const double bpm = 116;
  const int bars = 16;
  // Exactly 64 beats, about 33.1 s, so the last bar runs into the first on the beat.
  Buffer b(bars * 4 * 60.0 / bpm, true);
  Noise noise(41);
  const std::vector<Chord> chords = {
      {53, 57, 60, 64}, {55, 59, 62, 64}, {52, 55, 59, 62}, {57, 60, 64, 67},
      {50, 53, 57, 60}, {55, 59, 62, 65}, {48, 52, 55, 59}, {52, 56, 59, 62},
  };
  std::vector<Note> pad, keys, bass, kick, snare, hat, lead;
  for (int bar = 0; bar < bars; ++bar) {
    // The eight chords go round twice; the tune enters on the second round.
    const Chord& c = chords[static_cast<size_t>(bar % 8)];
    double b0 = bar * 4.0;
    for (int m : c) pad.push_back({b0, 4, m + 12, 0.5f});
    // Broken chord in eighths.
    const int order[8] = {0, 2, 1, 3, 2, 1, 3, 2};
    // Needs four-note chords. The first bar plays 65, 72, 69, 76, 72, 69, 76, 72, with the on-beat
    // notes louder.
    for (int k = 0; k < 8; ++k) keys.push_back({b0 + k * 0.5, 0.45, c[static_cast<size_t>(order[k])] + 12, k % 2 ? 0.35f : 0.5f});
    // Bass: root on one, syncopated push into three, fifth on four.
    bass.push_back({b0, 1.4, c[0] - 12, 0.9f});
    bass.push_back({b0 + 1.5, 0.4, c[0] - 12, 0.6f});
    bass.push_back({b0 + 2.5, 1.0, c[0] - 12, 0.8f});
    bass.push_back({b0 + 3.5, 0.5, c[2] - 12, 0.6f});
    // The first two bars have no drums, so each repeat opens lightly.
    if (bar >= 2) {
      kick.push_back({b0, 0.1, 0, 1.0f});
      kick.push_back({b0 + 2.5, 0.1, 0, 0.8f});
      snare.push_back({b0 + 1, 0.1, 0, 0.7f});
      snare.push_back({b0 + 3, 0.1, 0, 0.7f});
      for (int k = 0; k < 8; ++k) hat.push_back({b0 + k * 0.5, 0.05, 0, k % 2 ? 0.5f : 0.8f});
    }
  }
  // The tune of the second half (bar, beat, beats, note).
  struct T {
    int bar;
    double beat, beats;
    int midi;
  };
  const T tune[] = {
      {8, 0, 1.5, 72}, {8, 1.5, 0.5, 74}, {8, 2, 1, 76}, {8, 3, 1, 79},
      {9, 0, 2, 81}, {9, 2, 0.5, 79}, {9, 2.5, 0.5, 76}, {9, 3, 1, 74},
      {10, 0, 1.5, 71}, {10, 1.5, 0.5, 74}, {10, 2, 2, 79},
      {11, 0, 1, 76}, {11, 1, 1, 72}, {11, 2, 2, 69},
      {12, 0, 1, 77}, {12, 1, 0.5, 76}, {12, 1.5, 0.5, 74}, {12, 2, 1, 72}, {12, 3, 1, 74},
      {13, 0, 3, 71}, {13, 3, 0.5, 74}, {13, 3.5, 0.5, 77},
      {14, 0, 1.5, 76}, {14, 1.5, 0.5, 79}, {14, 2, 1, 84}, {14, 3, 1, 83},
      {15, 0, 2, 80}, {15, 2, 2, 76},
  };
  // The bar becomes an absolute beat: bar 9, beat 2.5 is beat 38.5. The 0.95 leaves a small gap
  // between notes.
  for (const T& t : tune) lead.push_back({t.bar * 4 + t.beat, t.beats * 0.95, t.midi, 0.8f});

  // The hats get their own loop, so the high-pass cannot thin out the other instruments.
  Buffer hats(b.seconds(), true);
  playPart(hats, Voice::Hat, hat, bpm, noise);
  highPass(hats, 6000);
  playPart(b, Voice::Pad, pad, bpm, noise);
  // Only the pad is in the buffer yet, so only the pad is darkened.
  lowPass(b, 2500);
  playPart(b, Voice::Keys, keys, bpm, noise);
  playPart(b, Voice::Lead, lead, bpm, noise);
  // Echoes pad, keys and lead by three quarters of a beat; bass and drums are added afterwards to
  // stay dry and tight.
  echo(b, 60.0 / bpm * 0.75, 0.3f);
  playPart(b, Voice::Bass, bass, bpm, noise);
  playPart(b, Voice::Kick, kick, bpm, noise);
  playPart(b, Voice::Snare, snare, bpm, noise);
  mixInto(b, hats, 0, 0.8f);
  normalise(b, 0.75f);
  return b;
}

Buffer podiumTheme() {
  const double bpm = 132;
  // Nine bars plus 1.5 s for the last notes to die away.
  Buffer b(9 * 4 * 60.0 / bpm + 1.5);
  Noise noise(43);
  struct T {
    int bar;
    double beat, beats;
    int midi;
  };
  const T tune[] = {
      {0, 0, 0.5, 67}, {0, 0.5, 0.5, 67}, {0, 1, 0.5, 72}, {0, 1.5, 0.5, 72}, {0, 2, 1.5, 76}, {0, 3.5, 0.5, 74},
      {1, 0, 1, 72}, {1, 1, 1, 77}, {1, 2, 2, 81},
      {2, 0, 0.5, 79}, {2, 0.5, 0.5, 77}, {2, 1, 0.5, 76}, {2, 1.5, 0.5, 74}, {2, 2, 2, 79},
      {3, 0, 1, 84}, {3, 1, 1, 79}, {3, 2, 2, 76},
      {4, 0, 1.5, 76}, {4, 1.5, 0.5, 77}, {4, 2, 1, 79}, {4, 3, 1, 81},
      {5, 0, 1.5, 77}, {5, 1.5, 0.5, 76}, {5, 2, 2, 72},
      {6, 0, 1, 74}, {6, 1, 1, 77}, {6, 2, 1, 79}, {6, 3, 1, 83},
      {7, 0, 4, 84}, {8, 0, 3, 84},
  };
  // One chord a bar, indexed directly: a longer piece needs more entries here.
  const std::vector<Chord> chords = {{48, 55, 64}, {53, 57, 65}, {55, 59, 62}, {48, 55, 64}, {57, 60, 64},
                                     {53, 57, 60}, {55, 59, 65}, {48, 52, 55}, {48, 55, 60}};
  std::vector<Note> lead, harmony, low, timp, snare;
  for (const T& t : tune) lead.push_back({t.bar * 4 + t.beat, t.beats * 0.92, t.midi, 0.9f});
  for (int bar = 0; bar < 9; ++bar) {
    double b0 = bar * 4.0;
    const Chord& c = chords[static_cast<size_t>(bar)];
    // Brass chords on the beat, punchy.
    int hits = bar == 8 ? 1 : 4;
    // Four short stabs a bar, the first accented; the final bar holds one chord for three beats.
    for (int k = 0; k < hits; ++k)
      for (int m : c) harmony.push_back({b0 + k, bar == 8 ? 3.0 : 0.45, m + 12, k == 0 ? 0.45f : 0.3f});
    low.push_back({b0, bar == 8 ? 3.0 : 1.8, c[0] - 12, 0.9f});
    if (bar < 8) low.push_back({b0 + 2, 1.8, c[0] - 12, 0.8f});
    timp.push_back({b0, 0.5, c[0] - 12, 1.0f});
    if (bar % 2 == 1 || bar == 7) {
      // A roll of four sixteenths on the fourth beat, swelling from 0.5 to 0.8 into the next bar.
      for (int k = 0; k < 4; ++k) timp.push_back({b0 + 3 + k * 0.25, 0.2, c[0] - 12, 0.5f + 0.1f * k});
    }
    if (bar < 8) {
      snare.push_back({b0 + 1, 0.1, 0, 0.5f});
      snare.push_back({b0 + 3, 0.1, 0, 0.5f});
    }
  }
  playPart(b, Voice::Brass, harmony, bpm, noise);
  playPart(b, Voice::Brass, lead, bpm, noise);
  // Only the brass is in the buffer, so the low notes and drums get no echo.
  echo(b, 0.11, 0.25f);
  playPart(b, Voice::Bass, low, bpm, noise);
  playPart(b, Voice::Timpani, timp, bpm, noise);
  playPart(b, Voice::Snare, snare, bpm, noise);
  // Faded before normalising, so the peak is measured on what will be heard.
  edgeFades(b, 0.002, 0.5);
  normalise(b, 0.8f);
  return b;
}

}  // namespace

void addMusic(std::map<std::string, Maker>& m) {
  // The keys must match the catalog paths exactly, since the makers are looked up by them.
  m["sounds/bgMusic.mp3"] = menuMusic;
  m["sounds/CarmenOverture.mp3"] = podiumTheme;
}

}  // namespace snd
