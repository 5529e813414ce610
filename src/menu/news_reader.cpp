#include "menu/news_reader.h"

#include <algorithm>
#include <atomic>

#include "database/seed_news.h"
#include "menu/menu_text.h"
#include "menu/news_viewer.h"
#include "online/xml_reader.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"

namespace kv {

namespace {

constexpr int kItemsPerSource = 10;
constexpr size_t kMaxFeedBytes = 2 * 1024 * 1024;
constexpr int kDescriptionBytes = 92;

// Bumped by every refresh, so the downloads of an earlier one add nothing to it.
int refreshGeneration = 0;

struct NewsDate {
  int day = 0, month = 0, year = 0;
  std::string monthTxt;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The end of the run of characters from `from` that pass `test`.
size_t runEnd(const std::string& text, size_t from, bool (*test)(char)) {
  while (from < text.size() && test(text[from])) ++from;
  return from;
}

// The first "digits, blank, letters, blank, digits" of a feed's date text. One pass
// over the text: a date comes from outside and may be any length.
NewsDate parseNewsDate(const std::string& text) {
  NewsDate d;
  auto number = [](const std::string& s) { return s.size() > 9 ? 0 : std::stoi(s); };
  size_t i = 0;
  while (i < text.size()) {
    if (!isDigit(text[i])) {
      ++i;
      continue;
    }
    // A match that starts inside this run of digits would start at its first one.
    const size_t dayEnd = runEnd(text, i, isDigit);
    const size_t monthStart = dayEnd + 1;
    const size_t monthEnd = dayEnd < text.size() && isBlankChar(text[dayEnd]) ? runEnd(text, monthStart, isLetter)
                                                                              : monthStart;
    if (monthEnd > monthStart && monthEnd + 1 < text.size() && isBlankChar(text[monthEnd]) &&
        isDigit(text[monthEnd + 1])) {
      const size_t yearEnd = runEnd(text, monthEnd + 1, isDigit);
      d.day = number(text.substr(i, dayEnd - i));
      d.monthTxt = text.substr(monthStart, monthEnd - monthStart);
      d.year = number(text.substr(monthEnd + 1, yearEnd - monthEnd - 1));
      d.month = monthTxtToNum(d.monthTxt);
      return d;
    }
    // The letters after this run are not followed by a year; a later run of digits
    // cannot start inside them, so the scan goes on past them.
    i = std::max(dayEnd, monthEnd);
  }
  return d;
}

// Replacements the feeds need, in this order, each made once over the text.
constexpr std::pair<const char*, const char*> kCleanings[] = {
    {"&#8217;", "'"}, {"&#8211;", "-"}, {"&#8230;", "..."}, {"&#039;", "'"}, {"&#39;", "'"},
    {"&#160;", " "},  {"&rsquo;", "'"}, {"&nbsp;", " "},    {"&#38;", "&"},
};

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t at = text.find(from, pos);
    if (at == std::string::npos) break;
    out.append(text, pos, at - pos);
    out += to;
    pos = at + from.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

// ISO 8859-2 codes of the Polish letters and the same letters in UTF-8.
constexpr std::pair<unsigned char, const char*> kPolishLetters[] = {
    {0xA1, "\xC4\x84"}, {0xC6, "\xC4\x86"}, {0xCA, "\xC4\x98"}, {0xA3, "\xC5\x81"}, {0xD1, "\xC5\x83"},
    {0xD3, "\xC3\x93"}, {0xA6, "\xC5\x9A"}, {0xAC, "\xC5\xB9"}, {0xAF, "\xC5\xBB"}, {0xB1, "\xC4\x85"},
    {0xE6, "\xC4\x87"}, {0xEA, "\xC4\x99"}, {0xB3, "\xC5\x82"}, {0xF1, "\xC5\x84"}, {0xF3, "\xC3\xB3"},
    {0xB6, "\xC5\x9B"}, {0xBC, "\xC5\xBA"}, {0xBF, "\xC5\xBC"},
};

bool isWebLink(const std::string& link) { return pf::isWebAddress(link); }

const NewsSourceRecord* sourceAt(int position) {
  return theNews.Source.has(position) ? &theNews.Source[position] : nullptr;
}

}  // namespace

std::string newsCacheFile(int sourcePosition) { return "D1Evid" + std::to_string(sourcePosition) + ".rss"; }

bool isValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > text.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += len;
  }
  return true;
}

