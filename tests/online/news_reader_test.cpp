// The real-world news reader: its text cuts and cleaning, the Polish letters, the
// first ten items of a feed sorted newest first into the slots, and a refresh
// against a loopback feed server, online and offline.
#include <gtest/gtest.h>
#include <httplib.h>

#include "database/seed_news.h"
#include "menu/news_reader.h"
#include "online_fixture.h"
#include "shell/career_records.h"
#include "shell/constants.h"

namespace {

std::string feed(int items, const std::string& link = "https://news.example.org/a") {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>T</title>";
  for (int i = 1; i <= items; ++i)
    xml += "<item><title>Story " + std::to_string(i) + " &amp;#8217;s</title><link>" + link +
           "</link><pubDate>Mon, " + std::to_string(i) +
           " Jun 2019 10:00:00 +0000</pubDate><description><![CDATA[<p>Text " + std::to_string(i) +
           "</p>]]></description></item>";
  return xml + "</channel></rss>";
}

class NewsReaderTest : public OnlineHome {
 protected:
  void SetUp() override {
    OnlineHome::SetUp();
    kv::theNews.Source.clear();
    kv::theNews.Item.clear();
    kv::theNews.RawNews.clear();
    for (int i = 1; i <= kv::newsNumber; ++i) kv::theNews.Item.push_back(kv::NewsItem{});
  }
  static void addSource(const std::string& link, const std::string& feedUrl, bool active = true) {
    kv::NewsSourceRecord s;
    s.ID = kv::theNews.Source.size() + 1;
    s.Name = "Source " + std::to_string(s.ID);
    s.Link = link;
    s.Feed = feedUrl;
    s.Active = active;
    s.DisplayDescription = true;
    kv::theNews.Source.push_back(s);
  }
  static int activeSlots() {
    int n = 0;
    for (const auto& slot : kv::theNews.Item) n += slot.Active;
    return n;
  }
};

TEST_F(NewsReaderTest, TitleAndDescriptionCuts) {
  EXPECT_EQ(kv::truncateNewsTitle(std::string(43, 'a'), 45), std::string(43, 'a'));  // L - 2 stays whole
  EXPECT_EQ(kv::truncateNewsTitle(std::string(60, 'a'), 45), std::string(42, 'a') + "...");
  // A run of Japanese characters over the cut is kept whole, with the byte after it.
  const std::string jp = std::string(40, 'a') + "\xe6\x97\xa5\xe6\x9c\xac" + "b" + std::string(20, 'c');
  EXPECT_EQ(kv::truncateNewsTitle(jp, 45), std::string(40, 'a') + "\xe6\x97\xa5\xe6\x9c\xac" + "b...");

  std::string accented;
  for (int i = 0; i < 60; ++i) accented += "\xc3\xa9\xe2\x82\xac";  // two- and three-byte characters
  const std::string cut = kv::truncateNewsDescription(accented);
  ASSERT_GT(cut.size(), 3u);
  const std::string body = cut.substr(0, cut.size() - 3);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_TRUE(kv::isValidUtf8(body));  // never ends inside a character
  EXPECT_GE(body.size(), 92u);
  EXPECT_EQ(kv::truncateNewsDescription("short"), "short");
}

TEST_F(NewsReaderTest, CleaningRunsOnceInItsOrder) {
  addSource("https://elsewhere.example.org/", "");
  EXPECT_EQ(kv::stripNewsMarkup("<b>It&#8217;s</b> a&#8211;b&#8230; &#39;q&#039; &rsquo;x&nbsp;y&#160;z", 1),
            "It's a-b... 'q' 'x y z");
  EXPECT_EQ(kv::stripNewsMarkup("&#38;#39;", 1), "&#39;");
  EXPECT_EQ(kv::stripNewsMarkup("1 < 2", 1), "1 < 2");  // no closing bracket: no tag
  EXPECT_EQ(kv::monthTxtToNum("Jan"), 1);
  EXPECT_EQ(kv::monthTxtToNum("Dec"), 12);
  EXPECT_EQ(kv::monthTxtToNum("June"), 0);
}

TEST_F(NewsReaderTest, PolishLettersAreConvertedOnlyWhereTheyAreNotUtf8) {
  addSource(kv::newsSourceSeed(6).link, "");
  addSource("https://elsewhere.example.org/", "");
  const std::string iso = "\xb3\xf3" "d\xbc \xa3\xd3";           // "łódź ŁÓ" in ISO 8859-2
  const std::string utf8 = "\xc5\x82\xc3\xb3" "d\xc5\xba \xc5\x81\xc3\x93";
  EXPECT_EQ(kv::convertSpecialChars(iso, 1), utf8);
  EXPECT_EQ(kv::convertSpecialChars(utf8, 1), utf8);  // already UTF-8: untouched
  EXPECT_EQ(kv::convertSpecialChars(iso, 2), iso);    // another source: untouched
  EXPECT_EQ(kv::substituteChar("abc", 2, "XY"), "aXYc");
}

TEST_F(NewsReaderTest, AFeedGivesItsFirstTenItemsNewestFirst) {
  addSource("https://a.example.org/", "");
  ASSERT_TRUE(pf::writeFile(pf::cachesPath(kv::newsCacheFile(1)), feed(25, "javascript:alert(1)")));
  ASSERT_TRUE(kv::processRSSfeed(1));
  ASSERT_EQ(kv::theNews.RawNews.size(), 10);
  EXPECT_EQ(activeSlots(), 10);
  // Items dated the 9th and 10th: the 10th comes first, in slot 100.
  EXPECT_EQ(kv::theNews.Item[100].Title, "Story 10 's");
  EXPECT_EQ(kv::theNews.Item[99].Title, "Story 9 's");
  EXPECT_EQ(kv::theNews.Item[100].Description, "Jun 10: Text 10");
  EXPECT_EQ(kv::theNews.Item[100].Link, pf::setting("web.site"));  // only web pages open
  EXPECT_FALSE(kv::theNews.Item[90].Active);

  ASSERT_TRUE(pf::writeFile(pf::cachesPath(kv::newsCacheFile(1)), "<rss><channel><item>"));
  EXPECT_FALSE(kv::processRSSfeed(1));
  EXPECT_TRUE(contains(log(), "Aborted getCurrentNews due to bad rss.feed"));
}

// Dates, titles and descriptions come from outside: a date of 30,000 digits once
// overflowed the stack of the date match, and a long text took seconds to clean.
TEST_F(NewsReaderTest, HostileDatesAndTextsAreReadToTheirAnswer) {
  addSource("https://a.example.org/", "");
  auto item = [](const std::string& title, const std::string& date) {
    return "<item><title>" + title + "</title><link>https://a.example.org/" + title + "</link><pubDate>" + date +
           "</pubDate><description>d</description></item>";
  };
  const std::string letters(30000, 'x');
  const std::string xml = "<rss version=\"2.0\"><channel>" + item("plain", "Mon, 2 Jun 2019 10:00:00 +0000") +
                          item("longday", "Mon, " + std::string(30000, '7') + " Jun 2019") +
                          item("longmonth", "1 " + letters + " 2020") +
                          item("nodate", std::string(30000, '1') + " " + letters) + "</channel></rss>";
  ASSERT_TRUE(pf::writeFile(pf::cachesPath(kv::newsCacheFile(1)), xml));
  ASSERT_TRUE(kv::processRSSfeed(1));
  // The later year first; a day too long to be a number counts as day 0; no date last.
  EXPECT_EQ(kv::theNews.Item[100].Title, "longmonth");
  EXPECT_EQ(kv::theNews.Item[100].Description, letters + " 1: d");
  EXPECT_EQ(kv::theNews.Item[99].Title, "plain");
  EXPECT_EQ(kv::theNews.Item[99].Description, "Jun 2: d");
  EXPECT_EQ(kv::theNews.Item[98].Title, "longday");
  EXPECT_EQ(kv::theNews.Item[98].Description, "Jun 0: d");
  EXPECT_EQ(kv::theNews.Item[97].Title, "nodate");

  std::string brackets(1024 * 1024, '<');
  EXPECT_EQ(kv::stripNewsMarkup(brackets, 1), brackets);  // no '>' anywhere: no tag
  kv::theNews.Source.clear();
  addSource(kv::newsSourceSeed(6).link, "");
  std::string polish;
  for (int i = 0; i < 512 * 1024; ++i) polish += "\xb3";
  std::string converted;
  for (int i = 0; i < 512 * 1024; ++i) converted += "\xc5\x82";
  EXPECT_EQ(kv::convertSpecialChars(polish, 1), converted);
}

TEST_F(NewsReaderTest, ARefreshDownloadsEachActiveSourceOnceOrUsesTheFilesOffline) {
  httplib::Server server;
  server.Get("/feed", [](const httplib::Request&, httplib::Response& rs) { rs.set_content(feed(12), "text/xml"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/feed";
  // Two sources share one feed: each download belongs to the source that asked.
  addSource("https://a.example.org/", url);
  addSource("https://b.example.org/", url);
  addSource("https://c.example.org/", url, false);

  pf::setSetting("network.probe_host", "127.0.0.1:" + std::to_string(port));
  kv::getCurrentNews();
  EXPECT_TRUE(waitFor([] { return kv::theNews.RawNews.size() == 20; }));
  waitFor([] { return false; }, 200);
  EXPECT_EQ(kv::theNews.RawNews.size(), 20);
  EXPECT_TRUE(contains(log(), "*** Got the feed for event.url = " + url));
  server.stop();
  thread.join();

  // Offline: the files of the last download; a source without one is logged.
  pf::removeFile(pf::cachesPath(kv::newsCacheFile(2)));
  pf::setSetting("network.probe_host", "127.0.0.1:9");
  kv::getCurrentNews();
  EXPECT_TRUE(waitFor([] { return kv::theNews.RawNews.size() == 10; }));
  const std::string text = log();
  EXPECT_TRUE(contains(text, "not reachable"));
  EXPECT_TRUE(contains(text, "News unavailable and no file for source 2"));
}

}  // namespace
