// The real-world news reader: RSS feeds of the news sources the player has switched
// on, downloaded into the caches folder, read with the game's XML reader, cleaned,
// cut and sorted newest first into the hundred display slots of theNews.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kv {

// One item of an RSS 2.0 feed.
struct RssItem {
  std::string title, link, pubDate, description;
};

// Starts a refresh: a connection probe, then the download of every active source
// (or, offline, the last downloaded files). Replies arrive on the main thread.
void getCurrentNews();
// Parses the cached feed of the source at that position into theNews.RawNews
// (its first ten items) and redisplays. False when the file is no readable feed.
bool processRSSfeed(int sourcePosition);
// Sorts RawNews newest first and fills the display slots: the k-th item goes to
// slot 101 - k. Returns true.
bool updateRealNews();

// The items of an RSS 2.0 file in feed order; nothing when it cannot be read.
std::optional<std::vector<RssItem>> readRssFeed(const std::string& path);
// Cache file of a source: "D1Evid" + position + ".rss".
std::string newsCacheFile(int sourcePosition);

// Text functions of the reader, on bytes of UTF-8 text, positions from 1.
std::string substituteChar(const std::string& text, int position, const std::string& replacement);
// The Polish source's ISO 8859-2 letters in UTF-8; other sources' texts, and text
// that already is valid UTF-8, unchanged.
std::string convertSpecialChars(const std::string& text, int sourcePosition);
// 1 to 12 for "Jan" to "Dec"; 0 for anything else.
int monthTxtToNum(const std::string& month);
std::string stripNewsMarkup(const std::string& text, int sourcePosition);
std::string truncateNewsTitle(const std::string& text, int titleLength);
std::string truncateNewsDescription(const std::string& text);
bool isValidUtf8(const std::string& text);

}  // namespace kv