std::string substituteChar(const std::string& text, int position, const std::string& replacement) {
  if (position < 1 || position > static_cast<int>(text.size())) return text;
  return text.substr(0, position - 1) + replacement + text.substr(position);
}

std::string convertSpecialChars(const std::string& text, int sourcePosition) {
  const NewsSourceRecord* source = sourceAt(sourcePosition);
  if (!source || source->Link != newsSourceSeed(6).link) return text;
  // A feed that already speaks UTF-8 must not have its letters taken apart.
  if (isValidUtf8(text)) return text;
  // Built in one pass: substituting in place would copy the whole text once per
  // letter, and a feed may hold a great many of them.
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const char* utf8 = nullptr;
    for (const auto& [iso, letter] : kPolishLetters)
      if (c == iso) utf8 = letter;
    if (utf8) out += utf8;
    else out += ch;
  }
  return out;
}

int monthTxtToNum(const std::string& month) {
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 0; i < 12; ++i)
    if (month == months[i]) return i + 1;
  return 0;
}

std::string stripNewsMarkup(const std::string& text, int sourcePosition) {
  std::string out;
  // The next '>' is looked up again only once the scan has passed it, so a text of
  // '<'s with no '>' is not searched to its end from each of them.
  size_t nextClose = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      if (nextClose != std::string::npos && nextClose <= i) nextClose = text.find('>', i + 1);
      if (nextClose != std::string::npos) {
        i = nextClose;
        continue;
      }
    }
    out += text[i];
  }
  for (const auto& [from, to] : kCleanings) out = replaceAll(out, from, to);
  return convertSpecialChars(out, sourcePosition);
}

std::string truncateNewsTitle(const std::string& text, int titleLength) {
  const int length = static_cast<int>(text.size());
  int cut = std::min(titleLength - 3, length);
  if (length - cut == 1) cut = length;
  // Never end inside a multi-byte character: a run of them is kept whole, with the
  // first single-byte character after it.
  while (cut >= 1 && cut < length && static_cast<unsigned char>(text[cut - 1]) >= 128) ++cut;
  return cut < length ? text.substr(0, std::max(cut, 0)) + "..." : text;
}

std::string truncateNewsDescription(const std::string& text) {
  const int length = static_cast<int>(text.size());
  int cut = kDescriptionBytes + extraStringLength(text.substr(0, kDescriptionBytes));
  cut = checkForSpecialChar(text, cut);
  return cut < length ? text.substr(0, cut) + "..." : text;
}

std::optional<std::vector<RssItem>> readRssFeed(const std::string& path) {
  std::string text;
  if (!pf::readFile(path, text) || text.size() > kMaxFeedBytes) return std::nullopt;
  const std::optional<XmlNode> root = XmlParser.ParseXmlText(text);
  if (!root || root->name != "rss") return std::nullopt;
  const XmlNode* channel = root->find("channel");
  if (!channel) return std::nullopt;
  std::vector<RssItem> items;
  for (const XmlNode& item : channel->child) {
    if (item.name != "item") continue;
    RssItem r;
    for (auto [field, name] : {std::pair{&r.title, "title"}, std::pair{&r.link, "link"},
                               std::pair{&r.pubDate, "pubDate"}, std::pair{&r.description, "description"}})
      if (const XmlNode* n = item.find(name)) *field = n->text();
    items.push_back(std::move(r));
  }
  return items;
}

