// Seed data of the news reader's feeds. Addresses are settings of the build
// (KELVANOR_SITE_URL for the game's own site, KELVANOR_NEWS_BASE_URL for the
// other feeds); the defaults point at harmless example.org addresses.
#pragma once
#include <string>

namespace kv {

struct NewsSourceSeed {
  int newsSourceId;
  int active;
  int displayDescription;
  std::string name, link, feed;
};

// Sources 1 to 14 as a fresh file holds them.
const NewsSourceSeed& newsSourceSeed(int newsSourceId);
// Earlier home-page address of source 10, which an older file may still hold.
std::string newsSource10EarlierLink();
// The game's web site.
std::string gameSiteUrl();

bool createNewsSource();
bool addNewsSource1();
bool addNewsSource2();
bool addNewsSource3();
bool addNewsSource4();
// Writes one source under its own key, clearing its key and its link first.
bool writeNewsSource(const NewsSourceSeed& s);

}  // namespace kv
