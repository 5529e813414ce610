// The season menu's news strip: five pending slots of the season that news waits
// in while the menu is away, the move of those slots into the strip's texts, and
// the hand-back of the strip's bare texts when the menu is destroyed.
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/log.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"

namespace kv {

namespace {

void showTickerText(MainMenuRecord& m, int i, const std::string& shown, const std::string& bare) {
  if (!m.NewsTicker.has(i)) return;
  auto* t = m.NewsTicker[i].get();
  if (!t) return;
  t->setText(shown);
  m.NewsTickerBare.ensure(i) = bare;
  const float w = t->contentWidth();
  if (i == 1 || shown.empty()) {
    t->x = screenCentreX() + 150 + w / 2;
  } else if (auto* before = m.NewsTicker[i - 1].get(); before && !before->text().empty()) {
    t->x = before->x + before->contentWidth() / 2 + w / 2;
  } else {
    t->x = screenCentreX() + 150 + w / 2;  // nothing before it to follow
  }
}

}  // namespace

bool addNews(int newsType, const std::string& text) {
  for (auto& slot : theSeason.NewsPending) {
    if (slot.Type == 0) {
      slot.Type = newsType;
      slot.String = text;
      return true;
    }
  }
  return true;  // all five taken: the item is dropped
}

bool showNews() {
  MainMenuRecord& m = objMainMenu;
  for (auto& slot : theSeason.NewsPending) {
    if (slot.Type == newsTypeNew) {
      showTickerText(m, 1, " " + getText("MenuNews:04") + ": " + slot.String, slot.String);
      for (int i = 2; i <= m.NewsTicker.size(); ++i) showTickerText(m, i, "", "");
    } else if (slot.Type == newsTypeAdd) {
      int free = 0;
      for (int i = 1; i <= m.NewsTicker.size() && !free; ++i)
        if (auto* t = m.NewsTicker[i].get(); t && t->text().empty()) free = i;
      if (!free) {
        pf::log("Too much news");
        continue;  // the slot keeps its item for the next showing
      }
      showTickerText(m, free, "   |   " + slot.String, slot.String);
    } else {
      continue;
    }
    slot.Type = 0;
    slot.String.clear();
  }
  return true;
}

void handBackNews(MainMenuRecord& m) {
  for (int i = 1; i <= m.NewsTicker.size(); ++i) {
    auto* t = m.NewsTicker[i].get();
    if (!t || t->text().empty()) continue;
    const std::string bare = m.NewsTickerBare.has(i) ? m.NewsTickerBare[i] : t->text();
    addNews(i == 1 ? newsTypeNew : newsTypeAdd, bare);
  }
}

}  // namespace kv
