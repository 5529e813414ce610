// The real-world news viewer built into a group of the season menu, as no screen of
// the game builds it: a hundred cards in one sideways view, waiting with
// "Loading..." and the web site until the reader fills their slots; the cog opens
// the news-source settings, a card's body its story, each with its report.
#include <chrono>
#include <thread>

#include "menu/news_reader.h"
#include "menu/news_viewer.h"
#include "menu/menu_parts.h"
#include "menu_fixture.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/main_queue.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "shell/game_state.h"

namespace {

using namespace kv;

std::string feedOf(const std::string& title, const std::string& link, int day) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>T</title><item><title>" +
         title + "</title><link>" + link + "</link><pubDate>Mon, " + std::to_string(day) +
         " Jun 2019 10:00:00 +0000</pubDate><description>Rain turned the race around.</description></item>"
         "</channel></rss>";
}

class NewsViewer : public SeasonMenuWorld {
 protected:
  void SetUp() override {
    SeasonMenuWorld::SetUp();
    width = screenWidth();
    // A page of its own inside the season menu, under the menu's dialog.
    page = pf::newGroup(groupMainMenu.get());
    ASSERT_TRUE(createNewsViewer(page.get(), objMainMenu));
    pf::clearServiceCalls();
  }
  NewsCardRecord& card(int slot) { return objMainMenu.NewsCard[slot]; }
  static std::vector<std::vector<std::string>> callsOf(const std::string& service, const std::string& name) {
    std::vector<std::vector<std::string>> out;
    for (const auto& c : pf::serviceCallsOf(service))
      if (c.name == name) out.push_back(c.args);
    return out;
  }
  // A cached feed of one story for the source at that position, read as a download would be.
  static void readStory(int source, const std::string& title, const std::string& link, int day) {
    ASSERT_TRUE(pf::writeFile(pf::cachesPath(newsCacheFile(source)), feedOf(title, link, day)));
    ASSERT_TRUE(processRSSfeed(source));
  }
  float width = 0;
  pf::Ref<pf::Group> page;
};

TEST_F(NewsViewer, AHundredCardsSideBySideWaitForTheirStories) {
  pf::ScrollView* view = objMainMenu.NewsScrollView.get();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->id, "NewsScroller");
  EXPECT_EQ(view->parent(), page.get());
  EXPECT_FLOAT_EQ(view->viewWidth(), width);
  EXPECT_FLOAT_EQ(view->viewHeight(), 75);
  EXPECT_FLOAT_EQ(view->y + 75 / 2.0f, screenCentreY() + 20);
  ASSERT_EQ(objMainMenu.NewsCard.size(), newsNumber);
  // Slot 100 first, each further slot one card's width and 5 on.
  for (int slot : {100, 99, 1})
    EXPECT_FLOAT_EQ(card(slot).BgRect->x - width / 2, (100 - slot) * (width + 5)) << slot;
  for (const NewsItem& slot : theNews.Item) EXPECT_EQ(slot.Type, newsTypeNews);
  EXPECT_TRUE(theNews.RawNews.empty());
  const NewsCardRecord& first = card(100);
  EXPECT_FLOAT_EQ(first.Header->contentBounds().h, 22);
  EXPECT_EQ(text(first.NewsSourceTxt), "F1 News");
  EXPECT_EQ(text(first.NewsTitleTxt), "Loading...");
  EXPECT_EQ(text(first.NewsDescriptionTxt), "");
  EXPECT_EQ(text(first.MoreTxt), "[More]");
  EXPECT_EQ(first.MoreTxt->align, pf::TextAlign::Right);
  EXPECT_EQ(first.Link, pf::setting("web.site"));
  EXPECT_EQ(first.SourceID, 0);
  // A drag sideways moves the cards; up and down nothing.
  const pf::Box box = view->contentBounds();
  const float x0 = box.x + width * 0.7f, y0 = box.y + 50, x1 = box.x + width * 0.2f, y1 = box.y + 10;
  pf::injectTouch(pf::TouchPhase::Began, x0, y0);
  for (int k = 1; k <= 4; ++k) pf::injectTouch(pf::TouchPhase::Moved, x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4);
  EXPECT_LT(view->getContentPosition().x, 0);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, 0);
  pf::injectTouch(pf::TouchPhase::Ended, x1, y1);
}

