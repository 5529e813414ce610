// The one random generator. Every draw in the game is a whole number between two
// bounds (both included). The mapping from raw bits to a bound is our own, so a
// seed gives the same draws with every compiler and standard library.
#pragma once
#include <cstdint>

namespace pf {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { seed64(seed); }
  void seed64(uint64_t seed);
  // Uniform in [lo, hi]; lo > hi swaps them; lo == hi returns lo without a draw.
  int64_t between(int64_t lo, int64_t hi);
  // Uniform fraction in [0, 1).
  double fraction();
  uint64_t next();

 private:
  uint64_t s_[4]{};
};

Random& rng();

}  // namespace pf