bool processRSSfeed(int sourcePosition) {
  const NewsSourceRecord* source = sourceAt(sourcePosition);
  if (!source) return false;
  pf::activityIndicator().setVisible(false);
  pf::log("Parsing the feed");
  const auto items = readRssFeed(pf::cachesPath(newsCacheFile(sourcePosition)));
  if (!items) {
    pf::log("Aborted getCurrentNews due to bad rss.feed");
    return false;
  }
  const int count = std::min(kItemsPerSource, static_cast<int>(items->size()));
  for (int i = 0; i < count; ++i) {
    const RssItem& r = (*items)[static_cast<size_t>(i)];
    NewsItem raw;
    raw.SourceIndex = sourcePosition;
    raw.Type = newsTypeNews;
    raw.Title = truncateNewsTitle(stripNewsMarkup(r.title, sourcePosition), source->TitleLength);
    raw.Description = truncateNewsDescription(stripNewsMarkup(r.description, sourcePosition));
    // Only web pages open from a card.
    raw.Link = isWebLink(r.link) ? r.link : pf::setting("web.site");
    raw.Date = r.pubDate;
    theNews.RawNews.push_back(raw);
  }
  return updateRealNews();
}

bool updateRealNews() {
  std::vector<NewsItem> sorted(theNews.RawNews.begin(), theNews.RawNews.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const NewsItem& a, const NewsItem& b) {
    const NewsDate x = parseNewsDate(a.Date), y = parseNewsDate(b.Date);
    if (x.year != y.year) return x.year > y.year;
    if (x.month != y.month) return x.month > y.month;
    return x.day > y.day;
  });
  for (NewsItem& slot : theNews.Item) slot.Active = false;
  const int slots = theNews.Item.size();
  for (int k = 1; k <= static_cast<int>(sorted.size()) && 101 - k >= 1; ++k) {
    if (!theNews.Item.has(101 - k) || 101 - k > slots) continue;
    const NewsItem& item = sorted[static_cast<size_t>(k - 1)];
    NewsItem& slot = theNews.Item[101 - k];
    const NewsSourceRecord* source = sourceAt(item.SourceIndex);
    const NewsDate date = parseNewsDate(item.Date);
    slot = item;
    const bool described = source && source->DisplayDescription;
    slot.Description = described ? date.monthTxt + " " + std::to_string(date.day) + ": " + item.Description : "";
    slot.SourceLine = getText("RealNews:01") + (source ? source->Name : std::string()) + getText("RealNews:02");
    slot.TitleHigh = described;
    slot.Active = true;
  }
  showNewsSlots();
  return true;
}

void getCurrentNews() {
  const int generation = ++refreshGeneration;
  theNews.RawNews.clear();
  // "host" or "host:port" (tests probe a local server); port 80 by default.
  std::string host = pf::setting("network.probe_host");
  int port = 80;
  if (const size_t colon = host.rfind(':'); colon != std::string::npos && host.find(':') == colon) {
    port = std::atoi(host.c_str() + colon + 1);
    host.resize(colon);
  }
  pf::probeConnection(host, port, 3000, [generation](bool reachable, const std::string&) {
    if (generation != refreshGeneration) return;
    if (reachable) {
      for (int i = 1; i <= theNews.Source.size(); ++i) {
        if (!theNews.Source[i].Active) continue;
        // Each download is matched to the source that asked for it, not by address:
        // two sources may share a feed, and a feed may be redirected.
        pf::httpDownload(
            theNews.Source[i].Feed, pf::cachesPath(newsCacheFile(i)),
            [generation, i](const pf::HttpResponse& r) {
              if (generation != refreshGeneration || r.isError || r.status < 200 || r.status >= 300) return;
              pf::log("*** Got the feed for event.url = " + r.url);
              processRSSfeed(i);
            },
            10000, 30000, kMaxFeedBytes);
      }
      return;
    }
    pf::log("not reachable");
    bool any = false;
    for (int i = 1; i <= theNews.Source.size(); ++i) {
      if (!theNews.Source[i].Active) continue;
      if (pf::fileExists(pf::cachesPath(newsCacheFile(i)))) {
        any = processRSSfeed(i) || any;
      } else {
        pf::log("News unavailable and no file for source " + std::to_string(i));
      }
    }
    if (!any) {
      pf::log("No news to show");
      hideNewsViewer();
    }
  });
}

}  // namespace kv
