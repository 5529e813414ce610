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
  if (it == c.end()) it = c.emplace(std::string(key), ovDictionary.getText(std::string(key))).first;
  return it->second;
}

void clearRaceTextCache() { cache().clear(); }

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
