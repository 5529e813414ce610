// Dictionary texts as the race model uses them. The lap model asks for the same
// few dozen texts every lap; they are looked up once per race (showRace empties the
// cache, so a language change takes effect at the next race) and then served from
// memory, so lap processing does not allocate.
#pragma once
#include <string>
#include <string_view>

namespace kv {

// The text of a dictionary key in the current language, cached.
const std::string& raceText(std::string_view key);
void clearRaceTextCache();
// Looks up every text a lap can say, so that laps find them all in the cache.
void warmRaceTextCache();

// A text built from pieces, reusing one buffer. One line is built at a time: a new
// RadioLine empties the buffer the previous one wrote.
class RadioLine {
 public:
  RadioLine();
  RadioLine& operator<<(std::string_view piece);
  RadioLine& operator<<(int number);
  RadioLine& key(std::string_view dictionaryKey) { return *this << raceText(dictionaryKey); }
  const std::string& str() const { return buffer_; }

 private:
  std::string& buffer_;
};

}  // namespace kv
