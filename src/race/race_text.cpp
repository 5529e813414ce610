/*
 * Texts are fetched from the dictionary on first use and kept in a map until cleared, while radio
 * lines are assembled in one shared string.
 */
#include "race/race_text.h"

#include <cstdio>
#include <map>

#include "shell/dictionary.h"

namespace kv {

namespace {
std::map<std::string, std::string, std::less<>>& cache() {
  static std::map<std::string, std::string, std::less<>> c;
  return c;
}
// Holds 512 characters up front, so ordinary lines never regrow it.
std::string& lineBuffer() {
  static std::string b = [] {
    std::string s;
    s.reserve(512);
    return s;
  }();
  return b;
}
}  // namespace

const std::string& raceText(std::string_view key) {
  auto& c = cache();
  auto it = c.find(key);
  // Map nodes do not move, so references handed out stay valid until the cache is cleared.
  if (it == c.end()) it = c.emplace(std::string(key), ovDictionary.getText(std::string(key))).first;
  return it->second;
}

void clearRaceTextCache() { cache().clear(); }

void warmRaceTextCache() {
  // Two-digit padding makes 2 into "Main:02", matching the other keys.
  char key[16];
  for (int n = 2; n <= 69; ++n) {
    std::snprintf(key, sizeof key, "Main:%02d", n);
    raceText(key);
  }
  for (const char* k : {"Race:06", "Race:11", "Race:12", "Race:13", "Race:14", "Race:15", "Race:28"}) raceText(k);
}

RadioLine::RadioLine() : buffer_(lineBuffer()) { buffer_.clear(); }

RadioLine& RadioLine::operator<<(std::string_view piece) {
  buffer_.append(piece);
  return *this;
}

RadioLine& RadioLine::operator<<(int number) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", number);
  buffer_.append(digits, static_cast<size_t>(n));
  return *this;
}

}  // namespace kv
