// Seed data of the news reader's feeds. The game's own blog lives on its web site
// (the "web.site" setting, which the news placeholders use too); the other feeds
// sit under KELVANOR_NEWS_BASE_URL. The defaults are harmless example.org addresses.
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
NewsSourceSeed newsSourceSeed(int newsSourceId);
// Earlier home-page address of source 10, which an older file may still hold.
std::string newsSource10EarlierLink();
// The game's web site (the "web.site" setting).
std::string gameSiteUrl();

bool createNewsSource();
bool addNewsSource1();
bool addNewsSource2();
bool addNewsSource3();
bool addNewsSource4();
// Writes one source under its own key, clearing its key and its link first.
bool writeNewsSource(const NewsSourceSeed& s);

}  // namespace kv
