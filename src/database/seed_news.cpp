#include "database/seed_news.h"

#include <stdexcept>
#include <vector>

#include "database/db_access.h"
#include "database/db_schema.h"
#include "platform/settings.h"

#ifndef KELVANOR_NEWS_BASE_URL
#define KELVANOR_NEWS_BASE_URL "https://news.example.org"
#endif

namespace kv {
namespace {

struct SourceDef {
  int id, active, displayDescription;
  const char* name;
  const char* slug;      // site folder under the news base address
  const char* feedPath;  // feed below the site
};

const SourceDef defs[] = {
    {1, 1, 1, "Ostrevan Blog", nullptr, nullptr},
    {2, 1, 1, "Motorsport Dispatch", "motorsport-dispatch", "feed/"},
    {3, 1, 1, "Grand Prix Wire", "grand-prix-wire", "rss/"},
    {4, 0, 1, "Pist Haberleri (TR)", "pist-haberleri", "feed/"},
    {5, 1, 1, "Chicane Notes", "chicane-notes", "feed/"},
    {6, 0, 1, "Wyscig Serwis (PL)", "wyscig-serwis", "rss/"},
    {7, 1, 1, "Slipstream Diary", "slipstream-diary", "feed/"},
    {8, 0, 0, "Kairo Sokuho", "kairo-sokuho", "rss/"},
    {9, 0, 1, "Notizie dal Box", "notizie-dal-box", "feed/"},
    {10, 1, 0, "Pitlane Herald", "pitlane-herald", "feed/"},
    {11, 1, 0, "Apex Column", "apex-column", "category/grand-prix/feed/"},
    {12, 1, 1, "Backmarker Journal", "backmarker-journal", "feed/"},
    {13, 1, 0, "Paddock Radio Podcast", "paddock-radio", "podcast/feed/"},
    {14, 1, 0, "Paddock Radio News", "paddock-radio", "news/feed/"},
};

// Built on each call: the game's own blog follows the web-site setting as it stands.
NewsSourceSeed seedFrom(const SourceDef& d) {
  NewsSourceSeed s{d.id, d.active, d.displayDescription, d.name, "", ""};
  if (d.slug) {
    s.link = std::string(KELVANOR_NEWS_BASE_URL) + "/" + d.slug + "/";
    s.feed = s.link + d.feedPath;
  } else {
    s.link = gameSiteUrl();
    s.feed = s.link + "/blog/category/blog/feed/";
  }
  return s;
}

void clearSource(const NewsSourceSeed& s) {
  queryDB(0, "DELETE FROM ovNewsSource WHERE NewsSourceID = ? OR Link = ?;", s.newsSourceId, s.link);
}

void insertSource(const NewsSourceSeed& s) {
  queryDB(0,
          "INSERT INTO ovNewsSource (NewsSourceID, Active, Name, Link, Feed, DisplayDescription) "
          "VALUES (?, ?, ?, ?, ?, ?);",
          s.newsSourceId, s.active, s.name, s.link, s.feed, s.displayDescription);
}

// Clears every source of the group first: two sources may share one link.
bool writeSources(std::initializer_list<int> ids) {
  for (int id : ids) clearSource(newsSourceSeed(id));
  for (int id : ids) insertSource(newsSourceSeed(id));
  return true;
}

}  // namespace

std::string gameSiteUrl() { return pf::setting("web.site"); }

std::string newsSource10EarlierLink() { return std::string(KELVANOR_NEWS_BASE_URL) + "/herald/"; }

NewsSourceSeed newsSourceSeed(int newsSourceId) {
  for (const SourceDef& d : defs)
    if (d.id == newsSourceId) return seedFrom(d);
  throw std::out_of_range("no news source " + std::to_string(newsSourceId));
}

// Sources keep fixed keys: the language choice finds its sources by position,
// and a repeated write must not move them to the end of the table.
bool writeNewsSource(const NewsSourceSeed& s) {
  clearSource(s);
  insertSource(s);
  return true;
}

bool createNewsSource() {
  queryDB(0, schema::ovNewsSource);
  queryDB(0, "DELETE FROM ovNewsSource;");
  return writeSources({1, 2, 3, 4});
}

bool addNewsSource1() { return writeSources({5, 6}); }
bool addNewsSource2() { return writeSources({7, 8}); }
bool addNewsSource3() { return writeSources({9, 10, 11}); }
bool addNewsSource4() { return writeSources({12, 13, 14}); }

}  // namespace kv
