/*
 * Stretches one seed into four state words that next() steps for each draw; between() and
 * fraction() both consume that stream, so call order affects results.
 */
#include "platform/random.h"

#include <utility>

namespace pf {
namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::seed64(uint64_t seed) {
  uint64_t x = seed;
  // The mixing is one-to-one and x differs each round, so even seed 0 cannot leave all four words
  // zero, where next() would stick.
  for (auto& s : s_) s = splitmix(x);
}

// xoshiro256**
uint64_t Random::next() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int64_t Random::between(int64_t lo, int64_t hi) {
  if (lo > hi) std::swap(lo, hi);
  if (lo == hi) return lo;
  const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  // Rejection keeps every value equally likely.
  const uint64_t limit = span == 0 ? 0 : (UINT64_MAX - span + 1) % span;
  // With span 6, limit is 4: raw values 0 to 3 are redrawn, leaving an exact multiple of 6.
  uint64_t r;
  do {
    r = next();
  } while (r < limit);
  return lo + static_cast<int64_t>(r % span);
}

// The top 53 bits fit a double exactly, so rounding never reaches 1.
double Random::fraction() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

Random& rng() {
  static Random theRandom;
  return theRandom;
}

}  // namespace pf