TEST_F(NewsViewer, TheCogOpensTheNewsSourceSettings) {
  ASSERT_TRUE(tap("NewsCog100"));
  frames(2);
  EXPECT_TRUE(dialogOpen());
  EXPECT_EQ(dialog().OKType, menuDialogTypeNewsSettings);
  EXPECT_TRUE(visible(dialog().NewsSettingsGroup));
  EXPECT_EQ(callsOf("analytics", "designEvent"), (std::vector<std::vector<std::string>>{{"NewsSettings", "0"}}));
  EXPECT_TRUE(callsOf("web", "open").empty());
}

// A filled card: the source line, the title over the description line, or lower
// without one; a tap opens the story and reports it with its source; a card still
// waiting leads to the game's web site, reported with source 0.
TEST_F(NewsViewer, AFilledCardShowsItsStoryAndOpensItsPage) {
  ASSERT_TRUE(theNews.Source[1].DisplayDescription);
  ASSERT_FALSE(theNews.Source[10].DisplayDescription);
  readStory(1, "Late pass wins it", "https://news.example.org/late-pass", 10);
  readStory(10, "Wet qualifying", "https://news.example.org/wet", 9);
  EXPECT_EQ(callsOf("activity_indicator", "setVisible"), (std::vector<std::vector<std::string>>{{"false"}, {"false"}}));

  const NewsCardRecord& described = card(100);
  EXPECT_EQ(theNews.Item[100].SourceLine, getText("RealNews:01") + theNews.Source[1].Name + getText("RealNews:02"));
  EXPECT_EQ(text(described.NewsSourceTxt), theNews.Item[100].SourceLine);
  EXPECT_EQ(text(described.NewsTitleTxt), "Late pass wins it");
  EXPECT_EQ(text(described.NewsDescriptionTxt), "Jun 10: Rain turned the race around.");
  EXPECT_FLOAT_EQ(described.NewsTitleTxt->y, described.yHome);
  const NewsCardRecord& bare = card(99);
  EXPECT_EQ(text(bare.NewsSourceTxt), getText("RealNews:01") + theNews.Source[10].Name + getText("RealNews:02"));
  EXPECT_EQ(text(bare.NewsDescriptionTxt), "");
  EXPECT_FLOAT_EQ(bare.NewsTitleTxt->y, bare.yHome + 15);

  ASSERT_TRUE(tap("NewsCard100"));
  ASSERT_TRUE(tap("NewsCard98"));  // still waiting
  EXPECT_EQ(callsOf("web", "open"),
            (std::vector<std::vector<std::string>>{{"https://news.example.org/late-pass"}, {pf::setting("web.site")}}));
  EXPECT_EQ(callsOf("analytics", "designEvent"),
            (std::vector<std::vector<std::string>>{{"NewsClick", "1"}, {"NewsClick", "0"}}));
  EXPECT_FALSE(dialogOpen());
}

// Offline with no feed ever downloaded there is nothing to show: the viewer hides.
TEST_F(NewsViewer, OfflineWithoutAnyFeedTheViewerHides) {
  for (int i = 1; i <= theNews.Source.size(); ++i) pf::removeFile(pf::cachesPath(newsCacheFile(i)));
  pf::setSetting("network.probe_host", "127.0.0.1:9");
  getCurrentNews();
  for (int i = 0; i < 300 && visible(objMainMenu.NewsScrollView); ++i) {
    pf::drainMainQueue();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(visible(objMainMenu.NewsScrollView));
  EXPECT_TRUE(contains(log(), "No news to show"));
  // A story read later brings it back.
  readStory(1, "Back online", "https://news.example.org/back", 11);
  EXPECT_TRUE(visible(objMainMenu.NewsScrollView));
}

}  // namespace
